/*
 * Turns each state of the section listing into four matching values and then signals once. The
 * constructor subscribes and computes the first state itself; later states arrive through the
 * listing's signal. The listing is held by reference, so it must outlive the object.
 */
#include "vaultdata/identity/my_identity_providers.h"

#include "core/scope_registry.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/vault_scope.h"

namespace tav {

MyIdentityProviders::MyIdentityProviders(LiveQuery<SectionListing>& listing, QObject* parent)
    : QObject(parent), m_listing(listing)
{
    connect(&m_listing, &LiveQueryBase::changed, this, &MyIdentityProviders::recompute);
    // Takes in the state the listing already has, without waiting for its next signal.
    recompute();
}

void MyIdentityProviders::recompute()
{
    const AsyncValue<SectionListing>& listing = m_listing.value();
    // Errors are tested first, so a state that is both failed and loading shows as failed.
    if (listing.hasError()) {
        m_entry = AsyncValue<std::optional<VaultEntry>>::error(listing.errorText());
        m_completeness = AsyncValue<MyIdentityCompleteness>::error(listing.errorText());
        m_progress = AsyncValue<IdentityProgress>::error(listing.errorText());
        m_profile = {};
    } else if (listing.isLoading()) {
        m_entry = AsyncValue<std::optional<VaultEntry>>::loading();
        m_completeness = AsyncValue<MyIdentityCompleteness>::loading();
        m_progress = AsyncValue<IdentityProgress>::loading();
        m_profile = {};
    } else {
        const QList<VaultEntry>& entries = listing.value().entries;
        std::optional<VaultEntry> first;
        if (!entries.isEmpty())
            first = entries.first();
        // Copied before the entry is moved from below; the completeness is then measured on this
        // copy.
        m_profile = first ? first->data : EntryData{};
        const MyIdentityCompleteness completeness = computeMyIdentityCompleteness(m_profile);
        m_entry = AsyncValue<std::optional<VaultEntry>>::data(std::move(first));
        m_completeness = AsyncValue<MyIdentityCompleteness>::data(completeness);
        m_progress = AsyncValue<IdentityProgress>::data(IdentityProgress{completeness.ratio});
    }
    // Emitted after all four are assigned, so a slot never sees values from different states.
    Q_EMIT changed();
}

MyIdentityScope::MyIdentityScope(ScopeRegistry& scope)
    : m_providers(scope.get<VaultScope>().sectionEntries(SectionIds::myIdentity))
{
}

} // namespace tav
