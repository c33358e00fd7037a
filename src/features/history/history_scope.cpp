/*
 * Builds the timeline when it is first asked for and points it at the vault's current repository,
 * again each time the vault reports another one.
 */
#include "features/history/history_scope.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "session/vault_session.h"
#include "vaultdata/vault_scope.h"

namespace tav {

HistoryScope::HistoryScope(ScopeRegistry& scope) : m_vault(scope.get<VaultScope>()), m_clock(scope.get<Clock>())
{
    connect(&m_vault, &VaultScope::repositoryChanged, this, [this] {
        // Without a timeline there is nothing to point anew. It is switched before lockedChanged
        // goes out, so listeners find it already following the new state.
        if (m_timeline)
            follow();
        Q_EMIT lockedChanged();
    });
}

ActivityTimeline& HistoryScope::timeline()
{
    if (!m_timeline) {
        m_timeline = new ActivityTimeline(this);
        m_timeline->retryFailures(m_clock);
        follow();
    }
    return *m_timeline;
}

bool HistoryScope::locked() const { return m_vault.locked(); }

void HistoryScope::reloadIfFailed()
{
    // A retry already under way is left to finish.
    if (m_timeline && !m_vault.locked() && m_timeline->value().hasError() && !m_timeline->retrying())
        m_timeline->requery();
}

void HistoryScope::follow()
{
    if (m_vault.locked()) {
        m_timeline->fail(exceptionText(VaultLockedException()));
        return;
    }
    // The loader captures this pointer, which keeps the repository alive for later loads.
    const std::shared_ptr<VaultRepository> repository = m_vault.repository();
    m_timeline->follow([repository] { return loadActivityTimeline(repository); }, &repository->changes(),
                       ActivityTimeline::OnFailure::KeepFollowing);
}

} // namespace tav
