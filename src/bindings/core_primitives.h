#pragma once

// The core's primitives module: authenticated encryption, envelopes, key
// encapsulation, key wrapping and derivation. Every operation fails with
// CryptoError when the core refuses its input or the check fails.

#include "bindings/core_types.h"

#include <QByteArray>
#include <QCoroTask>

#include <cstdint>

namespace tav {
class CoreLib;
}

namespace tav::bindings::primitives {

// The plaintext of what aeadSeal gave for the same 32-byte key and aad.
QCoro::Task<QByteArray> aeadOpen(CoreLib& core, QByteArray key, QByteArray aad, QByteArray sealed);
// The 24-byte nonce drawn for this call, then the ciphertext and its tag.
QCoro::Task<QByteArray> aeadSeal(CoreLib& core, QByteArray key, QByteArray aad, QByteArray plaintext);
// A 32-byte key from a passphrase and a 16-byte salt. The caller owns the key
// and wipes it when done (wipeBytes).
QCoro::Task<QByteArray> argon2Id(CoreLib& core, QByteArray passphrase, QByteArray salt);
QCoro::Task<EnvelopeParts> envelopeParse(CoreLib& core, QByteArray envelope);
QCoro::Task<QByteArray> envelopeSerialize(CoreLib& core, std::uint8_t algorithm, QByteArray aad, QByteArray body);
// The shared secret of an ML-KEM-1024 ciphertext, for the 64-byte seed.
QCoro::Task<QByteArray> kemDecapsulate(CoreLib& core, QByteArray seed, QByteArray ciphertext);
QCoro::Task<Encapsulation> kemEncapsulate(CoreLib& core, QByteArray publicKey);
QCoro::Task<QByteArray> kemPublicKeyFromSeed(CoreLib& core, QByteArray seed);
// The key that wrapToRecipient wrapped to this recipient's keys.
QCoro::Task<QByteArray> unwrap(CoreLib& core, QByteArray x25519Sk, QByteArray mlkemSeed, QByteArray wrappedKey);
// A 32-byte key wrapped to a recipient's X25519 and ML-KEM public keys.
QCoro::Task<QByteArray> wrapToRecipient(CoreLib& core, QByteArray x25519Pk, QByteArray mlkemPk, QByteArray key);
QCoro::Task<QByteArray> x25519PublicKeyFromSeed(CoreLib& core, QByteArray x25519Sk);

} // namespace tav::bindings::primitives
