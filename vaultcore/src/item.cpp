/*
 * Encrypts a plaintext under a fresh random key and wraps that key to a recipient's X25519 and
 * ML-KEM public keys; open() reverses both steps with the matching secrets. Both sides build the
 * associated data the same way, so open() needs the aad that was given to seal().
 */
#include "item.h"

#include "errors.h"
#include "primitives.h"
#include "wrap.h"

namespace vc::item {
namespace {

// The AEAD's associated data: the version byte, then the caller's aad.
Bytes item_aad(ByteView aad) {
  Bytes a;
  a.reserve(1 + aad.size());
  a.push_back(kVersion);
  append(a, aad);
  return a;
}

}  // namespace

SealedItem seal(ByteView x25519_pk, ByteView mlkem_pk, ByteView aad, ByteView plaintext) {
  Bytes key(aead::kKeyBytes);
  random_fill(key);
  SealedItem out;
  out.wrapped_key = wrap::wrap_key(x25519_pk, mlkem_pk, key, wrap::Purpose::itemKey);
  // The layout is version (1), nonce (24), then the encrypted text with its tag (16), so 100
  // plaintext bytes make 141.
  out.ciphertext.resize(kCiphertextOverhead + plaintext.size());
  out.ciphertext[0] = kVersion;
  random_fill(MutableByteView(out.ciphertext.data() + 1, aead::kNonceBytes));
  aead::seal_detached(
      MutableByteView(out.ciphertext.data() + 1 + aead::kNonceBytes, plaintext.size() + aead::kTagBytes),
      plaintext, item_aad(aad), out.ciphertext.data() + 1, key.data());
  return out;
}

Bytes open(ByteView x25519_sk, ByteView mlkem_seed, ByteView wrapped_key, ByteView aad,
           ByteView ciphertext) {
  // Must come first, or the subtraction that sizes the plaintext below could wrap; exactly 41
  // bytes means an empty plaintext.
  if (ciphertext.size() < kCiphertextOverhead) fail_bad_input("sealed item too short");
  if (ciphertext[0] != kVersion) fail_bad_input("unknown sealed item version");
  const Bytes key = wrap::unwrap_key(x25519_sk, mlkem_seed, wrapped_key, wrap::Purpose::itemKey);
  if (key.size() != aead::kKeyBytes) fail_bad_input("item key length");
  Bytes plaintext(ciphertext.size() - kCiphertextOverhead);
  if (!aead::open_detached(plaintext, ciphertext.subspan(1 + aead::kNonceBytes), item_aad(aad),
                           ciphertext.data() + 1, key.data()))
    fail_auth("sealed item does not open");
  return plaintext;
}

}  // namespace vc::item
