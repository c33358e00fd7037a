#include "vaultdata/crypto_vault_repository.h"

#include "bindings/core_errors.h"
#include "session/vault_session.h"
#include "vaultdata/entry_schemas.h"

#include <QCoroSignal>
#include <QRandomGenerator>
#include <QtDebug>

#include <algorithm>
#include <deque>
#include <exception>

namespace tav {

namespace {

// The fixed directories of the catalogue sections, in catalogue order.
const QStringList& catalogueSectionIds()
{
    static const QStringList ids = [] {
        QStringList list;
        for (const VaultSection& section : vaultSections())
            list.append(section.id);
        return list;
    }();
    return ids;
}

void setVersion4(QByteArray& bytes)
{
    bytes[6] = char((quint8(bytes[6]) & 0x0F) | 0x40);
    bytes[8] = char((quint8(bytes[8]) & 0x3F) | 0x80);
}

// Secret keys of the sizes the core opens with: an X25519 key and an ML-KEM seed.
bool hasUsableSecretKeys(const OwnerKeyMaterial& keys)
{
    return keys.x25519Sk().size() == 32 && keys.mlkemSk().size() == 64;
}

void newestFirst(QList<VaultEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const VaultEntry& a, const VaultEntry& b) { return a.updatedAt > b.updatedAt; });
}

} // namespace

QString uuidText(const QByteArray& bytes)
{
    const QString hex = QString::fromLatin1(bytes.toHex());
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20, 12);
}

QByteArray secureRandomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        bytes[i] = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

QString uuidV4(QByteArray randomBytes)
{
    randomBytes.resize(16);
    setVersion4(randomBytes);
    return uuidText(randomBytes);
}

QString sectionDirectoryId(const QString& sectionId)
{
    const qsizetype index = catalogueSectionIds().indexOf(sectionId);
    if (index >= 0)
        return QStringLiteral("00000000-0000-4000-8000-%1").arg(index + 1, 12, 10, QLatin1Char('0'));
    // Any other section: its UTF-8 bytes folded into 16 by XOR.
    QByteArray folded(16, '\0');
    const QByteArray utf8 = sectionId.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i)
        folded[i % 16] = char(quint8(folded[i % 16]) ^ quint8(utf8[i]));
    setVersion4(folded);
    return uuidText(folded);
}

CryptoVaultRepository::CryptoVaultRepository(OwnerKeys keys, QString ownerId, std::shared_ptr<AssetsTransport> transport,
                                             VaultCryptoService crypto, Clock& clock, RandomBytes random,
                                             std::shared_ptr<VaultWriteJournal> journal)
    : m_keys(std::move(keys)), m_ownerId(std::move(ownerId)), m_transport(std::move(transport)), m_crypto(crypto),
      m_clock(clock), m_random(random ? std::move(random) : RandomBytes(secureRandomBytes)),
      m_journal(journal ? std::move(journal) : std::make_shared<VaultWriteJournal>())
{
}

LocalDateTime CryptoVaultRepository::now() const { return LocalDateTime::fromEpochMicros(m_clock.nowMicros()); }

std::optional<VaultEntry> CryptoVaultRepository::cached(const QString& id) const
{
    const auto it = m_cache.constFind(id);
    if (it == m_cache.constEnd())
        return std::nullopt;
    return *it;
}

void CryptoVaultRepository::put(const VaultEntry& entry)
{
    if (!m_cache.contains(entry.id))
        m_order.append(entry.id);
    m_cache.insert(entry.id, entry);
}

void CryptoVaultRepository::drop(const QString& id)
{
    if (m_cache.remove(id))
        m_order.removeOne(id);
}

namespace {

// Why a stored entry is not where its seal puts it, or nullptr when it is. Its
// section and flags are the sealed ones: a folder or a descriptor that says
// otherwise was changed outside the app. (Sections outside the catalogue may
// share a folder; an entry of another section in the same folder is in place.)
const char* misplacement(const VaultEntry& sealed, const AssetDescriptor& descriptor, const QString& listedIn)
{
    if (sectionDirectoryId(sealed.sectionId) != sectionDirectoryId(listedIn))
        return "it lies outside the section it was sealed in";
    if (sealed.restrictedPostDeath != descriptor.restrictedPostDeath || sealed.destroyOnDeath != descriptor.destroyOnDeath)
        return "its descriptor's delivery flags differ from the sealed ones";
    return nullptr;
}

} // namespace

QCoro::Task<CryptoVaultRepository::StoredEntryRead> CryptoVaultRepository::readStored(AssetDescriptor descriptor,
                                                                                      QString sectionId)
{
    const QByteArray body = co_await m_transport->download(descriptor.id);
    StoredEntryRead read;
    try {
        QByteArray payload = co_await m_crypto.openItem(assetAad(descriptor.id), body, *m_keys, descriptor.key);
        try {
            read.entry = decodeEntryPayload(payload, descriptor.id, sectionId);
            read.unreadable = misplacement(*read.entry, descriptor, sectionId);
            if (read.unreadable)
                read.entry.reset();
        } catch (const EntryPayloadException&) {
            read.unreadable = "its payload does not read";
        }
        wipeBytes(payload);
    } catch (const CryptoError&) {
        read.unreadable = "it does not open";
    }
    co_return read;
}

QCoro::Task<void> CryptoVaultRepository::shared(QString key, std::function<QCoro::Task<void>()> work)
{
    if (const std::shared_ptr<SectionRead> running = m_reading.value(key)) {
        co_await qCoro(&running->done, &ChangeStream::ended);
        if (running->failure)
            std::rethrow_exception(running->failure);
        co_return;
    }
    const auto read = std::make_shared<SectionRead>();
    m_reading.insert(key, read);
    try {
        co_await work();
    } catch (...) {
        read->failure = std::current_exception();
    }
    m_reading.remove(key);
    read->done.end();
    if (read->failure)
        std::rethrow_exception(read->failure);
}

QCoro::Task<void> CryptoVaultRepository::hydrateSection(QString sectionId)
{
    // What an earlier run left unfinished is finished before anything is read,
    // so no listing shows an entry missing that the journal still holds.
    co_await settleJournal();
    if (m_hydrated.contains(sectionId))
        co_return;
    // A section is read once at a time: a read that finds it under way (the
    // live values all ask at once after an unlock) takes that read's outcome.
    QCoro::Task<void> read = shared(QStringLiteral("section ") + sectionId, [this, sectionId] { return readSection(sectionId); });
    co_await std::move(read);
}

QCoro::Task<void> CryptoVaultRepository::settleJournal()
{
    if (m_journalSettled)
        co_return;
    QCoro::Task<void> settling = shared(QStringLiteral("journal"), [this] { return finishJournal(); });
    co_await std::move(settling);
}

QCoro::Task<void> CryptoVaultRepository::finishJournal()
{
    QList<PendingReplacement> pending;
    QStringList queued;
    try {
        pending = co_await m_journal->pending();
        queued = co_await m_journal->queuedRemovals();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[vault] the write journal cannot be read: %1").arg(exceptionText(e));
    }
    for (PendingReplacement& replacement : pending) {
        const QString id = replacement.entryId;
        try {
            co_await settleReplacement(std::move(replacement));
            qInfo().noquote() << QStringLiteral("[vault] finished the interrupted save of entry %1").arg(id);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("[vault] the interrupted save of entry %1 stays for the next unlock: %2")
                                        .arg(id, exceptionTypeName(e));
        }
    }
    if (!queued.isEmpty()) {
        const QStringList removed = co_await removeUnreferenced(queued);
        try {
            co_await m_journal->removalsDone(removed);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("[vault] the queue of removals stays as it was: %1").arg(exceptionText(e));
        }
    }
    m_journalSettled = true;
}

QCoro::Task<bool> CryptoVaultRepository::settleReplacement(PendingReplacement replacement)
{
    const QList<AssetDescriptor> listed = co_await m_transport->list(replacement.next.descriptor.parent);
    const auto stored = std::find_if(listed.begin(), listed.end(),
                                     [&](const AssetDescriptor& d) { return d.id == replacement.entryId; });
    bool heldNext = false;
    if (stored != listed.end()) {
        // Each sealing wraps a fresh key: the wrapped key tells the versions apart.
        heldNext = stored->key == replacement.next.descriptor.key;
    } else {
        QCoro::Task<void> storing = store(replacement.wanted());
        co_await std::move(storing);
        heldNext = !replacement.keepPrevious;
    }
    try {
        co_await m_journal->settle(replacement.entryId);
    } catch (const std::exception& e) {
        // The service holds a version: the record is settled again, harmlessly, later.
        qWarning().noquote() << QStringLiteral("[vault] the journal record of entry %1 stays: %2")
                                    .arg(replacement.entryId, exceptionText(e));
    }
    co_return heldNext;
}

QCoro::Task<QStringList> CryptoVaultRepository::removeUnreferenced(QStringList assetIds)
{
    QStringList removed;
    QStringList left;
    for (const QString& id : std::as_const(assetIds)) {
        try {
            co_await m_transport->remove(id);
            removed.append(id);
        } catch (const AssetsTransportException& e) {
            (e.statusCode() == 404 ? removed : left).append(id);
        } catch (const std::exception&) {
            left.append(id);
        }
    }
    if (left.isEmpty())
        co_return removed;
    QString queued = QStringLiteral("queued for removal later");
    try {
        co_await m_journal->queueRemovals(left);
    } catch (const std::exception& e) {
        queued = QStringLiteral("not queued (%1)").arg(exceptionText(e));
    }
    qWarning().noquote() << QStringLiteral("[vault] %1 attachment(s) no entry references could not be deleted: %2")
                                .arg(left.size())
                                .arg(queued);
    co_return removed;
}

QCoro::Task<void> CryptoVaultRepository::readSection(QString sectionId)
{
    const QList<AssetDescriptor> listed = co_await m_transport->list(sectionDirectoryId(sectionId));
    QList<AssetDescriptor> stored;
    for (const AssetDescriptor& descriptor : listed)
        if (descriptor.type == u"FILE")
            stored.append(descriptor);
    // Keys that cannot open anything are the session's fault, not a record's.
    if (!stored.isEmpty() && !hasUsableSecretKeys(*m_keys))
        throw CryptoError(CryptoError::badInput);

    // Up to kReadsAtOnce entries are downloaded and opened at a time, their
    // outcomes taken in listing order: the cache, the skipped entries and a
    // failed download come out as reading one after the other gives them.
    // After a failure nothing more starts, and every read already started is
    // awaited before the failure goes on.
    std::deque<QCoro::Task<StoredEntryRead>> running;
    qsizetype started = 0;
    const auto startMore = [&] {
        while (started < stored.size() && running.size() < kReadsAtOnce) {
            running.push_back(readStored(stored[started], sectionId));
            ++started;
        }
    };
    startMore();
    QSet<QString> skipped;
    std::exception_ptr failure;
    for (qsizetype i = 0; !running.empty(); ++i) {
        std::optional<StoredEntryRead> read;
        try {
            StoredEntryRead done = co_await std::move(running.front());
            read.emplace(std::move(done));
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        running.pop_front();
        if (failure)
            continue;
        startMore();
        const AssetDescriptor& descriptor = stored[i];
        if (read->entry) {
            put(*read->entry);
            continue;
        }
        // One bad record hides only itself; its content is never written out.
        qWarning().noquote() << QStringLiteral("[vault] skipped stored entry %1 of section %2: %3")
                                    .arg(descriptor.id, sectionId, QLatin1String(read->unreadable));
        skipped.insert(descriptor.id);
        drop(descriptor.id);
    }
    if (failure)
        std::rethrow_exception(failure);
    m_skipped.insert(sectionId, skipped);
    m_hydrated.insert(sectionId);
}

QCoro::Task<void> CryptoVaultRepository::hydrateCatalogue()
{
    for (const QString& sectionId : catalogueSectionIds())
        co_await hydrateSection(sectionId);
}

// Once disposed, the session the repository read for is over: what it holds
// or is still reading is no longer given out, and a read that failed on the
// way (the transport has no token any more) is refused the same way.
void CryptoVaultRepository::refuseOnceDisposed() const
{
    if (disposed())
        throw VaultLockedException();
}

QCoro::Task<void> CryptoVaultRepository::whileOpen(std::function<QCoro::Task<void>()> work)
{
    refuseOnceDisposed();
    try {
        co_await work();
    } catch (...) {
        refuseOnceDisposed();
        throw;
    }
    refuseOnceDisposed();
}

QCoro::Task<SectionListing> CryptoVaultRepository::entriesForSection(QString sectionId)
{
    const auto keepAlive = shared_from_this();
    QCoro::Task<void> hydrating = whileOpen([this, sectionId] { return hydrateSection(sectionId); });
    co_await std::move(hydrating);
    SectionListing listing;
    for (const QString& id : std::as_const(m_order)) {
        const VaultEntry& entry = m_cache[id];
        if (entry.sectionId == sectionId)
            listing.entries.append(entry);
    }
    newestFirst(listing.entries);
    listing.skipped = skippedCount(sectionId);
    co_return listing;
}

QCoro::Task<std::optional<VaultEntry>> CryptoVaultRepository::lookUp(QString id)
{
    auto unreadable = [this](const QString& wanted) {
        for (const QSet<QString>& ids : std::as_const(m_skipped))
            if (ids.contains(wanted))
                return true;
        return false;
    };
    if (auto entry = cached(id))
        co_return entry;
    if (unreadable(id))
        throw VaultEntryUnreadableException(id);
    for (const QString& sectionId : catalogueSectionIds()) {
        co_await hydrateSection(sectionId);
        if (auto entry = cached(id))
            co_return entry;
        if (unreadable(id))
            throw VaultEntryUnreadableException(id);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<VaultEntry>> CryptoVaultRepository::entryById(QString id)
{
    const auto keepAlive = shared_from_this();
    refuseOnceDisposed();
    std::optional<VaultEntry> found;
    try {
        found = co_await lookUp(std::move(id));
    } catch (...) {
        refuseOnceDisposed();
        throw;
    }
    refuseOnceDisposed();
    co_return found;
}

QCoro::Task<SealedEntryVersion> CryptoVaultRepository::seal(VaultEntry entry)
{
    QByteArray payload = encodeEntryPayload(entry);
    const qsizetype size = payload.size();
    SealedPayload sealed = co_await m_crypto.sealItem(assetAad(entry.id), *m_keys, payload);
    wipeBytes(payload);
    SealedEntryVersion version;
    AssetDescriptor& descriptor = version.descriptor;
    descriptor.id = entry.id;
    descriptor.keyPub = hexWithPrefix(m_keys->x25519Pk);
    descriptor.owner = m_ownerId;
    descriptor.parent = sectionDirectoryId(entry.sectionId);
    descriptor.size = size;
    descriptor.key = std::move(sealed.wrappedKey);
    descriptor.restrictedPostDeath = entry.restrictedPostDeath;
    descriptor.destroyOnDeath = entry.destroyOnDeath;
    version.ciphertext = std::move(sealed.ciphertext);
    co_return version;
}

QCoro::Task<void> CryptoVaultRepository::store(SealedEntryVersion version)
{
    const std::int64_t uploadId = co_await m_transport->startUpload(version.descriptor);
    const QByteArray& body = version.ciphertext;
    qsizetype offset = 0;
    do {
        const qsizetype length = std::min(kEntryUploadPartBytes, body.size() - offset);
        co_await m_transport->uploadChunk(uploadId, body.mid(offset, length));
        offset += length;
    } while (offset < body.size());
    co_await m_transport->completeUpload(uploadId);
}

QCoro::Task<VaultEntry> CryptoVaultRepository::create(NewVaultEntry fresh)
{
    const auto keepAlive = shared_from_this();
    const LocalDateTime time = now();
    VaultEntry entry;
    entry.id = uuidV4(m_random(16));
    entry.sectionId = fresh.sectionId;
    entry.schemaSlug = fresh.schemaSlug;
    entry.title = fresh.title;
    entry.data = fresh.data;
    entry.attachments = fresh.attachments;
    entry.restrictedPostDeath = false;
    entry.destroyOnDeath = deriveDestroyOnDeath(fresh.sectionId, fresh.data);
    entry.createdAt = time;
    entry.updatedAt = time;
    SealedEntryVersion sealed = co_await seal(entry);
    co_await store(std::move(sealed));
    put(entry);
    m_changes.send();
    co_return entry;
}

QCoro::Task<VaultEntry> CryptoVaultRepository::update(QString id, QList<AttachmentRef> attachments, EntryData data,
                                                      QString title)
{
    const auto keepAlive = shared_from_this();
    const std::optional<VaultEntry> previous = co_await lookUp(id);
    if (!previous)
        throw VaultStateError(QStringLiteral("No entry with id ") + id);
    VaultEntry::Changes changes;
    changes.title = title;
    changes.data = data;
    changes.attachments = attachments;
    changes.destroyOnDeath = deriveDestroyOnDeath(previous->sectionId, data);
    changes.updatedAt = now();
    const VaultEntry next = previous->copyWith(changes);

    // Both versions are sealed, and kept in the journal, before anything
    // changes on the service.
    SealedEntryVersion sealedNext = co_await seal(next);
    SealedEntryVersion sealedPrevious = co_await seal(*previous);
    PendingReplacement replacement{id, std::move(sealedNext), std::move(sealedPrevious)};
    co_await m_journal->record(replacement);
    std::exception_ptr failure;
    try {
        co_await m_transport->remove(id);
        co_await store(replacement.next);
    } catch (...) {
        failure = std::current_exception();
    }
    bool written = !failure;
    if (failure) {
        // What the service holds decides: an answer lost on the way may hide a
        // write that went through; else the previous version is stored again.
        // Whatever cannot be done now, the journal finishes at the next unlock.
        replacement.keepPrevious = true;
        try {
            co_await m_journal->record(replacement);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("[vault] %1").arg(exceptionText(e));
        }
        try {
            written = co_await settleReplacement(replacement);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("[vault] entry %1 is stored again from the journal at the next unlock: %2")
                                        .arg(id, exceptionTypeName(e));
        }
        if (!written)
            std::rethrow_exception(failure);
    } else {
        try {
            co_await m_journal->settle(id);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("[vault] the journal record of entry %1 stays: %2")
                                        .arg(id, exceptionText(e));
        }
    }
    // The entry is written: from here on the save has succeeded. The cache
    // follows the service; the attachments it no longer references go, or are
    // queued when they cannot.
    put(next);
    m_changes.send();
    QSet<QString> kept;
    for (const AttachmentRef& ref : next.attachments)
        kept.insert(ref.id);
    QStringList dropped;
    for (const AttachmentRef& ref : previous->attachments)
        if (!kept.contains(ref.id))
            dropped.append(ref.id);
    if (!dropped.isEmpty())
        co_await removeUnreferenced(dropped);
    co_return next;
}

QCoro::Task<void> CryptoVaultRepository::remove(QString id)
{
    const auto keepAlive = shared_from_this();
    std::optional<VaultEntry> found;
    try {
        found = co_await lookUp(id);
    } catch (const VaultEntryUnreadableException&) {
        // An unreadable entry can still be deleted; its attachments are unknown.
    }
    try {
        co_await m_transport->remove(id);
    } catch (const AssetsTransportException& e) {
        // Gone already: a delete whose answer was lost on the way.
        if (e.statusCode() != 404)
            throw;
    }
    // The entry is gone from the service: the deletion has succeeded. The cache
    // follows; its attachments go, or are queued when they cannot.
    drop(id);
    for (QSet<QString>& ids : m_skipped)
        ids.remove(id);
    m_changes.send();
    if (found && !found->attachments.isEmpty()) {
        QStringList attachments;
        for (const AttachmentRef& ref : found->attachments)
            attachments.append(ref.id);
        co_await removeUnreferenced(attachments);
    }
}

QCoro::Task<QHash<QString, int>> CryptoVaultRepository::sectionCounts()
{
    const auto keepAlive = shared_from_this();
    QCoro::Task<void> hydrating = whileOpen([this] { return hydrateCatalogue(); });
    co_await std::move(hydrating);
    QHash<QString, int> counts;
    for (const VaultEntry& entry : std::as_const(m_cache))
        ++counts[entry.sectionId];
    co_return counts;
}

QCoro::Task<QList<VaultEntry>> CryptoVaultRepository::recentActivity()
{
    const auto keepAlive = shared_from_this();
    QCoro::Task<void> hydrating = whileOpen([this] { return hydrateCatalogue(); });
    co_await std::move(hydrating);
    // Only the six newest are copied: the others are ranked where they lie,
    // later updates first and equal times in the order the cache took them.
    std::vector<std::pair<const VaultEntry*, qsizetype>> ranked;
    ranked.reserve(std::size_t(m_order.size()));
    for (qsizetype i = 0; i < m_order.size(); ++i)
        ranked.emplace_back(&m_cache.constFind(m_order.at(i)).value(), i);
    const auto shown = ranked.begin() + std::min<std::ptrdiff_t>(6, std::ssize(ranked));
    std::partial_sort(ranked.begin(), shown, ranked.end(), [](const auto& a, const auto& b) {
        return a.first->updatedAt != b.first->updatedAt ? a.first->updatedAt > b.first->updatedAt
                                                        : a.second < b.second;
    });
    QList<VaultEntry> recent;
    for (auto it = ranked.begin(); it != shown; ++it)
        recent.append(*it->first);
    co_return recent;
}

} // namespace tav
