#include "app/router/routed_page.h"

#include "app/router/qml_module_imports.h"
#include "app/router/route_meta.h"
#include "app/router/route_table.h"
#include "core/scope_registry.h"
#include "navigation/page_scopes.h"

#include <QDebug>
#include <QJSEngine>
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

QUrl typeDocumentUrl(const QString& name)
{
    return QUrl(QStringLiteral("qrc:/testavia-route/") + name + QStringLiteral(".qml"));
}

// The component of the QML type `name`, from whichever module holds it (its
// own module alone when a QML file defines it); an error when no module has
// such a type or the type does not compile.
void loadType(QQmlComponent& component, const QString& name)
{
    QByteArray imports = qmlModuleImportOf(name);
    if (imports.isEmpty())
        imports = qmlModuleImports();
    component.setData(imports + name.toUtf8() + " {}\n", typeDocumentUrl(name));
}

// Whether the component failed because the module has no type `name`, rather
// than because that type itself does not compile.
bool isNotATypeError(const QQmlComponent& component, const QString& name)
{
    const QString missing = name + QStringLiteral(" is not a type");
    for (const QQmlError& error : component.errors())
        if (error.url() == typeDocumentUrl(name) && error.description().contains(missing))
            return true;
    return false;
}

// An instance of a module type, or why there is none.
struct Made {
    QQuickItem* item = nullptr;
    bool notAType = false; // the module has no type of that name
    QString error;         // why a type of that name could not be built
};

// Makes an instance of the module's QML type `name` in the context of `host`,
// giving it each of `values` it has as a property.
Made instantiate(QQuickItem* host, const QString& name, const QVariantMap& values)
{
    if (!isTypeName(name))
        return {nullptr, true, {}};
    QQmlContext* context = qmlContext(host);
    if (!context)
        return {nullptr, false, QStringLiteral("the host has no QML context")};
    QQmlComponent component(context->engine());
    loadType(component, name);
    if (component.isError())
        return {nullptr, isNotATypeError(component, name), component.errorString()};
    QObject* object = component.beginCreate(context);
    if (!object)
        return {nullptr, false, component.errorString()};
    QVariantMap accepted;
    for (auto it = values.begin(); it != values.end(); ++it)
        if (QQmlProperty(object, it.key()).isValid())
            accepted.insert(it.key(), it.value());
    // What a page depends on, it is given here: the application's scopes,
    // which it hands on to its models.
    if (QQmlProperty(object, QStringLiteral("scopes")).isValid()) {
        PageScopes& scopes = ScopeRegistry::fromEngine(context->engine()).get<PageScopes>();
        QJSEngine::setObjectOwnership(&scopes, QJSEngine::CppOwnership);
        accepted.insert(QStringLiteral("scopes"), QVariant::fromValue(&scopes));
    }
    component.setInitialProperties(object, accepted);
    component.completeCreate();
    auto* item = qobject_cast<QQuickItem*>(object);
    if (component.isError() || !item) {
        const QString error = item ? component.errorString() : QStringLiteral("not an item");
        delete object;
        return {nullptr, false, error};
    }
    return {item, false, {}};
}

// Sets a value on a property of an object that exists; false when it has none.
bool writeIfPresent(QObject* object, const QString& name, const QVariant& value)
{
    QQmlProperty property(object, name);
    return property.isValid() && property.write(value);
}

} // namespace

bool isModuleType(QQmlEngine& engine, const QString& name)
{
    if (!isTypeName(name))
        return false;
    QQmlComponent component(&engine);
    loadType(component, name);
    return !component.isError() || !isNotATypeError(component, name);
}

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

void RoutedPage::setDeveloperPages(bool on)
{
    if (on == m_developerPages)
        return;
    m_developerPages = on;
    Q_EMIT developerPagesChanged();
    if (isPending())
        content()->setProperty("showDetails", m_developerPages);
}

QQuickItem* RoutedPage::makeContent()
{
    const Made page = instantiate(this, m_pageName, m_params);
    if (page.item)
        return page.item;
    if (page.notAType) {
        if (const PendingPage* pending = findPendingPage(m_pageName))
            return instantiate(this, QStringLiteral("PendingPage"),
                               {{QStringLiteral("pageName"), m_pageName},
                                {QStringLiteral("params"), m_params},
                                {QStringLiteral("gate"), m_gate},
                                {QStringLiteral("titleKey"), pending->titleKey},
                                {QStringLiteral("icon"), pending->icon},
                                {QStringLiteral("showDetails"), m_developerPages}})
                .item;
        qWarning().noquote() << "[router]" << m_pageName
                             << "is neither a page of the module nor on the list of pages not built yet";
    } else {
        qWarning().noquote() << "[router]" << m_pageName << "cannot be built:" << page.error;
    }
    return instantiate(this, QStringLiteral("NotFoundPage"),
                       {{QStringLiteral("message"), unknownPageText(m_pageName)}})
        .item;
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
    if (!m_gate.isEmpty()) {
        const Made gate = instantiate(this, m_gate,
                                      {{QStringLiteral("locale"), m_locale},
                                       {QStringLiteral("page"), QVariant::fromValue(m_pageComponent.data())}});
        if (gate.item)
            return gate.item;
        if (!gate.notAType)
            qWarning().noquote() << "[router]" << m_gate << "cannot be built:" << gate.error;
    }
    QObject* object = m_pageComponent->create(m_pageComponent->creationContext());
    auto* page = qobject_cast<QQuickItem*>(object);
    if (!page)
        delete object;
    return page;
}

} // namespace tav
