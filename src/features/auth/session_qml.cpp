/*
 * Passes the session controller's lock state and change signal on to QML, keeping no copy that
 * could go stale.
 */
#include "features/auth/session_qml.h"

#include "core/scope_registry.h"
#include "session/session_scope.h"

namespace tav {

SessionQml::SessionQml(VaultSessionController& session, QObject* parent) : QObject(parent), m_session(session)
{
    connect(&m_session, &VaultSessionController::changed, this, &SessionQml::changed);
}

SessionQml* SessionQml::create(QQmlEngine* engine, QJSEngine*)
{
    // No parent is given: the QML engine owns the singleton that create returns.
    return new SessionQml(ScopeRegistry::fromEngine(engine).get<SessionScope>().session());
}

bool SessionQml::locked() const { return m_session.isLocked(); }
bool SessionQml::expired() const { return m_session.isExpiredLock(); }

} // namespace tav
