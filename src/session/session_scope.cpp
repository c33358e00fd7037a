/*
 * Hands out the session's services from what the scope provides. The vault session is built at
 * once with the scope's clock; the others are made on first request and kept, so later calls
 * return the same object.
 */
#include "session/session_scope.h"

#include "config/service_config.h"
#include "core/scope_registry.h"
#include "platform/preference_store.h"
#include "platform/secure_http/http_client_factory.h"
#include "session/auth_transports.h"
#include "session/session_side.h"

namespace tav {

SessionScope::SessionScope(ScopeRegistry& scope) : m_scope(scope), m_session(scope.get<Clock>()) {}

// Defined here because the header only forward-declares the types its unique_ptrs delete.
SessionScope::~SessionScope() = default;

SessionSideController& SessionScope::sessionSide()
{
    if (!m_sessionSide)
        m_sessionSide = std::make_unique<SessionSideController>(m_scope.get<PreferenceStore>());
    return *m_sessionSide;
}

AuthSignup& SessionScope::authSignup()
{
    // The address is read once, at first use, and each client owns its HTTP client.
    if (!m_signup)
        m_signup = std::make_unique<HttpAuthSignup>(m_scope.get<const ServiceConfig>().authBaseUrl,
                                                    m_scope.get<HttpClientFactory>().create());
    return *m_signup;
}

AuthSignin& SessionScope::authSignin()
{
    if (!m_signin)
        m_signin = std::make_unique<HttpAuthSignin>(m_scope.get<const ServiceConfig>().authBaseUrl,
                                                    m_scope.get<HttpClientFactory>().create());
    return *m_signin;
}

} // namespace tav
