#pragma once

#include "session/vault_session.h"

#include <memory>

namespace tav {

class AuthSignin;
class AuthSignup;
class ScopeRegistry;
class SessionSideController;

// What every part that needs the signed-in owner follows: the vault session
// (the owner's keys and bearer token), the side this run is on (owner or
// beneficiary), and the authentication service's clients (made on first use,
// on the scope's authentication address).
class SessionScope {
public:
    explicit SessionScope(ScopeRegistry& scope);
    ~SessionScope();
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;

    VaultSessionController& session() { return m_session; }

    // Whether this run is the owner's or a beneficiary's: read from the
    // preference store when first asked.
    SessionSideController& sessionSide();

    AuthSignup& authSignup();
    AuthSignin& authSignin();

private:
    ScopeRegistry& m_scope;
    VaultSessionController m_session;
    std::unique_ptr<SessionSideController> m_sessionSide;
    std::unique_ptr<AuthSignup> m_signup;
    std::unique_ptr<AuthSignin> m_signin;
};

} // namespace tav
