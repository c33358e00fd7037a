#pragma once

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

namespace tav {

// An item that shows one child item filling it, made once the item is
// complete and made again when what it is built from changes.
class RouteContentHost : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit RouteContentHost(QQuickItem* parent = nullptr);
    ~RouteContentHost() override;

    QQuickItem* content() const { return m_content; }

protected:
    // Makes the child; nullptr for none.
    virtual QQuickItem* makeContent() = 0;
    void rebuild();
    void rebuildWhenComplete();
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QPointer<QQuickItem> m_content;
};

// Whether one of the application's QML modules has a QML type of this name.
bool isModuleType(QQmlEngine& engine, const QString& name);

// Shows the page of a route: an instance of the QML type of the modules named
// pageName, given the route's params (each one the type has as a property).
// A page on the list of pages not built yet shows PendingPage, the coming-soon
// card with its title and icon, and with developerPages also its type, gate
// and parameters. Any other name, or a type that cannot be built, is an error:
// a "[router]" line and an error card that names the type. Later changes of
// params (a change of language) reach the same page.
// The base is named with its namespace so that the type description names
// it too (Qt 6.4's type registrar drops a base it cannot find by its name).
class RoutedPage : public tav::RouteContentHost {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pageName READ pageName WRITE setPageName NOTIFY pageNameChanged)
    // Free-form: a route's parameters by name, each set on the page type's
    // property of that name, whatever page the route names.
    Q_PROPERTY(QVariantMap params READ params WRITE setParams NOTIFY paramsChanged)
    Q_PROPERTY(QString gate READ gate WRITE setGate NOTIFY gateChanged)
    Q_PROPERTY(bool developerPages READ developerPages WRITE setDeveloperPages NOTIFY developerPagesChanged)
public:
    explicit RoutedPage(QQuickItem* parent = nullptr);

    const QString& pageName() const { return m_pageName; }
    void setPageName(const QString& name);
    const QVariantMap& params() const { return m_params; }
    void setParams(const QVariantMap& params);
    // The gate the route wraps the page in; shown by the pending page only.
    const QString& gate() const { return m_gate; }
    void setGate(const QString& gate);
    bool developerPages() const { return m_developerPages; }
    void setDeveloperPages(bool on);

Q_SIGNALS:
    void pageNameChanged();
    void paramsChanged();
    void gateChanged();
    void developerPagesChanged();

private:
    QQuickItem* makeContent() override;
    bool isPending() const;

    QString m_pageName;
    QVariantMap m_params;
    QString m_gate;
    bool m_developerPages = false;
};

// Wraps a page in its gate: an instance of the QML type named gate, given the
// page's language as "locale" and the page as the Component "page", which the
// gate instantiates when it lets the user through. Until a type of that name
// exists the page is shown directly.
// The base named with its namespace, as for RoutedPage.
class RouteGateHost : public tav::RouteContentHost {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString gate READ gate WRITE setGate NOTIFY gateChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QQmlComponent* page READ page WRITE setPage NOTIFY pageChanged)
public:
    explicit RouteGateHost(QQuickItem* parent = nullptr);

    const QString& gate() const { return m_gate; }
    void setGate(const QString& gate);
    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    QQmlComponent* page() const { return m_pageComponent; }
    void setPage(QQmlComponent* page);

Q_SIGNALS:
    void gateChanged();
    void localeChanged();
    void pageChanged();

private:
    QQuickItem* makeContent() override;

    QString m_gate;
    QString m_locale;
    QPointer<QQmlComponent> m_pageComponent;
};

} // namespace tav
