#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tav {

class ScopeRegistry;
class TavBackGuard;

// The guards of the pages that want a say before the user leaves them by back
// (the shell's Back button, Alt+Left, the mouse's back button). A back request
// is offered to the page on screen only: the newest guard that is active and
// whose item is enabled and visible (a page below the top one, and a frame
// not shown, are neither).
class BackGuards : public QObject {
    Q_OBJECT
public:
    explicit BackGuards(ScopeRegistry&) {}

    void add(TavBackGuard* guard);
    void remove(TavBackGuard* guard);
    // True when a guard took the request (it then decides whether to leave);
    // false when the caller goes back as usual.
    bool offer();

private:
    QList<QPointer<TavBackGuard>> m_guards; // oldest first
};

// Placed in a page, takes the back requests made while its page is the one on
// screen: `requested` is emitted in place of going back, and the page leaves,
// or not, by itself.
class TavBackGuard : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    explicit TavBackGuard(QQuickItem* parent = nullptr);
    ~TavBackGuard() override;

    bool active() const { return m_active; }
    void setActive(bool on);
    // Whether a request made now would reach this guard's page.
    bool answers() const { return m_active && isEnabled() && isVisible(); }

Q_SIGNALS:
    void activeChanged();
    void requested();

protected:
    void componentComplete() override;

private:
    QPointer<BackGuards> m_guards;
    bool m_active = true;
};

} // namespace tav
