/*
 * Packs an algorithm number, associated data and a body into one byte string, each part behind a
 * four-byte big-endian length, and splits such a string again.
 */
#include "envelope.h"

#include <limits>

#include "errors.h"

namespace vc::envelope {
namespace {

void put_u32be(Bytes &out, std::size_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::size_t get_u32be(const std::uint8_t *p) {
  return (static_cast<std::size_t>(p[0]) << 24) | (static_cast<std::size_t>(p[1]) << 16) |
         (static_cast<std::size_t>(p[2]) << 8) | p[3];
}

}  // namespace

Bytes serialize(std::uint8_t algorithm, ByteView aad, ByteView body) {
  constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
  // A larger size would lose its high bits in the four-byte length field.
  if (aad.size() > kMax || body.size() > kMax) fail_bad_input("envelope part too large");
  Bytes out;
  out.reserve(kFixedBytes + aad.size() + body.size());
  out.push_back(kVersion);
  out.push_back(algorithm);
  put_u32be(out, aad.size());
  append(out, aad);
  put_u32be(out, body.size());
  append(out, body);
  return out;
}

Parts parse(ByteView e) {
  if (e.size() < kFixedBytes) fail_bad_input("envelope too short");
  if (e[0] != kVersion) fail_bad_input("unknown envelope version");
  const std::size_t aad_len = get_u32be(e.data() + 2);
  // The minimum-size check keeps this subtraction from wrapping, and this check keeps the read of
  // the body length inside the input. With 15 bytes and aad_len 2, 2 <= 5 passes, body_at is 12
  // and body_len must be exactly 3.
  if (aad_len > e.size() - kFixedBytes) fail_bad_input("envelope header runs past the end");
  const std::size_t body_at = 6 + aad_len + 4;
  const std::size_t body_len = get_u32be(e.data() + 6 + aad_len);
  if (body_len != e.size() - body_at) fail_bad_input("envelope body length mismatch");
  Parts p{e[0], e[1], to_bytes(e.subspan(6, aad_len)), to_bytes(e.subspan(body_at))};
  return p;
}

}  // namespace vc::envelope
