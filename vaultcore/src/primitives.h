// Thin, size-checked wrappers over libsodium: random bytes, XChaCha20-Poly1305,
// X25519, Ed25519 and Argon2id. Wrong sizes raise CryptoError.badInput, a
// failed authentication CryptoError.authFailed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "secure_memory.h"

namespace vc {

void random_fill(MutableByteView out);

namespace aead {
inline constexpr std::size_t kKeyBytes = 32;
inline constexpr std::size_t kNonceBytes = 24;
inline constexpr std::size_t kTagBytes = 16;

// Detached XChaCha20-Poly1305: `out` holds pt.size() bytes of ciphertext
// followed by the 16-byte tag (out.size() == pt.size() + 16). `out` may
// alias `pt` exactly (in-place).
void seal_detached(MutableByteView out, ByteView pt, ByteView aad, const std::uint8_t *nonce,
                   const std::uint8_t *key);
// Inverse of seal_detached: `out` holds in.size() - 16 bytes; returns false
// when the tag does not verify (then `out` is zeroed).
bool open_detached(MutableByteView out, ByteView in, ByteView aad, const std::uint8_t *nonce,
                   const std::uint8_t *key);

// The primitive format: nonce(24) ‖ ciphertext ‖ tag(16), fresh random nonce.
Bytes seal(ByteView key, ByteView aad, ByteView pt);
Bytes open(ByteView key, ByteView aad, ByteView sealed);
}  // namespace aead

namespace x25519 {
inline constexpr std::size_t kKeyBytes = 32;
void public_key(const std::uint8_t sk[32], std::uint8_t pk[32]);
// Raises badInput when the peer key gives the all-zero shared secret.
void shared_secret(const std::uint8_t sk[32], const std::uint8_t pk[32], std::uint8_t out[32]);
}  // namespace x25519

namespace ed25519 {
inline constexpr std::size_t kSeedBytes = 32;
inline constexpr std::size_t kPublicKeyBytes = 32;
inline constexpr std::size_t kSecretKeyBytes = 64;
inline constexpr std::size_t kSignatureBytes = 64;
void keypair_from_seed(const std::uint8_t seed[32], std::uint8_t pk[32], std::uint8_t sk[64]);
void sign(const std::uint8_t sk[64], ByteView message, std::uint8_t sig[64]);
bool verify(const std::uint8_t pk[32], ByteView message, const std::uint8_t sig[64]);
}  // namespace ed25519

namespace argon2id {
inline constexpr std::size_t kSaltBytes = 16;

struct Cost {
  std::uint32_t passes;    // opslimit
  std::uint32_t memoryKiB;  // memlimit / 1024
  bool operator==(const Cost &) const = default;
};

// Version 1 cost profile of every passphrase key derivation of the core
// (at rest, export key): 3 passes over 64 MiB. A fuzzing build lowers it so
// that random inputs stay fast; no other build does.
#ifdef VAULTCORE_FUZZING
inline constexpr Cost kCostV1{1, 8};
#else
inline constexpr Cost kCostV1{3, 64 * 1024};
#endif
// What a stored record may ask for when it is opened.
inline constexpr Cost kMinCost{1, 8};
#ifdef VAULTCORE_FUZZING
inline constexpr Cost kMaxCost{2, 64};
#else
inline constexpr Cost kMaxCost{16, 1024 * 1024};
#endif

// Derives out.size() bytes (16 to 64) from the passphrase and a 16-byte salt.
void derive(MutableByteView out, ByteView passphrase, ByteView salt, Cost cost);
}  // namespace argon2id

}  // namespace vc
