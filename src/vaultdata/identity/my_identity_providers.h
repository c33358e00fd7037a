#pragma once

#include "core/async_value.h"
#include "core/live_query.h"
#include "vaultdata/identity/my_identity.h"
#include "vaultdata/vault_repository.h"

#include <QObject>

#include <optional>

namespace tav {

class ScopeRegistry;

// The identity entry and what is derived from it, following the listing of
// the "my-identity" section: the first entry listed (or none), its
// completeness, the overall progress and the profile other forms prefill
// from. All four are computed again once for each new state of the listing,
// which yields once after every change of the repository; loading and
// failure pass through to the entry, the completeness and the progress.
class MyIdentityProviders : public QObject {
    Q_OBJECT
public:
    explicit MyIdentityProviders(LiveQuery<SectionListing>& listing, QObject* parent = nullptr);

    const AsyncValue<std::optional<VaultEntry>>& entry() const { return m_entry; }
    const AsyncValue<MyIdentityCompleteness>& completeness() const { return m_completeness; }
    const AsyncValue<IdentityProgress>& progress() const { return m_progress; }
    // A copy of the identity entry's data; empty while it loads, when loading
    // failed and when there is no identity entry.
    const EntryData& profile() const { return m_profile; }

Q_SIGNALS:
    // All four were computed again.
    void changed();

private:
    void recompute();

    LiveQuery<SectionListing>& m_listing;
    AsyncValue<std::optional<VaultEntry>> m_entry = AsyncValue<std::optional<VaultEntry>>::loading();
    AsyncValue<MyIdentityCompleteness> m_completeness = AsyncValue<MyIdentityCompleteness>::loading();
    AsyncValue<IdentityProgress> m_progress = AsyncValue<IdentityProgress>::loading();
    EntryData m_profile;
};

// The identity's providers over the vault scope's listing of its section.
class MyIdentityScope {
public:
    explicit MyIdentityScope(ScopeRegistry& scope);
    MyIdentityProviders& providers() { return m_providers; }

private:
    MyIdentityProviders m_providers;
};

} // namespace tav
