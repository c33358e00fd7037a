/*
 * Refuses every vault operation while no session is unlocked. None of the bodies is a coroutine,
 * so the exception leaves the call itself, before there is a task to await; a caller that catches
 * it needs the call inside its try block, not just the co_await.
 */
#include "vaultdata/vault_repository.h"

#include "session/vault_session.h"

namespace tav {

QCoro::Task<SectionListing> LockedVaultRepository::entriesForSection(QString) { throw VaultLockedException(); }
QCoro::Task<std::optional<VaultEntry>> LockedVaultRepository::entryById(QString) { throw VaultLockedException(); }
QCoro::Task<VaultEntry> LockedVaultRepository::create(NewVaultEntry) { throw VaultLockedException(); }
QCoro::Task<VaultEntry> LockedVaultRepository::update(QString, QList<AttachmentRef>, EntryData, QString)
{
    throw VaultLockedException();
}
QCoro::Task<void> LockedVaultRepository::remove(QString) { throw VaultLockedException(); }
QCoro::Task<QHash<QString, int>> LockedVaultRepository::sectionCounts() { throw VaultLockedException(); }
QCoro::Task<QList<VaultEntry>> LockedVaultRepository::recentActivity() { throw VaultLockedException(); }

} // namespace tav
