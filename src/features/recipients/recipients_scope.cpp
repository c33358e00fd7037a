#include "features/recipients/recipients_scope.h"

#include "config/service_config.h"
#include "core/scope_registry.h"
#include "features/recipients/http_recipients_transport.h"
#include "platform/secure_http/http_client_factory.h"
#include "session/session_scope.h"
#include "session/vault_session.h"

namespace tav {

RecipientsScope::RecipientsScope(ScopeRegistry& scope)
{
    // The transport outlives this scope while an operation still runs; once the
    // session is gone, what is left of such an operation is refused as locked.
    m_transport = std::make_shared<HttpRecipientsTransport>(scope.get<const ServiceConfig>().inheritorBaseUrl,
                                                            sessionTokenGetter(scope.get<SessionScope>().session()),
                                                            scope.get<HttpClientFactory>().create());
}

RecipientsScope::~RecipientsScope() = default;

} // namespace tav
