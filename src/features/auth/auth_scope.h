#pragma once

#include "features/auth/vault_session.h"

namespace tav {

class ScopeRegistry;

// The sign-in subsystem's objects: for now the vault session, which every
// part that needs the owner's keys or a bearer token follows.
class AuthScope {
public:
    explicit AuthScope(ScopeRegistry& scope);

    VaultSessionController& session() { return m_session; }

private:
    VaultSessionController m_session;
};

} // namespace tav
