#pragma once

#include "features/recipients/recipient.h"
#include "features/recipients/recipients_transport.h"
#include "session/owner_key_material.h"
#include "vaultdata/crypto/vault_crypto_service.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tav {

class Clock;

// The e-mail hash function: an address (trimmed or not) to the text the
// service keeps to find duplicates.
using EmailHasher = std::function<QCoro::Task<QString>(QString)>;
// recipientEmailHash, as a hash function.
EmailHasher sha256EmailHasher();

// The owner's recipients on the inheritor service. Each recipient's profile and
// address are sealed to the owner's own keys before they leave the device; the
// service sees only the sealed bytes and the address hash. Built for one
// unlocked session; always held by a std::shared_ptr (a running call keeps
// its repository).
//
// Nothing personal is logged: no profile, address, hash or sealed byte.
class RecipientsRepository : public std::enable_shared_from_this<RecipientsRepository> {
public:
    static constexpr int pageSize = 200;
    // The pages a listing reads at most (20,000 designations, far beyond any
    // owner's): an answer that would take more fails the listing.
    static constexpr int defaultMaxListPages = 100;

    RecipientsRepository(EmailHasher hasher, OwnerKeys keys, QString ownerId, std::shared_ptr<RecipientsTransport> transport,
                         VaultCryptoService crypto, const Clock& clock, int maxListPages = defaultMaxListPages);

    // Every designation, opened one after the other, in the service's order;
    // a record that does not open becomes its placeholder, and so does every
    // record of a profile or a sealed address that another record of the
    // listing carries too (a copy: two designations are never sealed alike),
    // so that no recipient shows twice. Pages of 200 as RecipientPages reads
    // them, failing as it does. On success the sealed profiles
    // become the cache that resendInvite reads; when two lists overlap, the
    // cache is the one of the call started last among those that completed.
    // A failed list leaves the cache as it was.
    QCoro::Task<QList<Recipient>> list();
    // Seals the trimmed address, then the profile bound to it (version 2),
    // and adds the designation,
    // after refusing an address the owner already designated
    // (DuplicateRecipientException). An address that is empty once trimmed is
    // never a duplicate: no check is made. The cache is not changed.
    QCoro::Task<AddRecipientResult> add(RecipientProfile profile);
    // An edit: the service has no update, so the profile is added as a new
    // designation and then `oldId` is revoked. The duplicate check passes over
    // `oldId`, so an edit may keep its address. A failed addition revokes
    // nothing and fails as add does; an answered id equal to `oldId` revokes
    // nothing; a revoke answered "not found" counts as done. Any other failure
    // of the revoke throws RecipientReplacePartialException: the new
    // designation stands beside the old one, and nothing is lost.
    QCoro::Task<AddRecipientResult> replace(std::int64_t oldId, RecipientProfile profile);
    QCoro::Task<void> revoke(std::int64_t id);
    // A new invitation with the profile cached by the last list; an id that
    // list did not give fails with RecipientNotFoundException, sending nothing.
    QCoro::Task<void> resendInvite(std::int64_t id);

private:
    static QCoro::Task<QList<Recipient>> listing(std::shared_ptr<RecipientsRepository> self);
    static QCoro::Task<AddRecipientResult> adding(std::shared_ptr<RecipientsRepository> self, RecipientProfile profile,
                                                  std::optional<std::int64_t> replacing);
    static QCoro::Task<AddRecipientResult> replacing(std::shared_ptr<RecipientsRepository> self, std::int64_t oldId,
                                                     RecipientProfile profile);
    static QCoro::Task<bool> hasDesignationFor(std::shared_ptr<RecipientsRepository> self, QString emailHash,
                                               std::optional<std::int64_t> except);
    QCoro::Task<Recipient> decrypt(RecipientRecord record) const;
    QByteArray ownerKey() const;
    QCoro::Task<SealedPii> seal(QByteArray aad, QByteArray plaintext) const;
    // Turns into placeholders the opened records whose sealed profile or
    // sealed address another opened record of the listing carries too.
    static void hideCopies(QList<Recipient>& recipients, const QList<RecipientRecord>& records);

    EmailHasher m_hasher;
    OwnerKeys m_keys;
    QString m_ownerId;
    std::shared_ptr<RecipientsTransport> m_transport;
    VaultCryptoService m_crypto;
    const Clock& m_clock;
    int m_maxListPages;
    QHash<std::int64_t, QByteArray> m_cache; // designation id to sealed profile
    std::uint64_t m_listsStarted = 0;
    std::uint64_t m_cacheFrom = 0; // the list call the cache came from
};

} // namespace tav
