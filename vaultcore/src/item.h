// Sealed items (FORMATS.md, "Sealed item v1"): a fresh 32-byte item key
// wrapped to the recipient, and the plaintext sealed under that key with the
// caller's associated data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "secure_memory.h"

namespace vc::item {

inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kCiphertextOverhead = 1 + 24 + 16;

struct SealedItem {
  Bytes wrapped_key;
  Bytes ciphertext;
};

SealedItem seal(ByteView x25519_pk, ByteView mlkem_pk, ByteView aad, ByteView plaintext);
Bytes open(ByteView x25519_sk, ByteView mlkem_seed, ByteView wrapped_key, ByteView aad,
           ByteView ciphertext);

}  // namespace vc::item
