#include "features/recipients/recipients_scope.h"

#include "bindings/core_lib.h"
#include "config/service_config.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/recipients/http_recipients_transport.h"
#include "features/recipients/recipients_list.h"
#include "platform/secure_http/http_client_factory.h"
#include "session/session_scope.h"
#include "session/vault_session.h"

namespace tav {

RecipientsScope::RecipientsScope(ScopeRegistry& scope)
    : m_session(scope.get<SessionScope>().session()), m_core(scope.get<CoreLib>()), m_clock(scope.get<Clock>()),
      m_hasher(scope.has<EmailHasherSeam>() ? scope.get<EmailHasherSeam>().hasher : sha256EmailHasher()),
      m_list(new RecipientsList(this))
{
    // The transport outlives this scope while an operation still runs; once the
    // session is gone, what is left of such an operation is refused as locked.
    if (scope.has<RecipientsTransportSeam>())
        m_transport = scope.get<RecipientsTransportSeam>().transport;
    else
        m_transport = std::make_shared<HttpRecipientsTransport>(scope.get<const ServiceConfig>().inheritorBaseUrl,
                                                                sessionTokenGetter(m_session),
                                                                scope.get<HttpClientFactory>().create());
    connect(&m_session, &VaultSessionController::changed, this, &RecipientsScope::rebuild);
    rebuild();
}

RecipientsScope::~RecipientsScope() = default;

void RecipientsScope::rebuild()
{
    const VaultSessionUnlocked* open = m_session.unlocked();
    m_repository = open ? std::make_shared<RecipientsRepository>(m_hasher, open->keys, open->userId, m_transport,
                                                                 VaultCryptoService(m_core), m_clock)
                        : nullptr;
    m_list->setRepository(m_repository);
    Q_EMIT repositoryChanged();
}

} // namespace tav
