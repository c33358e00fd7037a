#include "app/router/routed_page.h"

#include <QDebug>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>

namespace tav {

namespace {

// The route table names pages and gates by plain type names; anything else is
// never compiled.
bool isTypeName(const QString& name)
{
    if (name.isEmpty() || !name.front().isUpper())
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80))
            return false;
    return true;
}

// Makes an instance of the module's QML type `name` in the context of `host`,
// giving it each of `values` it has as a property. nullptr when no such type
// exists or it cannot be built; the latter is logged.
QQuickItem* instantiate(QQuickItem* host, const QString& name, const QVariantMap& values)
{
    QQmlContext* context = qmlContext(host);
    if (!context || !isTypeName(name))
        return nullptr;
    QQmlComponent component(context->engine());
    component.setData("import Testavia\n" + name.toUtf8() + " {}\n",
                      QUrl(QStringLiteral("qrc:/testavia-route/") + name + QStringLiteral(".qml")));
    if (component.isError()) {
        if (!component.errorString().contains(QStringLiteral("is not a type")))
            qWarning().noquote() << "[router]" << name << "cannot be built:" << component.errorString();
        return nullptr;
    }
    QObject* object = component.beginCreate(context);
    if (!object)
        return nullptr;
    QVariantMap accepted;
    for (auto it = values.begin(); it != values.end(); ++it)
        if (QQmlProperty(object, it.key()).isValid())
            accepted.insert(it.key(), it.value());
    component.setInitialProperties(object, accepted);
    component.completeCreate();
    auto* item = qobject_cast<QQuickItem*>(object);
    if (component.isError() || !item) {
        qWarning().noquote() << "[router]" << name << "cannot be built:" << component.errorString();
        delete object;
        return nullptr;
    }
    return item;
}

// Sets a value on a property of an object that exists; false when it has none.
bool writeIfPresent(QObject* object, const QString& name, const QVariant& value)
{
    QQmlProperty property(object, name);
    return property.isValid() && property.write(value);
}

} // namespace

RouteContentHost::RouteContentHost(QQuickItem* parent) : QQuickItem(parent) {}

RouteContentHost::~RouteContentHost() = default;

void RouteContentHost::rebuild()
{
    delete m_content;
    m_content = makeContent();
    if (!m_content)
        return;
    m_content->setParent(this);
    m_content->setParentItem(this);
    m_content->setSize(size());
}

void RouteContentHost::rebuildWhenComplete()
{
    if (isComponentComplete())
        rebuild();
}

void RouteContentHost::componentComplete()
{
    QQuickItem::componentComplete();
    rebuild();
}

void RouteContentHost::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_content)
        m_content->setSize(size());
}

RoutedPage::RoutedPage(QQuickItem* parent) : RouteContentHost(parent) {}

bool RoutedPage::isPending() const
{
    return content() && content()->property("pendingPage").toBool();
}

void RoutedPage::setPageName(const QString& name)
{
    if (name == m_pageName)
        return;
    m_pageName = name;
    Q_EMIT pageNameChanged();
    rebuildWhenComplete();
}

void RoutedPage::setParams(const QVariantMap& params)
{
    if (params == m_params)
        return;
    m_params = params;
    Q_EMIT paramsChanged();
    if (isPending()) {
        content()->setProperty("params", m_params);
    } else if (content()) {
        for (auto it = m_params.begin(); it != m_params.end(); ++it)
            writeIfPresent(content(), it.key(), it.value());
    }
}

void RoutedPage::setGate(const QString& gate)
{
    if (gate == m_gate)
        return;
    m_gate = gate;
    Q_EMIT gateChanged();
    if (isPending())
        content()->setProperty("gate", m_gate);
}

QQuickItem* RoutedPage::makeContent()
{
    if (QQuickItem* page = instantiate(this, m_pageName, m_params))
        return page;
    return instantiate(this, QStringLiteral("PendingPage"),
                       {{QStringLiteral("pageName"), m_pageName},
                        {QStringLiteral("params"), m_params},
                        {QStringLiteral("gate"), m_gate}});
}

RouteGateHost::RouteGateHost(QQuickItem* parent) : RouteContentHost(parent) {}

void RouteGateHost::setGate(const QString& gate)
{
    if (gate == m_gate)
        return;
    m_gate = gate;
    Q_EMIT gateChanged();
    rebuildWhenComplete();
}

void RouteGateHost::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT localeChanged();
    if (content() && !m_gate.isEmpty())
        writeIfPresent(content(), QStringLiteral("locale"), m_locale);
}

void RouteGateHost::setPage(QQmlComponent* page)
{
    if (page == m_pageComponent)
        return;
    m_pageComponent = page;
    Q_EMIT pageChanged();
    rebuildWhenComplete();
}

QQuickItem* RouteGateHost::makeContent()
{
    if (!m_pageComponent)
        return nullptr;
    if (!m_gate.isEmpty())
        if (QQuickItem* gate = instantiate(this, m_gate,
                                           {{QStringLiteral("locale"), m_locale},
                                            {QStringLiteral("page"), QVariant::fromValue(m_pageComponent.data())}}))
            return gate;
    QObject* object = m_pageComponent->create(m_pageComponent->creationContext());
    auto* page = qobject_cast<QQuickItem*>(object);
    if (!page)
        delete object;
    return page;
}

} // namespace tav
