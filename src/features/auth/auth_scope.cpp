/*
 * Builds the sign-in controller from the onboarding and session scopes when it is first asked for,
 * and ends a session by closing it locally before the service is told.
 */
#include "features/auth/auth_scope.h"

#include "core/scope_registry.h"
#include "features/onboarding/onboarding_scope.h"
#include "session/auth_transports.h"
#include "session/session_scope.h"

namespace tav {

AuthScope::AuthScope(ScopeRegistry& scope) : m_scope(scope) {}

AuthScope::~AuthScope() = default;

void AuthScope::signOut()
{
    SessionScope& session = m_scope.get<SessionScope>();
    // Copied before the session closes, since the revocation below still needs it. Without a token
    // there is nothing to revoke.
    const std::optional<QString> token = session.session().currentToken();
    session.session().signOut();
    if (token) {
        // Runs on after this returns: the client lives as long as the session scope.
        QCoro::Task<void> revoking = session.authSignin().revoke(*token);
    }
}

SignInController& AuthScope::signInController()
{
    if (!m_signInController) {
        // Fetched here and not in the constructor, so making this scope does not yet bring in the
        // onboarding one.
        OnboardingScope& onboarding = m_scope.get<OnboardingScope>();
        SessionScope& session = m_scope.get<SessionScope>();
        m_signInController = std::make_unique<SignInController>(onboarding.onboardingApi(), session.authSignin(),
                                                                onboarding.onboardingStore(), session.session());
    }
    return *m_signInController;
}

} // namespace tav
