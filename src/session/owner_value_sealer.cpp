/*
 * Seals and opens one owner's values through two core functions given at construction. Sealing
 * uses the public keys and packs the wrapped key and ciphertext into one envelope; opening unpacks
 * it and uses the secret keys. Both directions must build the same associated data, the caller's
 * bytes followed by the owner's signing key, or a sealed value no longer opens. The session-based
 * factory takes the keys and the signing key from the unlocked session.
 */
#include "session/owner_value_sealer.h"

#include "bindings/core_lib.h"
#include "core/scope_registry.h"
#include "session/pii_envelope.h"
#include "session/session_scope.h"

namespace tav {

namespace {

class OwnerValueSealer final : public ValueSealer {
public:
    OwnerValueSealer(bindings::vault::SealItemFn seal, bindings::vault::OpenItemFn open, OwnerKeys keys,
                     QByteArray ownerKey)
        : m_seal(std::move(seal)), m_open(std::move(open)), m_keys(std::move(keys)), m_ownerKey(std::move(ownerKey))
    {
    }

    QString kind() const override { return QStringLiteral("owner"); }
    QCoro::Task<QByteArray> seal(QByteArray aad, QByteArray plaintext) override
    {
        // The tav:: qualifier is needed because the parameter aad hides the function of that name.
        const SealedItem item = co_await m_seal(m_keys->x25519Pk, m_keys->mlkemPk, tav::aad(aad, m_ownerKey),
                                                std::move(plaintext));
        co_return encodePiiEnvelope(SealedPii{item.wrappedKey, item.ciphertext});
    }
    QCoro::Task<QByteArray> open(QByteArray aad, QByteArray sealed) override
    {
        // Malformed bytes throw FormatException here, before the core is called.
        const SealedPii envelope = decodePiiEnvelope(sealed);
        co_return co_await m_open(m_keys->x25519Sk(), m_keys->mlkemSk(), envelope.wrappedKey, tav::aad(aad, m_ownerKey),
                                  envelope.ciphertext);
    }

private:
    bindings::vault::SealItemFn m_seal;
    bindings::vault::OpenItemFn m_open;
    // Shared with the session, so the secret keys stay in memory for as long as a sealer holds
    // them, even after the session lets go.
    OwnerKeys m_keys;
    QByteArray m_ownerKey;
};

} // namespace

std::shared_ptr<ValueSealer> makeOwnerValueSealer(bindings::vault::SealItemFn seal, bindings::vault::OpenItemFn open,
                                                  OwnerKeys keys, QByteArray ownerSigningKey)
{
    return std::make_shared<OwnerValueSealer>(std::move(seal), std::move(open), std::move(keys),
                                              std::move(ownerSigningKey));
}

std::shared_ptr<ValueSealer> ownerValueSealer(ScopeRegistry& scope)
{
    const VaultSessionUnlocked* open = scope.get<SessionScope>().session().unlocked();
    // An unlocked session may still carry no keys, so callers must handle null in that case as
    // well.
    if (!open || !open->keys)
        return nullptr;
    CoreLib& core = scope.get<CoreLib>();
    // The user id is the hexadecimal of the owner's signing key.
    return makeOwnerValueSealer(bindings::vault::sealItemFn(core), bindings::vault::openItemFn(core), open->keys,
                                QByteArray::fromHex(open->userId.toLatin1()));
}

} // namespace tav
