#pragma once

#include "features/auth/sign_in_controller.h"

#include <memory>

namespace tav {

class ScopeRegistry;

// The sign-in subsystem's objects: the controller of the sign-in screen, over
// the session scope's session and authentication client.
class AuthScope {
public:
    explicit AuthScope(ScopeRegistry& scope);
    ~AuthScope();

    // Made on first use (it reads the onboarding subsystem's device record),
    // kept for the run.
    SignInController& signInController();
    // Closes the session (the vault locks) and asks the service to revoke its
    // token in the background; the token is forgotten whatever the answer.
    void signOut();

private:
    ScopeRegistry& m_scope;
    std::unique_ptr<SignInController> m_signInController;
};

} // namespace tav
