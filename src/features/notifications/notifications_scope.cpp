#include "features/notifications/notifications_scope.h"

#include "config/service_config.h"
#include "core/scope_registry.h"
#include "features/notifications/data/http_notifications_transport.h"
#include "platform/secure_http/http_client_factory.h"
#include "session/session_scope.h"
#include "session/vault_session.h"

namespace tav {

NotificationsScope::NotificationsScope(ScopeRegistry& scope)
{
    if (scope.has<NotificationsTransportSeam>()) {
        m_transport = scope.get<NotificationsTransportSeam>().transport;
        return;
    }
    m_transport = std::make_shared<HttpNotificationsTransport>(
        scope.get<const ServiceConfig>().notificationsBaseUrl, sessionTokenGetter(scope.get<SessionScope>().session()),
        std::shared_ptr<SecureHttpClient>(scope.get<HttpClientFactory>().create()));
}

NotificationsScope::~NotificationsScope() = default;

} // namespace tav
