/*
 * Creates the course's two shared objects on first request and returns the same instance on later
 * calls.
 */
#include "features/security_education/security_education_scope.h"

#include "core/scope_registry.h"
#include "features/security_education/data/security_progress.h"
#include "features/security_education/proofs/proof_registry.h"
#include "platform/preference_store.h"

namespace tav {

SecurityEducationScope::SecurityEducationScope(ScopeRegistry& scope) : m_scope(scope) {}

// Defined here because the header only forward-declares the held types, and unique_ptr needs them
// complete to delete them.
SecurityEducationScope::~SecurityEducationScope() = default;

SecurityProgress& SecurityEducationScope::progress()
{
    if (!m_progress)
        m_progress = std::make_unique<SecurityProgress>(m_scope.get<PreferenceStore>());
    return *m_progress;
}

ProofRegistry& SecurityEducationScope::proofs()
{
    if (!m_proofs)
        m_proofs = std::make_unique<ProofRegistry>();
    return *m_proofs;
}

// Destroys any earlier registry, ending references to it; null makes proofs() build the course's
// own again.
void SecurityEducationScope::setProofs(std::unique_ptr<ProofRegistry> proofs) { m_proofs = std::move(proofs); }

} // namespace tav
