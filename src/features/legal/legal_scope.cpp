/*
 * Ties the legal readiness to the vault scope's repository, both the one present at construction
 * and each one announced later.
 */
#include "features/legal/legal_scope.h"

#include "core/scope_registry.h"
#include "platform/preference_store.h"
#include "vaultdata/vault_scope.h"

namespace tav {

LegalScope::LegalScope(ScopeRegistry& scope) : m_readiness(scope.get<PreferenceStore>())
{
    VaultScope& vault = scope.get<VaultScope>();
    QObject::connect(&vault, &VaultScope::repositoryChanged, &m_readiness,
                     [this, &vault] { m_readiness.follow(vault.repository()); });
    // The signal tells only of later changes.
    m_readiness.follow(vault.repository());
}

} // namespace tav
