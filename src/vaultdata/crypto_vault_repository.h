#pragma once

#include "core/clock.h"
#include "session/owner_key_material.h"
#include "vaultdata/crypto/vault_crypto_service.h"
#include "vaultdata/transport/assets_transport.h"
#include "vaultdata/vault_repository.h"
#include "vaultdata/vault_write_journal.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

namespace tav {

// The directory id of a section on the assets service: the fixed ids of the
// eight catalogue sections, a folded id for any other section id.
QString sectionDirectoryId(const QString& sectionId);
// A UUID's text from 16 bytes: lower-case hexadecimal, 8-4-4-4-12.
QString uuidText(const QByteArray& bytes);
// A version-4 UUID from 16 random bytes (the version and variant bits set).
QString uuidV4(QByteArray randomBytes);
// Bytes from the operating system's cryptographically secure source.
QByteArray secureRandomBytes(int count);

// Bytes of the ciphertext sent in one upload part.
inline constexpr qsizetype kEntryUploadPartBytes = 5'242'880;
// Stored entries of a section downloaded and opened at the same time.
inline constexpr std::size_t kReadsAtOnce = 16;

// The vault of one unlocked session: each entry one asset, sealed to the
// owner's keys with its id as associated data, in its section's directory.
// The section and the delivery flags are sealed with the entry; a stored entry
// whose folder or descriptor disagrees with them is not read.
// A section's directory is read once; entries are then kept in memory for the
// life of the session.
//
// Writes are safe against failures and the end of the process. A replacement
// (the service has no replace: delete, then upload under the same id) is kept
// in the device's write journal, sealed, from before the delete until the
// service holds a version again; a new repository over the same journal
// finishes what an earlier one left before it reads any section, so an entry
// ends as its new version or its previous one, never as nothing. Once an entry
// is written or deleted the operation succeeds: an attachment it no longer
// references whose delete fails is queued in the journal and removed later.
class CryptoVaultRepository final : public VaultRepository {
public:
    using RandomBytes = std::function<QByteArray(int count)>;

    CryptoVaultRepository(OwnerKeys keys, QString ownerId, std::shared_ptr<AssetsTransport> transport,
                          VaultCryptoService crypto, Clock& clock, RandomBytes random = {},
                          std::shared_ptr<VaultWriteJournal> journal = {});

    QCoro::Task<SectionListing> entriesForSection(QString sectionId) override;
    QCoro::Task<std::optional<VaultEntry>> entryById(QString id) override;
    QCoro::Task<VaultEntry> create(NewVaultEntry entry) override;
    QCoro::Task<VaultEntry> update(QString id, QList<AttachmentRef> attachments, EntryData data,
                                   QString title) override;
    QCoro::Task<void> remove(QString id) override;
    QCoro::Task<QHash<QString, int>> sectionCounts() override;
    QCoro::Task<QList<VaultEntry>> recentActivity() override;

    // Stored entries of a section that could not be opened or read, or that
    // lie in it or carry flags against their seal.
    int skippedCount(const QString& sectionId) const { return int(m_skipped.value(sectionId).size()); }

private:
    // What reading one stored entry gave: the entry, or why it cannot be read.
    struct StoredEntryRead {
        std::optional<VaultEntry> entry;
        const char* unreadable = nullptr;
    };

    // A section being read (or the journal being settled); other callers wait
    // for its outcome.
    struct SectionRead {
        ChangeStream done; // ends when the read has
        std::exception_ptr failure;
    };

    // The members below run with the repository kept alive by the public
    // operation that awaits them.
    QCoro::Task<void> hydrateSection(QString sectionId);
    // Runs work once at a time under key: a call that finds it under way
    // takes that run's outcome.
    QCoro::Task<void> shared(QString key, std::function<QCoro::Task<void>()> work);
    // Finishes, once per repository, what the journal holds: the replacements
    // an earlier run left and the queued removals. Never fails; what cannot
    // be finished now stays for the next time.
    QCoro::Task<void> settleJournal();
    QCoro::Task<void> finishJournal();
    // Whether the service holds the new version of a recorded replacement,
    // storing the wanted one when it holds none; the record is then forgotten.
    // Throws when the service cannot be asked or the upload fails (the record
    // stays).
    QCoro::Task<bool> settleReplacement(PendingReplacement replacement);
    // Deletes assets no stored entry references; those whose delete fails
    // other than as already gone are queued for later. The ids that are gone.
    QCoro::Task<QStringList> removeUnreferenced(QStringList assetIds);
    QCoro::Task<SealedEntryVersion> seal(VaultEntry entry);
    QCoro::Task<void> store(SealedEntryVersion version);
    QCoro::Task<void> readSection(QString sectionId);
    // Downloads and opens one stored entry; fails only when the download does.
    QCoro::Task<StoredEntryRead> readStored(AssetDescriptor descriptor, QString sectionId);
    QCoro::Task<void> hydrateCatalogue();
    QCoro::Task<std::optional<VaultEntry>> lookUp(QString id);
    // VaultLockedException once the repository is disposed.
    void refuseOnceDisposed() const;
    // Runs work unless disposed, and refuses what it gave or threw once the
    // repository is disposed meanwhile.
    QCoro::Task<void> whileOpen(std::function<QCoro::Task<void>()> work);
    void put(const VaultEntry& entry);
    void drop(const QString& id);
    std::optional<VaultEntry> cached(const QString& id) const;
    LocalDateTime now() const;

    OwnerKeys m_keys;
    QString m_ownerId;
    std::shared_ptr<AssetsTransport> m_transport;
    VaultCryptoService m_crypto;
    Clock& m_clock;
    RandomBytes m_random;
    std::shared_ptr<VaultWriteJournal> m_journal;
    bool m_journalSettled = false;
    QStringList m_order; // cache ids in insertion order
    QHash<QString, VaultEntry> m_cache;
    QSet<QString> m_hydrated;
    QHash<QString, std::shared_ptr<SectionRead>> m_reading; // sections being read
    QHash<QString, QSet<QString>> m_skipped; // section id -> ids of unreadable entries
};

} // namespace tav
