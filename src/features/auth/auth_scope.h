#pragma once

#include "features/auth/auth_transports.h"
#include "features/auth/sign_in_controller.h"
#include "session/vault_session.h"

#include <memory>

namespace tav {

class ScopeRegistry;

// The sign-in subsystem's objects: the vault session, which every part that
// needs the owner's keys or a bearer token follows, and the authentication
// service's clients (made on first use, on the scope's authentication address).
class AuthScope {
public:
    explicit AuthScope(ScopeRegistry& scope);
    ~AuthScope();

    VaultSessionController& session() { return m_session; }
    AuthSignup& authSignup();
    AuthSignin& authSignin();
    // Made on first use (it reads the onboarding subsystem), kept for the run.
    SignInController& signInController();
    // Closes the session (the vault locks) and asks the service to revoke its
    // token in the background; the token is forgotten whatever the answer.
    void signOut();

private:
    ScopeRegistry& m_scope;
    VaultSessionController m_session;
    std::unique_ptr<AuthSignup> m_signup;
    std::unique_ptr<AuthSignin> m_signin;
    std::unique_ptr<SignInController> m_signInController;
};

} // namespace tav
