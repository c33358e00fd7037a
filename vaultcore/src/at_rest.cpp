/*
 * Seals a payload under a key derived from a passphrase and opens it again. wrap writes the costs,
 * salt and nonce into a plain header and puts ciphertext and tag behind it; unwrap reads them back
 * from there, so a record needs nothing but its passphrase to be opened.
 */
#include "at_rest.h"

#include "errors.h"

namespace vc::at_rest {
namespace {

void put_u32le(std::uint8_t *p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get_u32le(const std::uint8_t *p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::size_t kSaltOffset = 9;
constexpr std::size_t kNonceOffset = kSaltOffset + argon2id::kSaltBytes;

}  // namespace

Bytes wrap(ByteView payload, ByteView passphrase, argon2id::Cost cost) {
  Bytes out(kHeaderBytes + payload.size() + aead::kTagBytes);
  out[0] = kVersion;
  put_u32le(out.data() + 1, cost.passes);
  put_u32le(out.data() + 5, cost.memoryKiB);
  // One fill covers the salt and the nonce, which lie side by side. It must come before the
  // derivation, which reads the salt, and before the sealing, which binds the finished header.
  random_fill(MutableByteView(out.data() + kSaltOffset, argon2id::kSaltBytes + aead::kNonceBytes));
  Bytes key(aead::kKeyBytes);
  argon2id::derive(key, passphrase, ByteView(out.data() + kSaltOffset, argon2id::kSaltBytes), cost);
  aead::seal_detached(MutableByteView(out.data() + kHeaderBytes, payload.size() + aead::kTagBytes),
                      payload, ByteView(out.data(), kHeaderBytes), out.data() + kNonceOffset,
                      key.data());
  return out;
}

Bytes unwrap(ByteView wrapped, ByteView passphrase) {
  // The shortest record accepted carries an empty payload; this also keeps the payload size
  // computed below from wrapping round.
  if (wrapped.size() < kHeaderBytes + aead::kTagBytes) fail_bad_input("wrapped record too short");
  if (wrapped[0] != kVersion) fail_bad_input("unknown wrapped record version");
  const argon2id::Cost cost{get_u32le(wrapped.data() + 1), get_u32le(wrapped.data() + 5)};
  Bytes key(aead::kKeyBytes);
  argon2id::derive(key, passphrase, wrapped.subspan(kSaltOffset, argon2id::kSaltBytes), cost);
  Bytes payload(wrapped.size() - kHeaderBytes - aead::kTagBytes);
  if (!aead::open_detached(payload, wrapped.subspan(kHeaderBytes), wrapped.first(kHeaderBytes),
                           wrapped.data() + kNonceOffset, key.data()))
    fail_auth("wrong passphrase or damaged record");
  return payload;
}

}  // namespace vc::at_rest
