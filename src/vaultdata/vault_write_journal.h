#pragma once

#include "vaultdata/transport/assets_transport.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tav {

// One version of an entry as the assets service stores it: its descriptor and
// its sealed body. Nothing in it is readable without the owner's keys beyond
// what the service itself holds.
struct SealedEntryVersion {
    AssetDescriptor descriptor;
    QByteArray ciphertext;

    friend bool operator==(const SealedEntryVersion&, const SealedEntryVersion&) = default;
};

// A replacement of a stored entry under way. The service has no replace: the
// stored version is deleted and the new one uploaded under the same id. The
// record is on the device before the delete and gone once the service holds a
// version again, so a save cut short by a failure or the end of the process
// is finished from it.
struct PendingReplacement {
    QString entryId;
    SealedEntryVersion next;
    SealedEntryVersion previous;
    // The save failed and said so: the previous version is the one to store.
    bool keepPrevious = false;

    const SealedEntryVersion& wanted() const { return keepPrevious ? previous : next; }

    friend bool operator==(const PendingReplacement&, const PendingReplacement&) = default;
};

// The device's write-ahead journal of one owner's vault: the replacements
// under way and the assets left for removal (attachments an entry no longer
// references whose delete failed). Kept in a private folder of its own, one
// file a replacement and one for the removals, each written atomically; a
// file of a later format is left as it is and passed over. Without a folder
// the journal lives in memory only.
//
// Operations run their file work on a worker and may overlap; each file is
// written whole, and the removals' file is changed one call at a time.
class VaultWriteJournal {
public:
    explicit VaultWriteJournal(QString folder = {});

    // The folder of an owner's journal inside the device's state folder; an
    // empty state folder gives an empty one (a journal in memory).
    static QString ownerFolder(const QString& stateFolder, const QString& ownerId);

    const QString& folder() const { return m_folder; }

    // Stores the record, replacing one of the same entry. Throws
    // VaultJournalException when it cannot be stored.
    QCoro::Task<void> record(PendingReplacement replacement);
    // Forgets the entry's record. Throws VaultJournalException when it cannot.
    QCoro::Task<void> settle(QString entryId);
    // Every record that reads; records that do not are left on the device.
    QCoro::Task<QList<PendingReplacement>> pending();

    // Adds assets to remove later. Throws VaultJournalException when it cannot.
    QCoro::Task<void> queueRemovals(QStringList assetIds);
    QCoro::Task<QStringList> queuedRemovals();
    // Takes removed assets off the queue. Throws VaultJournalException.
    QCoro::Task<void> removalsDone(QStringList assetIds);

private:
    struct Shared;

    // Applies a change to the queued removals, one change at a time; an empty
    // queue leaves no file.
    QCoro::Task<void> changeRemovals(std::function<void(QStringList&)> change);

    QString m_folder;
    std::shared_ptr<Shared> m_shared;
};

// The journal could not be read or written on the device.
using VaultJournalException = NamedException<"VaultJournalException">;

// The stored form of a record (exposed for the tests): a JSON object with
// "version" 1, "entry", "keepPrevious", and "next" and "previous", each with
// the descriptor's JSON object and the body in base64.
QByteArray encodePendingReplacement(const PendingReplacement& replacement);
// Reads a record; nullopt for a later format or a text that does not read.
std::optional<PendingReplacement> decodePendingReplacement(const QByteArray& bytes);

} // namespace tav
