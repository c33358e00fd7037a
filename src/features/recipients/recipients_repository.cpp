/*
 * Seals recipients' profiles and addresses, sends them through the transport and opens what a
 * listing brings back. Listing, adding and replacing hand a shared_ptr of the repository to static
 * coroutines, whose frames keep it alive until they finish. Adding reads the pages for an equal
 * address hash, then makes two seals, the second bound to the bytes of the first; opening rebuilds
 * that binding. A completed listing also fills the cache of sealed profiles that a repeated
 * invitation needs.
 */
#include "features/recipients/recipients_repository.h"

#include "core/clock.h"
#include "session/pii_envelope.h"

namespace tav {

namespace {

QCoro::Task<QString> hashOf(QString email) { co_return recipientEmailHash(email); }

} // namespace

EmailHasher sha256EmailHasher() { return hashOf; }

RecipientsRepository::RecipientsRepository(EmailHasher hasher, OwnerKeys keys, QString ownerId,
                                           std::shared_ptr<RecipientsTransport> transport, VaultCryptoService crypto,
                                           const Clock& clock, int maxListPages)
    : m_hasher(std::move(hasher)), m_keys(std::move(keys)), m_ownerId(std::move(ownerId)),
      m_transport(std::move(transport)), m_crypto(crypto), m_clock(clock), m_maxListPages(maxListPages)
{
}

QByteArray RecipientsRepository::ownerKey() const { return recipientsUnhex(m_ownerId); }

QCoro::Task<QList<Recipient>> RecipientsRepository::list() { return listing(shared_from_this()); }

QCoro::Task<QList<Recipient>> RecipientsRepository::listing(std::shared_ptr<RecipientsRepository> self)
{
    // Numbered before the first await, so the numbers follow the order of the calls. If list 2
    // completes first, it sets m_cacheFrom to 2; list 1, ending later, finds 1 > 2 false and its
    // cache is dropped, though its caller still gets the recipients.
    const std::uint64_t call = ++self->m_listsStarted;
    RecipientPages pages(*self->m_transport, self->m_ownerId, pageSize, self->m_maxListPages);
    QCoro::Task<QList<RecipientRecord>> reading = pages.rest();
    const QList<RecipientRecord> records = co_await std::move(reading);
    // Built aside: a failure, or a newer list that completed first, leaves
    // the cache as it is.
    QHash<std::int64_t, QByteArray> cache;
    QList<Recipient> recipients;
    for (const RecipientRecord& record : records) {
        // Cached whether or not it opens, since resendInvite passes on the sealed bytes. Each
        // record adds exactly one recipient, placeholder or not, which keeps both lists aligned by
        // index for hideCopies.
        cache.insert(record.id, record.piiData);
        Recipient opened = co_await self->decrypt(record);
        recipients.append(std::move(opened));
    }
    hideCopies(recipients, records);
    if (call > self->m_cacheFrom) {
        self->m_cache = std::move(cache);
        self->m_cacheFrom = call;
    }
    co_return recipients;
}

QCoro::Task<Recipient> RecipientsRepository::decrypt(RecipientRecord record) const
{
    const RecipientStatus status = recipientStatusOf(record.inheritorId.has_value());
    try {
        const SealedRecipientProfile sealed = decodeRecipientProfile(record.piiData);
        // The version selects how the additional data is built. It must come out byte for byte as
        // it was at sealing, or openItem fails and the record becomes a placeholder.
        const QByteArray aad = recipientProfileAadOf(sealed.version, ownerKey(), record.sealedEmail);
        const QByteArray plain =
            co_await m_crypto.openItem(aad, sealed.sealed.ciphertext, *m_keys, sealed.sealed.wrappedKey);
        co_return Recipient::fromEnvelopeJson(plain, record.id, status);
    } catch (const std::exception&) {
        // Whatever does not open (another owner's seal, another designation's
        // profile, a damaged envelope, empty secret keys, a profile of another
        // form) stands as the placeholder.
    }
    co_return Recipient::placeholder(record.id, status);
}

QCoro::Task<SealedPii> RecipientsRepository::seal(QByteArray aad, QByteArray plaintext) const
{
    const SealedPayload sealed = co_await m_crypto.sealItem(std::move(aad), *m_keys, std::move(plaintext));
    co_return SealedPii{sealed.wrappedKey, sealed.ciphertext};
}

void RecipientsRepository::hideCopies(QList<Recipient>& recipients, const QList<RecipientRecord>& records)
{
    // Counting is finished before anything is replaced, and a copy and its original both go, as
    // nothing here tells them apart. With sealed profiles A, B, A the counts are 2 for A and 1 for
    // B, so the first and third become placeholders. The prefixes "p" and "e" keep profile bytes
    // and address bytes from being counted together.
    QHash<QByteArray, int> seen;
    for (qsizetype i = 0; i < records.size(); ++i) {
        // A record that did not open is not counted, so it cannot hide an opened one with the same
        // bytes.
        if (!recipients[i].decrypted)
            continue;
        ++seen[QByteArrayLiteral("p") + records[i].piiData];
        if (!records[i].sealedEmail.isEmpty())
            ++seen[QByteArrayLiteral("e") + records[i].sealedEmail];
    }
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!recipients[i].decrypted)
            continue;
        if (seen.value(QByteArrayLiteral("p") + records[i].piiData) > 1
            || (!records[i].sealedEmail.isEmpty() && seen.value(QByteArrayLiteral("e") + records[i].sealedEmail) > 1))
            recipients[i] = Recipient::placeholder(recipients[i].id, recipients[i].status);
    }
}

QCoro::Task<AddRecipientResult> RecipientsRepository::add(RecipientProfile profile)
{
    return adding(shared_from_this(), std::move(profile), std::nullopt);
}

QCoro::Task<AddRecipientResult> RecipientsRepository::replace(std::int64_t oldId, RecipientProfile profile)
{
    return replacing(shared_from_this(), oldId, std::move(profile));
}

QCoro::Task<AddRecipientResult> RecipientsRepository::replacing(std::shared_ptr<RecipientsRepository> self,
                                                                std::int64_t oldId, RecipientProfile profile)
{
    // Added first: when the addition fails, the old designation is untouched.
    QCoro::Task<AddRecipientResult> addition = adding(self, std::move(profile), oldId);
    const AddRecipientResult added = co_await std::move(addition);
    // The answer named the old designation itself, so deleting it would remove the one the edit
    // now rests on.
    if (added.id == oldId)
        co_return added;
    QString failure;
    try {
        QCoro::Task<void> removal = self->m_transport->deleteInheritor(oldId);
        co_await std::move(removal);
    } catch (const RecipientNotFoundException&) {
        // Already gone: what the edit wanted.
    } catch (const std::exception& e) {
        failure = exceptionText(e);
    }
    if (!failure.isEmpty())
        throw RecipientReplacePartialException(added.id, failure);
    co_return added;
}

QCoro::Task<AddRecipientResult> RecipientsRepository::adding(std::shared_ptr<RecipientsRepository> self,
                                                             RecipientProfile profile,
                                                             std::optional<std::int64_t> replacing)
{
    // Trimmed once; this one text is hashed, sealed and passed to the profile's JSON, so the three
    // agree.
    const QString email = profile.email.trimmed();
    // Awaited values are named first: GCC 12 may destroy a temporary of a
    // co_await expression twice.
    QCoro::Task<QString> hashing = self->m_hasher(email);
    const QString hash = co_await std::move(hashing);
    // Every recipient without an address has the empty hash: they are not
    // duplicates of one another.
    if (!hash.isEmpty()) {
        const bool duplicate = co_await hasDesignationFor(self, hash, replacing);
        if (duplicate)
            throw DuplicateRecipientException();
    }
    const QByteArray key = self->ownerKey();
    const QDate today = QDateTime::fromMSecsSinceEpoch(self->m_clock.nowMs(), Qt::LocalTime).date();
    // The address first: the profile is bound to its sealed bytes.
    const QByteArray emailAad = recipientEmailAad(key);
    const QByteArray emailBytes = email.toUtf8();
    const SealedPii emailSeal = co_await self->seal(emailAad, emailBytes);
    const QByteArray sealedEmail = encodePiiEnvelope(emailSeal);
    // These encoded bytes are both the binding and what is sent. Sealing the address anew for the
    // request could give other bytes, and the profile would no longer open in decrypt.
    const QByteArray profileAad = recipientProfileAad(key, sealedEmail);
    const QByteArray profileJson = profile.toEnvelopeJson(email, today);
    const SealedPii profileSeal = co_await self->seal(profileAad, profileJson);
    const QByteArray sealedProfile = encodeRecipientProfile(profileSeal);
    co_return co_await self->m_transport->addInheritor(sealedEmail, hash, sealedProfile, self->m_ownerId);
}

QCoro::Task<bool> RecipientsRepository::hasDesignationFor(std::shared_ptr<RecipientsRepository> self, QString emailHash,
                                                          std::optional<std::int64_t> except)
{
    RecipientPages pages(*self->m_transport, self->m_ownerId, pageSize, self->m_maxListPages);
    for (;;) {
        QCoro::Task<std::optional<QList<RecipientRecord>>> reading = pages.next();
        const std::optional<QList<RecipientRecord>> page = co_await std::move(reading);
        if (!page)
            co_return false;
        for (const RecipientRecord& record : *page) {
            // An empty `except` differs from every id, so add passes over nothing. With `except`
            // 7, record 7 may carry the hash, but record 9 with the same hash is a duplicate.
            if (record.emailHash == emailHash && record.id != except)
                co_return true;
        }
    }
}

QCoro::Task<void> RecipientsRepository::revoke(std::int64_t id)
{
    // The frame takes its own hold on the transport and does not touch the repository after the
    // await, so the repository may go away meanwhile.
    const std::shared_ptr<RecipientsTransport> transport = m_transport;
    co_await transport->deleteInheritor(id);
}

QCoro::Task<void> RecipientsRepository::resendInvite(std::int64_t id)
{
    const auto cached = m_cache.constFind(id);
    if (cached == m_cache.constEnd())
        throw RecipientNotFoundException(id);
    // Copied before the await, because a listing that completes meanwhile replaces m_cache and the
    // iterator would dangle. A designation just added is not in the cache until a listing brings
    // it.
    const QByteArray sealedProfile = *cached;
    const std::shared_ptr<RecipientsTransport> transport = m_transport;
    co_await transport->invite(sealedProfile, id);
}

} // namespace tav
