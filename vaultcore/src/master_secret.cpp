/*
 * Creates master secrets and converts them to and from a 35-byte payload. The factories all end in
 * the two-argument from_secret(), which checks the length and the parameter ranges before the
 * bytes go into guarded memory. generate() and the one-argument form derive the parameters from
 * the secret, while from_payload() takes them from the stored bytes.
 */
#include "master_secret.h"

#include "errors.h"
#include "hash.h"
#include "primitives.h"

namespace vc {

MasterSecret::MasterSecret(PhraseParams params) : params_(params) {}

PhraseParams MasterSecret::derived_params(ByteView secret) {
  static constexpr std::string_view kLabel = "testavia.slip39.identifier.v1";
  std::uint8_t h[2];
  hash::shake256({as_bytes(kLabel), secret}, MutableByteView(h, 2));
  PhraseParams p;
  // Dropping the lowest bit leaves 15 bits: h = AB CD gives 0xABCD >> 1 = 0x55E6.
  p.identifier = static_cast<std::uint16_t>(((h[0] << 8) | h[1]) >> 1);
  p.iteration_exponent = 1;
  p.extendable = false;
  return p;
}

std::shared_ptr<MasterSecret> MasterSecret::generate() {
  Bytes s(kBytes);
  random_fill(s);
  return from_secret(s);
}

std::shared_ptr<MasterSecret> MasterSecret::from_secret(ByteView secret) {
  if (secret.size() != kBytes) fail_bad_input("master secret must be 32 bytes");
  return from_secret(secret, derived_params(secret));
}

std::shared_ptr<MasterSecret> MasterSecret::from_secret(ByteView secret, PhraseParams params) {
  if (secret.size() != kBytes) fail_bad_input("master secret must be 32 bytes");
  if (params.identifier >= (1u << 15) || params.iteration_exponent > 15)
    fail_bad_input("phrase parameters out of range");
  auto ms = std::make_shared<MasterSecret>(params);
  ms->secret_.assign(secret);
  return ms;
}

Bytes MasterSecret::payload() const {
  Bytes out;
  out.reserve(kPayloadBytes);
  {
    auto r = read();
    append(out, r.bytes());
  }
  out.push_back(static_cast<std::uint8_t>(params_.identifier >> 8));
  out.push_back(static_cast<std::uint8_t>(params_.identifier));
  // Extendable with exponent 1 gives 0x11; the exponent fits the low four bits because
  // from_secret() refuses more than 15.
  out.push_back(static_cast<std::uint8_t>((params_.extendable ? 0x10 : 0) | params_.iteration_exponent));
  return out;
}

std::shared_ptr<MasterSecret> MasterSecret::from_payload(ByteView payload) {
  if (payload.size() != kPayloadBytes) fail_bad_input("master secret payload length");
  const std::uint8_t flags = payload[kBytes + 2];
  if ((flags & 0xE0) != 0) fail_bad_input("master secret payload flags");
  PhraseParams p;
  // This can yield a full 16-bit value; from_secret() below refuses one with the top bit set.
  p.identifier = static_cast<std::uint16_t>((payload[kBytes] << 8) | payload[kBytes + 1]);
  p.extendable = (flags & 0x10) != 0;
  p.iteration_exponent = flags & 0x0F;
  return from_secret(payload.first(kBytes), p);
}

}  // namespace vc
