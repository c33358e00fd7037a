/*
 * Encrypts a short key to a recipient and opens it again. Wrapping makes a throwaway X25519 key
 * pair, takes one shared secret from it and another from an ML-KEM encapsulation, hashes both with
 * the public values and a purpose label into a KEK, and seals the key under that. Unwrapping
 * rebuilds the same secrets and public values from the recipient's secret keys, so both directions
 * must feed derive_kek identical inputs.
 */
#include "wrap.h"

#include <cstring>
#include <string_view>

#include "errors.h"
#include "hash.h"
#include "mlkem.h"
#include "primitives.h"

namespace vc::wrap {
namespace {

constexpr std::size_t kEphOffset = 1;
constexpr std::size_t kCtOffset = kEphOffset + x25519::kKeyBytes;
// The body starts at 1 + 32 + 1568 = 1601 and holds the encrypted key and its tag, so a 32-byte
// key wraps to 1649 bytes.
constexpr std::size_t kBodyOffset = kCtOffset + mlkem1024::kCiphertextBytes;

std::string_view label(Purpose p, std::uint8_t version) {
  const bool v1 = version == kVersionV1;
  switch (p) {
    case Purpose::key: return v1 ? "testavia.wrap.v1.key" : "testavia.wrap.v2.key";
    case Purpose::itemKey: return v1 ? "testavia.wrap.v1.item-key" : "testavia.wrap.v2.item-key";
    case Purpose::streamKey: return v1 ? "testavia.wrap.v1.stream-key" : "testavia.wrap.v2.stream-key";
  }
  fail_bad_input("unknown wrap purpose");
}

// v2: KEK = SHA3-256(len(label) ‖ label ‖ ss_mlkem ‖ ss_x25519 ‖ eph_pk ‖ recipient_x25519_pk ‖
//                    SHA3-256(recipient_mlkem_pk) ‖ kem_ct)
// v1: the same without the ML-KEM public key's hash (`mlkem_pk_hash` null).
void derive_kek(std::uint8_t kek[32], Purpose purpose, std::uint8_t version, const std::uint8_t ss_kem[32],
                const std::uint8_t ss_x[32], const std::uint8_t eph_pk[32], const std::uint8_t recipient_pk[32],
                const std::uint8_t *mlkem_pk_hash, const std::uint8_t *kem_ct) {
  const std::string_view l = label(purpose, version);
  // The length in front marks where the label ends; "testavia.wrap.v2.key" is hashed after a byte
  // of 20.
  const auto len = static_cast<std::uint8_t>(l.size());
  const ByteView head[] = {ByteView(&len, 1), as_bytes(l), ByteView(ss_kem, 32), ByteView(ss_x, 32),
                           ByteView(eph_pk, 32), ByteView(recipient_pk, 32)};
  const ByteView ct(kem_ct, mlkem1024::kCiphertextBytes);
  if (mlkem_pk_hash != nullptr)
    hash::sha3_256({head[0], head[1], head[2], head[3], head[4], head[5], ByteView(mlkem_pk_hash, 32), ct}, kek);
  else
    hash::sha3_256({head[0], head[1], head[2], head[3], head[4], head[5], ct}, kek);
}

// Every KEK encrypts exactly one key, so a fixed nonce is safe.
constexpr std::uint8_t kZeroNonce[aead::kNonceBytes] = {};

}  // namespace

// The secrets of one wrap or unwrap, wiped on every way out.
struct KekSecrets {
  std::uint8_t eph_sk[32], ss_x[32], ss_kem[32], kek[32];
};

Bytes wrap_key(ByteView x25519_pk, ByteView mlkem_pk, ByteView key, Purpose purpose) {
  crypto_init();
  if (x25519_pk.size() != x25519::kKeyBytes) fail_bad_input("X25519 public key must be 32 bytes");
  if (mlkem_pk.size() != mlkem1024::kPublicKeyBytes)
    fail_bad_input("ML-KEM public key must be 1568 bytes");
  if (key.empty() || key.size() > 64) fail_bad_input("wrapped key length");

  Bytes out(kOverheadBytes + key.size());
  out[0] = kVersion;
  Wiped<KekSecrets> s;
  // A fresh ephemeral key for each wrap gives a fresh KEK, which the fixed nonce depends on.
  random_fill(s.value.eph_sk);
  x25519::public_key(s.value.eph_sk, out.data() + kEphOffset);
  x25519::shared_secret(s.value.eph_sk, x25519_pk.data(), s.value.ss_x);
  mlkem1024::encapsulate(mlkem_pk.data(), out.data() + kCtOffset, s.value.ss_kem);
  std::uint8_t mlkem_pk_hash[32];
  hash::sha3_256({mlkem_pk}, mlkem_pk_hash);
  derive_kek(s.value.kek, purpose, kVersion, s.value.ss_kem, s.value.ss_x, out.data() + kEphOffset,
             x25519_pk.data(), mlkem_pk_hash, out.data() + kCtOffset);
  // The version byte is authenticated as associated data, besides choosing the label.
  aead::seal_detached(MutableByteView(out.data() + kBodyOffset, key.size() + aead::kTagBytes), key,
                      ByteView(out.data(), 1), kZeroNonce, s.value.kek);
  return out;
}

Bytes unwrap_key(ByteView x25519_sk, ByteView mlkem_seed, ByteView wrapped, Purpose purpose) {
  crypto_init();
  if (x25519_sk.size() != x25519::kKeyBytes) fail_bad_input("X25519 secret key must be 32 bytes");
  if (mlkem_seed.size() != mlkem1024::kSeedBytes) fail_bad_input("ML-KEM seed must be 64 bytes");
  // Accepts 1618 to 1681 bytes, that is a key of 1 to 64, so the fixed offsets below stay inside
  // the input.
  if (wrapped.size() <= kOverheadBytes || wrapped.size() > kOverheadBytes + 64)
    fail_bad_input("wrapped key length");
  const std::uint8_t version = wrapped[0];
  if (version != kVersion && version != kVersionV1) fail_bad_input("unknown wrapped key version");

  std::uint8_t recipient_pk[32], mlkem_pk_hash[32];
  Wiped<KekSecrets> s;
  // The KEK covers the recipient's public keys but the caller passes secrets, so both are derived
  // again here.
  x25519::public_key(x25519_sk.data(), recipient_pk);
  x25519::shared_secret(x25519_sk.data(), wrapped.data() + kEphOffset, s.value.ss_x);
  // ML-KEM answers a wrong seed or altered ciphertext with a different secret, not an error; the
  // mismatch shows when the tag is checked.
  mlkem1024::decapsulate_with_seed(mlkem_seed.data(), wrapped.data() + kCtOffset, s.value.ss_kem, mlkem_pk_hash);
  derive_kek(s.value.kek, purpose, version, s.value.ss_kem, s.value.ss_x, wrapped.data() + kEphOffset,
             recipient_pk, version == kVersionV1 ? nullptr : mlkem_pk_hash, wrapped.data() + kCtOffset);
  Bytes key(wrapped.size() - kOverheadBytes);
  if (!aead::open_detached(key, wrapped.subspan(kBodyOffset), wrapped.first(1), kZeroNonce, s.value.kek))
    fail_auth("wrapped key does not open with these keys");
  return key;
}

}  // namespace vc::wrap
