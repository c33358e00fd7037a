/*
 * Wraps libsodium calls behind size checks and turns failures into the core's own errors. seal
 * lays out nonce, ciphertext and tag in one buffer and leaves the cipher work to seal_detached;
 * open checks the lengths, splits that layout again and goes through open_detached. The detached
 * pair does not call crypto_init itself, so it must have run before them, as it has when seal or
 * open is the caller.
 */
#include "primitives.h"

#include <sodium.h>

#include <new>
#include <stdexcept>

#include "errors.h"

namespace vc {

void random_fill(MutableByteView out) {
  crypto_init();
  if (!out.empty()) randombytes_buf(out.data(), out.size());
}

namespace aead {

// nonce and key are bare pointers whose lengths cannot be checked here: the caller must supply 24
// and 32 bytes.
void seal_detached(MutableByteView out, ByteView pt, ByteView aad, const std::uint8_t *nonce,
                   const std::uint8_t *key) {
  if (out.size() != pt.size() + kTagBytes) fail_bad_input("aead output size");
  crypto_aead_xchacha20poly1305_ietf_encrypt_detached(out.data(), out.data() + pt.size(), nullptr,
                                                      pt.data(), pt.size(), aad.data(), aad.size(),
                                                      nullptr, nonce, key);
}

bool open_detached(MutableByteView out, ByteView in, ByteView aad, const std::uint8_t *nonce,
                   const std::uint8_t *key) {
  if (in.size() < kTagBytes || out.size() != in.size() - kTagBytes)
    fail_bad_input("aead input size");
  // The tag is the last 16 bytes: a 21-byte input has n = 5, and its tag starts at in.data() + 5.
  const std::size_t n = in.size() - kTagBytes;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt_detached(out.data(), nullptr, in.data(), n,
                                                          in.data() + n, aad.data(), aad.size(),
                                                          nonce, key) != 0) {
    secure_zero(out.data(), out.size());
    return false;
  }
  return true;
}

Bytes seal(ByteView key, ByteView aad, ByteView pt) {
  crypto_init();
  if (key.size() != kKeyBytes) fail_bad_input("aead key must be 32 bytes");
  Bytes out(kNonceBytes + pt.size() + kTagBytes);
  // The nonce must be new for each message under a key, since a repeat would reveal relations
  // between plaintexts; 24 random bytes make a repeat negligible.
  random_fill(MutableByteView(out.data(), kNonceBytes));
  seal_detached(MutableByteView(out.data() + kNonceBytes, pt.size() + kTagBytes), pt, aad,
                out.data(), key.data());
  return out;
}

Bytes open(ByteView key, ByteView aad, ByteView sealed) {
  crypto_init();
  if (key.size() != kKeyBytes) fail_bad_input("aead key must be 32 bytes");
  // Checked before the subtraction below, which would wrap around for shorter input. Exactly 40
  // bytes is valid and opens to an empty result.
  if (sealed.size() < kNonceBytes + kTagBytes) fail_bad_input("sealed bytes too short");
  Bytes out(sealed.size() - kNonceBytes - kTagBytes);
  if (!open_detached(out, sealed.subspan(kNonceBytes), aad, sealed.data(), key.data()))
    fail_auth("aead tag does not verify");
  return out;
}

}  // namespace aead

namespace x25519 {

void public_key(const std::uint8_t sk[32], std::uint8_t pk[32]) {
  crypto_init();
  if (crypto_scalarmult_curve25519_base(pk, sk) != 0) fail_bad_input("x25519 secret key");
}

void shared_secret(const std::uint8_t sk[32], const std::uint8_t pk[32], std::uint8_t out[32]) {
  crypto_init();
  if (crypto_scalarmult_curve25519(out, sk, pk) != 0) fail_bad_input("x25519 low-order point");
}

}  // namespace x25519

namespace ed25519 {

// sk receives the seed followed by the public key, which is why it is 64 bytes and sign needs no
// separate public key.
void keypair_from_seed(const std::uint8_t seed[32], std::uint8_t pk[32], std::uint8_t sk[64]) {
  crypto_init();
  crypto_sign_ed25519_seed_keypair(pk, sk, seed);
}

void sign(const std::uint8_t sk[64], ByteView message, std::uint8_t sig[64]) {
  crypto_init();
  crypto_sign_ed25519_detached(sig, nullptr, message.data(), message.size(), sk);
}

bool verify(const std::uint8_t pk[32], ByteView message, const std::uint8_t sig[64]) {
  crypto_init();
  return crypto_sign_ed25519_verify_detached(sig, message.data(), message.size(), pk) == 0;
}

}  // namespace ed25519

namespace argon2id {

void derive(MutableByteView out, ByteView passphrase, ByteView salt, Cost cost) {
  crypto_init();
  if (salt.size() != kSaltBytes) fail_bad_input("argon2id salt must be 16 bytes");
  if (out.size() < 16 || out.size() > 64) fail_bad_input("argon2id output length");
  if (cost.passes < kMinCost.passes || cost.passes > kMaxCost.passes ||
      cost.memoryKiB < kMinCost.memoryKiB || cost.memoryKiB > kMaxCost.memoryKiB)
    fail_bad_input("argon2id cost out of range");
  // An empty view may hold a null pointer, so an empty passphrase is passed as a valid address
  // with length 0.
  static const char empty = 0;
  const char *pw = passphrase.empty() ? &empty : reinterpret_cast<const char *>(passphrase.data());
  if (crypto_pwhash(out.data(), out.size(), pw, passphrase.size(), salt.data(), cost.passes,
                    static_cast<std::size_t>(cost.memoryKiB) * 1024u,
                    crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::bad_alloc();  // libsodium fails here only when it cannot allocate
}

}  // namespace argon2id

}  // namespace vc
