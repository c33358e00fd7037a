/*
 * Builds the lifecycle services and the live queries over them on demand. A getter makes its
 * object at the first call and hands out the same one afterwards, and a query's getter first makes
 * the service it asks, which takes its Clock from the scope registry. The queries hold references
 * into the services, so the order of destruction matters.
 */
#include "features/lifecycle/lifecycle_scope.h"

#include "core/clock.h"
#include "core/scope_registry.h"

namespace tav {

LifecycleScope::LifecycleScope(ScopeRegistry& scope) : m_scope(scope) {}

// The watchers go before the services they ask.
LifecycleScope::~LifecycleScope()
{
    // Spelling the order out keeps it independent of the order in which the members are declared,
    // which otherwise decides it.
    m_pendingWitness.reset();
    m_releaseWindow.reset();
    m_deathReports.reset();
}

LifecycleService& LifecycleScope::lifecycleService()
{
    if (!m_service)
        m_service = std::make_unique<LifecycleService>(m_scope.get<Clock>());
    return *m_service;
}

DeathReports& LifecycleScope::deathReports()
{
    if (!m_deathReports) {
        LifecycleService& service = lifecycleService();
        m_deathReports = std::make_unique<DeathReports>();
        // The lambda keeps a plain reference, valid because m_service is never replaced once made
        // and outlives this query.
        m_deathReports->follow([&service] { return service.deathReports(); }, nullptr, DeathReports::OnFailure::KeepFollowing);
    }
    return *m_deathReports;
}

ActiveReleaseWindow& LifecycleScope::activeReleaseWindow()
{
    if (!m_releaseWindow) {
        LifecycleService& service = lifecycleService();
        m_releaseWindow = std::make_unique<ActiveReleaseWindow>();
        m_releaseWindow->follow([&service] { return service.activeReleaseWindow(); }, nullptr,
                                ActiveReleaseWindow::OnFailure::KeepFollowing);
    }
    return *m_releaseWindow;
}

WitnessVoteService& LifecycleScope::witnessVotes()
{
    if (!m_witnessVotes)
        m_witnessVotes = std::make_unique<WitnessVoteService>(m_scope.get<Clock>());
    return *m_witnessVotes;
}

PendingWitnessRequests& LifecycleScope::pendingWitnessRequests()
{
    if (!m_pendingWitness)
        m_pendingWitness = std::make_unique<PendingWitnessRequests>(witnessVotes());
    return *m_pendingWitness;
}

} // namespace tav
