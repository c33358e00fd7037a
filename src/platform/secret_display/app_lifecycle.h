#pragma once

#include <QObject>

#include <memory>

namespace tav {

// The application's lifecycle state (active, inactive, hidden, suspended), as
// a seam: the scope's options carry the one in use; start-up follows the
// running application, a test sets the state itself.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    explicit AppLifecycle(Qt::ApplicationState initial = Qt::ApplicationActive, QObject* parent = nullptr)
        : QObject(parent), m_state(initial)
    {
    }

    Qt::ApplicationState state() const { return m_state; }
    // Emits stateChanged() when the state differs from the present one.
    void setState(Qt::ApplicationState state);

    // One that follows the running QGuiApplication; without one it stays active.
    static std::shared_ptr<AppLifecycle> followingApplication();

Q_SIGNALS:
    void stateChanged(Qt::ApplicationState state);

private:
    Qt::ApplicationState m_state;
};

// Whether a view that shows a secret covers it in this state: in every state
// but active, the window may be seen by others (task switchers, thumbnails).
bool coversSecrets(Qt::ApplicationState state);

} // namespace tav
