#pragma once

#include "core/live_query.h"
#include "features/lifecycle/lifecycle_service.h"
#include "features/lifecycle/witness_votes.h"

#include <memory>

namespace tav {

class ScopeRegistry;

using DeathReports = LiveQuery<QList<DeathReport>>;
using ActiveReleaseWindow = LiveQuery<std::optional<ReleaseWindow>>;

// The lifecycle subsystem's objects: the death reports, the release window
// and the witness votes of this run, each made on first use and kept for the
// life of the scope.
class LifecycleScope {
public:
    explicit LifecycleScope(ScopeRegistry& scope);
    ~LifecycleScope();
    LifecycleScope(const LifecycleScope&) = delete;
    LifecycleScope& operator=(const LifecycleScope&) = delete;

    LifecycleService& lifecycleService();
    // The held reports; kept until requery(), which a filing calls.
    DeathReports& deathReports();
    ActiveReleaseWindow& activeReleaseWindow();
    WitnessVoteService& witnessVotes();
    PendingWitnessRequests& pendingWitnessRequests();

private:
    ScopeRegistry& m_scope;
    std::unique_ptr<LifecycleService> m_service;
    std::unique_ptr<WitnessVoteService> m_witnessVotes;
    std::unique_ptr<DeathReports> m_deathReports;
    std::unique_ptr<ActiveReleaseWindow> m_releaseWindow;
    std::unique_ptr<PendingWitnessRequests> m_pendingWitness;
};

} // namespace tav
