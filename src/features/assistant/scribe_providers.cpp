/*
 * Builds the scribe's objects on demand and keeps them, so later calls share the same refiner and
 * service, while the committer is replaced when the vault's repository changes.
 */
#include "features/assistant/scribe_providers.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "vaultdata/vault_scope.h"

namespace tav {

ScribeProviders::ScribeProviders(ScopeRegistry& scope) : m_scope(scope) {}

std::shared_ptr<const ScribeProposalRefiner> ScribeProviders::refiner()
{
    if (!m_refiner)
        m_refiner = std::make_shared<const NoopRefiner>();
    return m_refiner;
}

const ScribeService& ScribeProviders::service()
{
    if (!m_service)
        m_service = std::make_unique<ScribeService>(refiner(), m_scope.get<Clock>());
    return *m_service;
}

std::shared_ptr<const ScribeCommitter> ScribeProviders::committer()
{
    // Entered once, since the handler replaces the pointer and never clears it; the signal is
    // therefore connected a single time.
    if (!m_committer) {
        VaultScope& vault = m_scope.get<VaultScope>();
        m_committer = std::make_shared<const ScribeCommitter>(vault.repository());
        connect(&vault, &VaultScope::repositoryChanged, this, [this, &vault] {
            m_committer = std::make_shared<const ScribeCommitter>(vault.repository());
        });
    }
    return m_committer;
}

} // namespace tav
