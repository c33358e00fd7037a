#pragma once

#include "features/account/account_profile.h"

namespace tav {

class ScopeRegistry;

// The account subsystem's objects: the account profile, read when the scope
// is made and kept for its life.
class AccountScope {
public:
    explicit AccountScope(ScopeRegistry& scope);
    AccountProfileController& accountProfile() { return m_profile; }

private:
    AccountProfileController m_profile;
};

} // namespace tav
