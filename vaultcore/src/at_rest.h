// Passphrase wrap at rest (FORMATS.md, "Wrapped master secret v1"): the
// payload sealed under an Argon2id key whose costs and salt are recorded in
// the header, which is also the AEAD's associated data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "primitives.h"
#include "secure_memory.h"

namespace vc::at_rest {

inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kHeaderBytes = 1 + 4 + 4 + 16 + 24;  // version, passes, KiB, salt, nonce

Bytes wrap(ByteView payload, ByteView passphrase, argon2id::Cost cost = argon2id::kCostV1);
// Raises badInput for a malformed record (or costs outside the accepted
// range), authFailed for a wrong passphrase or a changed byte.
Bytes unwrap(ByteView wrapped, ByteView passphrase);

}  // namespace vc::at_rest
