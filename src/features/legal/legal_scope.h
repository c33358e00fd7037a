#pragma once

#include "features/legal/data/legal_readiness.h"

namespace tav {

class ScopeRegistry;

// The legal subsystem's objects: the readiness, following the vault scope's repository.
class LegalScope {
public:
    explicit LegalScope(ScopeRegistry& scope);
    LegalReadiness& readiness() { return m_readiness; }

private:
    LegalReadiness m_readiness;
};

} // namespace tav
