#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tav {

// How a page that is opened takes its place in the navigation history.
enum class OpenMode {
    Go,      // in place of the whole history; its parent routes' pages stay below it
    Push,    // above the page on screen
    Replace, // in place of the page on screen
};

// What serves the navigator: the application's router. A path carries no
// language ("/vault/x", from Routes); the target shows it in the language of
// the page on screen.
class NavigationTarget {
public:
    virtual ~NavigationTarget() = default;

    virtual void open(const QString& path, OpenMode mode) = 0;
    // Back to the page below; false when there is none.
    virtual bool back() = 0;
    virtual bool canGoBack() const = 0;
    // The location on screen ("/en/vault"), empty before the first navigation.
    virtual QString location() const = 0;
    // The language of the page on screen; the stored one before any page is.
    virtual QString language() const = 0;
    // Shows the page on screen in another supported language and stores the
    // choice; false, and nothing changes, for an unsupported code.
    virtual bool switchLanguage(const QString& code) = 0;
    // Closes the vault session and leads to where a signed-out user starts.
    virtual void signOut() = 0;
};

// How pages navigate: Navigator.open(Routes.vaultSection(slug)). The
// application installs its router as the target; navigated() follows every
// navigation the target makes.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString location READ location NOTIFY navigated)
    Q_PROPERTY(QString locale READ locale NOTIFY navigated)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY navigated)
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    explicit Navigator(NavigationTarget& target, QObject* parent = nullptr);
    static Navigator* create(QQmlEngine* engine, QJSEngine*);

    Q_INVOKABLE void open(const QString& path) { m_target.open(path, OpenMode::Go); }
    Q_INVOKABLE void push(const QString& path) { m_target.open(path, OpenMode::Push); }
    Q_INVOKABLE void replace(const QString& path) { m_target.open(path, OpenMode::Replace); }
    Q_INVOKABLE bool back() { return m_target.back(); }
    Q_INVOKABLE bool switchLocale(const QString& code) { return m_target.switchLanguage(code); }
    Q_INVOKABLE void signOut() { m_target.signOut(); }

    QString location() const { return m_target.location(); }
    QString locale() const { return m_target.language(); }
    bool canGoBack() const { return m_target.canGoBack(); }

Q_SIGNALS:
    void navigated();

private:
    NavigationTarget& m_target;
};

} // namespace tav
