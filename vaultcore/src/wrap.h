// Hybrid key wrap to a recipient's X25519 and ML-KEM-1024 public keys
// (FORMATS.md, "Wrapped key v2"; v1 is still read). Both shared secrets are
// bound into the key-encryption key, so the wrap holds as long as either KEM
// holds; so are both of the recipient's public keys (the ML-KEM one by its
// hash) and the whole KEM exchange.
#pragma once

#include <cstddef>
#include <cstdint>

#include "secure_memory.h"

namespace vc::wrap {

inline constexpr std::uint8_t kVersion = 2;    // written
inline constexpr std::uint8_t kVersionV1 = 1;  // still read
inline constexpr std::size_t kOverheadBytes = 1 + 32 + 1568 + 16;  // version, eph. pk, KEM ct, tag

// What the wrapped key is for; each purpose has its own KEK label, so a
// wrapped key of one kind never opens as another.
enum class Purpose : std::uint8_t { key = 1, itemKey = 2, streamKey = 3 };

Bytes wrap_key(ByteView x25519_pk, ByteView mlkem_pk, ByteView key, Purpose purpose);
// Opens versions 2 and 1. Raises badInput for malformed inputs (an unknown
// version included), authFailed when the keys do not match.
Bytes unwrap_key(ByteView x25519_sk, ByteView mlkem_seed, ByteView wrapped, Purpose purpose);

}  // namespace vc::wrap
