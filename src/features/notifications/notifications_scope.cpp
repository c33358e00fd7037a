/*
 * Builds the notification transport and the feed on first use and keeps both, the feed reaching
 * the transport through a callback.
 */
#include "features/notifications/notifications_scope.h"

#include "config/service_config.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/notifications/data/http_notifications_transport.h"
#include "features/notifications/data/notifications_controller.h"
#include "platform/secure_http/http_client_factory.h"
#include "session/session_scope.h"
#include "session/vault_session.h"

namespace tav {

NotificationsScope::NotificationsScope(ScopeRegistry& scope) : m_scope(scope)
{
    // Built before this scope, so the session outlives the feed that follows it.
    scope.get<SessionScope>();
    // A given transport fills the member up front, so the HTTP one is not built.
    if (scope.has<NotificationsTransportSeam>())
        m_transport = scope.get<NotificationsTransportSeam>().transport;
}

// Defined here because destroying the unique_ptr needs the complete controller type, which the
// header only declares.
NotificationsScope::~NotificationsScope() = default;

std::shared_ptr<NotificationsTransport> NotificationsScope::sharedNotificationsTransport()
{
    if (!m_transport)
        m_transport = std::make_shared<HttpNotificationsTransport>(
            m_scope.get<const ServiceConfig>().notificationsBaseUrl,
            sessionTokenGetter(m_scope.get<SessionScope>().session()),
            std::shared_ptr<SecureHttpClient>(m_scope.get<HttpClientFactory>().create()));
    return m_transport;
}

NotificationsController& NotificationsScope::feed()
{
    // The feed gets a function, not the transport, which delays building it. Capturing `this`
    // holds because the scope owns the feed.
    if (!m_feed)
        m_feed = std::make_unique<NotificationsController>(
            m_scope.get<SessionScope>().session(), [this] { return sharedNotificationsTransport(); }, m_scope.get<Clock>());
    return *m_feed;
}

int NotificationsScope::feedUnreadCount(const NotificationsController& feed) { return feed.unreadCount(); }

} // namespace tav
