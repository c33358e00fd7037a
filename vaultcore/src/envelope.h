// The envelope (FORMATS.md, "Envelope v1"): a version, an algorithm number,
// a header (the associated data its body was sealed with) and the body.
#pragma once

#include <cstddef>
#include <cstdint>

#include "secure_memory.h"

namespace vc::envelope {

inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kFixedBytes = 1 + 1 + 4 + 4;

struct Parts {
  std::uint8_t version;
  std::uint8_t algorithm;
  Bytes aad;
  Bytes body;
};

Bytes serialize(std::uint8_t algorithm, ByteView aad, ByteView body);
// Raises badInput unless the bytes are exactly one envelope v1.
Parts parse(ByteView envelope);

}  // namespace vc::envelope
