/*
 * Keeps one live query on the legacy preview estate and points it at the vault's current
 * repository, at construction and again whenever the vault signals a new one.
 */
#include "features/legacy_preview/legacy_preview_scope.h"

#include "core/scope_registry.h"
#include "vaultdata/vault_scope.h"

namespace tav {

LegacyPreviewScope::LegacyPreviewScope(ScopeRegistry& scope)
    : m_vault(scope.get<VaultScope>()), m_estate(new LiveQuery<LegacyPreviewEstate>(this))
{
    connect(&m_vault, &VaultScope::repositoryChanged, this, &LegacyPreviewScope::follow);
    follow();
}

void LegacyPreviewScope::follow()
{
    const std::shared_ptr<VaultRepository> repository = m_vault.repository();
    // The loader's copy of the pointer keeps the repository alive while the query holds the
    // loader.
    m_estate->follow([repository] { return loadLegacyPreviewEstate(repository); }, &repository->changes(),
                     LiveQuery<LegacyPreviewEstate>::OnFailure::KeepFollowing);
}

} // namespace tav
