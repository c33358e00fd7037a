#include "features/auth/auth_scope.h"

#include "config/service_config.h"
#include "core/scope_registry.h"
#include "features/onboarding/onboarding_scope.h"
#include "platform/secure_http/http_client_factory.h"

namespace tav {

AuthScope::AuthScope(ScopeRegistry& scope) : m_scope(scope), m_session(scope.get<Clock>()) {}

AuthScope::~AuthScope() = default;

AuthSignup& AuthScope::authSignup()
{
    if (!m_signup)
        m_signup = std::make_unique<HttpAuthSignup>(m_scope.get<const ServiceConfig>().authBaseUrl,
                                                    m_scope.get<HttpClientFactory>().create());
    return *m_signup;
}

AuthSignin& AuthScope::authSignin()
{
    if (!m_signin)
        m_signin = std::make_unique<HttpAuthSignin>(m_scope.get<const ServiceConfig>().authBaseUrl,
                                                    m_scope.get<HttpClientFactory>().create());
    return *m_signin;
}

void AuthScope::signOut()
{
    const std::optional<QString> token = m_session.currentToken();
    m_session.signOut();
    if (token) {
        // Runs on after this returns: the client lives as long as the scope.
        QCoro::Task<void> revoking = authSignin().revoke(*token);
    }
}

SignInController& AuthScope::signInController()
{
    if (!m_signInController) {
        OnboardingScope& onboarding = m_scope.get<OnboardingScope>();
        m_signInController = std::make_unique<SignInController>(onboarding.onboardingApi(), authSignin(),
                                                                onboarding.onboardingStore(), m_session);
    }
    return *m_signInController;
}

} // namespace tav
