/*
 * Notes unfinished vault writes in small JSON files, or in memory when the journal has no folder.
 * Replacement records take one file per entry: record() writes it, pending() reads it back and
 * settle() deletes it. Assets to remove share a single file, which queueRemovals() and
 * removalsDone() both edit through changeRemovals() under a mutex in the shared state. File work
 * runs on a Qt worker; one that writes or deletes returns an error text, empty on success, which
 * check() turns into an exception in the awaiting coroutine.
 */
#include "vaultdata/vault_write_journal.h"

#include "platform/private_files.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent>
#include <QtDebug>

#include <functional>
#include <mutex>

namespace tav {

namespace {

// Compared for equality on reading. A file without a number reads as -1 and is refused like one of
// another format.
constexpr int kFormat = 1;
// pending() lists files by this suffix. The name of the removals' file does not end in it, so that
// file is never taken for a record.
const QString kRecordSuffix = QStringLiteral(".replace.json");
const QString kRemovalsFile = QStringLiteral("removals.json");

// A file name for an id the service or the caller gave: never a path.
QString hashedName(const QString& text)
{
    // The first 32 hex digits, which are 16 bytes of the hash. The same id gives the same name
    // each time, so record() overwrites an entry's earlier file and settle() finds it again.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QJsonObject versionObject(const SealedEntryVersion& version)
{
    return {{QStringLiteral("descriptor"), QJsonDocument::fromJson(encodeAssetDescriptor(version.descriptor)).object()},
            {QStringLiteral("body"), QString::fromLatin1(version.ciphertext.toBase64())}};
}

// An absent or mistyped value turns into an empty object here and fails the check of its two
// members, so callers need not test for it first.
std::optional<SealedEntryVersion> versionOf(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue body = object.value(QStringLiteral("body"));
    if (!object.value(QStringLiteral("descriptor")).isObject() || !body.isString())
        return std::nullopt;
    // The strict option matters: by default Qt skips characters that are not base64, and a damaged
    // body would come back as different bytes instead of being refused.
    const auto decoded = QByteArray::fromBase64Encoding(body.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    SealedEntryVersion version;
    try {
        version.descriptor = decodeAssetDescriptor(
            QJsonDocument(object.value(QStringLiteral("descriptor")).toObject()).toJson(QJsonDocument::Compact));
    } catch (const AssetsDecodeException&) {
        return std::nullopt;
    }
    version.ciphertext = *decoded;
    return version;
}

// The removals' file: nullopt when it is of a later format or does not read,
// so that it is left as it is.
std::optional<QStringList> readRemovals(const QString& path)
{
    QFile file(path);
    // A missing file is an empty queue, not a failure, because changeRemovals() deletes the file
    // once the queue is empty.
    if (!file.exists())
        return QStringList();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    if (object.value(QStringLiteral("version")).toInt(-1) != kFormat)
        return std::nullopt;
    QStringList ids;
    for (const QJsonValue& id : object.value(QStringLiteral("assets")).toArray())
        if (id.isString())
            ids.append(id.toString());
    return ids;
}

void check(const QString& why)
{
    if (!why.isEmpty())
        throw VaultJournalException(why);
}

} // namespace

// Workers hold this by shared pointer, so the mutex stays alive for a running change even if the
// journal itself is destroyed meanwhile.
struct VaultWriteJournal::Shared {
    // In memory, without a folder.
    QHash<QString, PendingReplacement> records;
    QStringList removals;
    // One change of the removals' file at a time.
    std::mutex removalsLock;
};

QByteArray encodePendingReplacement(const PendingReplacement& r)
{
    const QJsonObject object{{QStringLiteral("version"), kFormat},
                             {QStringLiteral("entry"), r.entryId},
                             {QStringLiteral("keepPrevious"), r.keepPrevious},
                             {QStringLiteral("next"), versionObject(r.next)},
                             {QStringLiteral("previous"), versionObject(r.previous)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<PendingReplacement> decodePendingReplacement(const QByteArray& bytes)
{
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    if (object.value(QStringLiteral("version")).toInt(-1) != kFormat)
        return std::nullopt;
    const QJsonValue entry = object.value(QStringLiteral("entry"));
    const QJsonValue keepPrevious = object.value(QStringLiteral("keepPrevious"));
    std::optional<SealedEntryVersion> next = versionOf(object.value(QStringLiteral("next")));
    std::optional<SealedEntryVersion> previous = versionOf(object.value(QStringLiteral("previous")));
    // Both versions are required whatever keepPrevious says, since wanted() may return either of
    // them.
    if (!entry.isString() || !keepPrevious.isBool() || !next || !previous)
        return std::nullopt;
    // A version stored under another id is not this entry's.
    if (next->descriptor.id != entry.toString() || previous->descriptor.id != entry.toString())
        return std::nullopt;
    return PendingReplacement{entry.toString(), std::move(*next), std::move(*previous), keepPrevious.toBool()};
}

VaultWriteJournal::VaultWriteJournal(QString folder)
    : m_folder(std::move(folder)), m_shared(std::make_shared<Shared>())
{
}

QString VaultWriteJournal::ownerFolder(const QString& stateFolder, const QString& ownerId)
{
    if (stateFolder.isEmpty())
        return {};
    return QDir(stateFolder).filePath(QStringLiteral("vault-journal/") + hashedName(ownerId));
}

QCoro::Task<void> VaultWriteJournal::record(PendingReplacement replacement)
{
    if (m_folder.isEmpty()) {
        m_shared->records.insert(replacement.entryId, std::move(replacement));
        co_return;
    }
    // One file per entry: a second record for the same entry takes the place of the first.
    const QString path = QDir(m_folder).filePath(hashedName(replacement.entryId) + kRecordSuffix);
    // Named before the await: the compiler mishandles temporaries built inside
    // a co_await expression.
    QFuture<QString> writing =
        QtConcurrent::run([path, bytes = encodePendingReplacement(replacement)] { return writePrivateFileAndFolder(path, bytes); });
    check(co_await writing);
}

QCoro::Task<void> VaultWriteJournal::settle(QString entryId)
{
    if (m_folder.isEmpty()) {
        m_shared->records.remove(entryId);
        co_return;
    }
    const QString path = QDir(m_folder).filePath(hashedName(entryId) + kRecordSuffix);
    QFuture<QString> removing = QtConcurrent::run([path] { return removePrivateFile(path); });
    check(co_await removing);
}

QCoro::Task<QList<PendingReplacement>> VaultWriteJournal::pending()
{
    if (m_folder.isEmpty())
        co_return m_shared->records.values();
    // The folder is copied into the worker, which therefore never touches this object from another
    // thread.
    QFuture<QList<PendingReplacement>> reading = QtConcurrent::run([folder = m_folder] {
        QList<PendingReplacement> found;
        const QDir dir(folder);
        // Sorted by hashed name, which makes the order stable but says nothing about which
        // replacement was recorded first.
        for (const QString& name : dir.entryList({u'*' + kRecordSuffix}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            std::optional<PendingReplacement> record;
            if (file.open(QIODevice::ReadOnly))
                record = decodePendingReplacement(file.readAll());
            if (record)
                found.append(std::move(*record));
            else
                qWarning().noquote() << QStringLiteral("[vault] journal record %1 does not read; left as it is").arg(name);
        }
        return found;
    });
    co_return co_await reading;
}

QCoro::Task<void> VaultWriteJournal::changeRemovals(std::function<void(QStringList&)> change)
{
    if (m_folder.isEmpty()) {
        change(m_shared->removals);
        co_return;
    }
    QFuture<QString> changing = QtConcurrent::run([shared = m_shared, folder = m_folder, change] {
        // Held over reading, changing and writing. Without it two overlapping calls could both
        // read [a], then write [a, b] and [a, c], and the later write would lose the other's id.
        const std::lock_guard lock(shared->removalsLock);
        const QString path = QDir(folder).filePath(kRemovalsFile);
        std::optional<QStringList> queued = readRemovals(path);
        // Refuses the change, since writing a fresh list here would destroy ids the existing file
        // may still hold.
        if (!queued)
            return QStringLiteral("the queue of removals in %1 does not read").arg(path);
        change(*queued);
        if (queued->isEmpty())
            return removePrivateFile(path);
        const QJsonObject object{{QStringLiteral("version"), kFormat},
                                 {QStringLiteral("assets"), QJsonArray::fromStringList(*queued)}};
        return writePrivateFileAndFolder(path, QJsonDocument(object).toJson(QJsonDocument::Compact));
    });
    check(co_await changing);
}

QCoro::Task<void> VaultWriteJournal::queueRemovals(QStringList assetIds)
{
    QCoro::Task<void> changing = changeRemovals([assetIds](QStringList& queued) {
        // Ids already queued are skipped, so queueing the same asset again after another failed
        // delete leaves one entry.
        for (const QString& id : assetIds)
            if (!queued.contains(id))
                queued.append(id);
    });
    co_await std::move(changing);
}

QCoro::Task<QStringList> VaultWriteJournal::queuedRemovals()
{
    if (m_folder.isEmpty())
        co_return m_shared->removals;
    QFuture<QStringList> reading = QtConcurrent::run([shared = m_shared, folder = m_folder] {
        const std::lock_guard lock(shared->removalsLock);
        // A file that does not read counts as an empty queue here, while a change to the same file
        // throws.
        return readRemovals(QDir(folder).filePath(kRemovalsFile)).value_or(QStringList());
    });
    co_return co_await reading;
}

QCoro::Task<void> VaultWriteJournal::removalsDone(QStringList assetIds)
{
    QCoro::Task<void> changing = changeRemovals([assetIds](QStringList& queued) {
        // Ids that are not queued are ignored; taking off the last one makes changeRemovals()
        // delete the file.
        for (const QString& id : assetIds)
            queued.removeAll(id);
    });
    co_await std::move(changing);
}

} // namespace tav
