/*
 * Forwards cryptographic calls to the api object of a bound CoreLib, one coroutine per operation.
 * Byte arrays arrive by value, so they live in the coroutine's frame and are moved on from there,
 * while core is held by reference and must outlive the task. No length or content is checked at
 * this level.
 */
#include "bindings/core_primitives.h"

#include "bindings/core_lib.h"

namespace tav::bindings::primitives {

QCoro::Task<QByteArray> aeadOpen(CoreLib& core, QByteArray key, QByteArray aad, QByteArray sealed)
{
    // Inside a coroutine, an exception thrown by core.api() itself also ends up in the task and is
    // seen when that is awaited.
    co_return co_await core.api().aeadOpen(std::move(key), std::move(aad), std::move(sealed));
}

QCoro::Task<QByteArray> aeadSeal(CoreLib& core, QByteArray key, QByteArray aad, QByteArray plaintext)
{
    co_return co_await core.api().aeadSeal(std::move(key), std::move(aad), std::move(plaintext));
}

QCoro::Task<QByteArray> argon2Id(CoreLib& core, QByteArray passphrase, QByteArray salt)
{
    co_return co_await core.api().argon2Id(std::move(passphrase), std::move(salt));
}

QCoro::Task<EnvelopeParts> envelopeParse(CoreLib& core, QByteArray envelope)
{
    co_return co_await core.api().envelopeParse(std::move(envelope));
}

// Takes no version, so a caller cannot choose the one that envelopeParse reports in EnvelopeParts.
QCoro::Task<QByteArray> envelopeSerialize(CoreLib& core, std::uint8_t algorithm, QByteArray aad, QByteArray body)
{
    co_return co_await core.api().envelopeSerialize(algorithm, std::move(aad), std::move(body));
}

QCoro::Task<QByteArray> kemDecapsulate(CoreLib& core, QByteArray seed, QByteArray ciphertext)
{
    co_return co_await core.api().kemDecapsulate(std::move(seed), std::move(ciphertext));
}

QCoro::Task<Encapsulation> kemEncapsulate(CoreLib& core, QByteArray publicKey)
{
    co_return co_await core.api().kemEncapsulate(std::move(publicKey));
}

QCoro::Task<QByteArray> kemPublicKeyFromSeed(CoreLib& core, QByteArray seed)
{
    co_return co_await core.api().kemPublicKeyFromSeed(std::move(seed));
}

// The three arrays share one type, so the compiler accepts them in a wrong order.
QCoro::Task<QByteArray> unwrap(CoreLib& core, QByteArray x25519Sk, QByteArray mlkemSeed, QByteArray wrappedKey)
{
    co_return co_await core.api().unwrap(std::move(x25519Sk), std::move(mlkemSeed), std::move(wrappedKey));
}

QCoro::Task<QByteArray> wrapToRecipient(CoreLib& core, QByteArray x25519Pk, QByteArray mlkemPk, QByteArray key)
{
    co_return co_await core.api().wrapToRecipient(std::move(x25519Pk), std::move(mlkemPk), std::move(key));
}

QCoro::Task<QByteArray> x25519PublicKeyFromSeed(CoreLib& core, QByteArray x25519Sk)
{
    co_return co_await core.api().x25519PublicKeyFromSeed(std::move(x25519Sk));
}

} // namespace tav::bindings::primitives
