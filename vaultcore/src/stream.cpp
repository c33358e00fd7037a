/*
 * Encrypts a stream piece by piece under one random key, which travels wrapped for the recipient's
 * X25519 and ML-KEM keys. Sealer and Opener each count pieces under a mutex, and the count goes
 * into the nonce, so pieces must be opened in the order they were sealed and with the same final
 * flag. After the final piece both refuse more.
 */
#include "stream.h"

#include <cstring>

#include "errors.h"
#include "primitives.h"
#include "wrap.h"

namespace vc::stream {
namespace {

constexpr std::uint64_t kFinalBit = std::uint64_t{1} << 63;

}  // namespace

void piece_nonce(std::uint8_t nonce[24], ByteView prefix_random, std::uint64_t index, bool final) {
  std::memcpy(nonce, prefix_random.data(), 16);
  // The flag shares the big-endian counter: index 2 ends in byte 2, and as the final piece it also
  // starts with 0x80. A piece sealed as non-final thus does not open as final, which exposes a
  // stream cut short.
  const std::uint64_t v = index | (final ? kFinalBit : 0);
  for (int i = 0; i < 8; ++i) nonce[16 + i] = static_cast<std::uint8_t>(v >> (56 - 8 * i));
}

Sealer::Sealer(ByteView x25519_pk, ByteView mlkem_pk)
    : key_(aead::kKeyBytes), nonce_prefix_(kNoncePrefixBytes) {
  random_fill(key_);
  nonce_prefix_[0] = kVersion;
  random_fill(MutableByteView(nonce_prefix_.data() + 1, kNoncePrefixBytes - 1));
  wrapped_key_ = wrap::wrap_key(x25519_pk, mlkem_pk, key_, wrap::Purpose::streamKey);
}

void Sealer::seal(ByteView aad, ByteView in, MutableByteView out, bool final) {
  std::lock_guard lock(mutex_);
  if (finished_) fail_bad_input("stream already sealed its final piece");
  // Keeps the index clear of bit 63, which belongs to the final flag; otherwise two pieces could
  // share a nonce.
  if (next_ >= kFinalBit - 1) fail_bad_input("stream too long");
  std::uint8_t nonce[aead::kNonceBytes];
  piece_nonce(nonce, ByteView(nonce_prefix_).subspan(1), next_, final);
  aead::seal_detached(out, in, aad, nonce, key_.data());
  ++next_;
  if (final) finished_ = true;
}

Bytes Sealer::seal(ByteView aad, ByteView in, bool final) {
  Bytes out(in.size() + kPieceOverhead);
  seal(aad, in, out, final);
  return out;
}

Opener::Opener(ByteView x25519_sk, ByteView mlkem_seed, ByteView wrapped_key,
               ByteView nonce_prefix) {
  if (nonce_prefix.size() != kNoncePrefixBytes || nonce_prefix[0] != kVersion)
    fail_bad_input("unknown stream nonce prefix");
  key_ = wrap::unwrap_key(x25519_sk, mlkem_seed, wrapped_key, wrap::Purpose::streamKey);
  if (key_.size() != aead::kKeyBytes) fail_bad_input("stream key length");
  nonce_prefix_ = to_bytes(nonce_prefix);
}

void Opener::open(ByteView aad, ByteView in, MutableByteView out, bool final) {
  std::lock_guard lock(mutex_);
  if (failed_) fail_auth("stream already failed");
  if (finished_) fail_auth("stream continues after its final piece");
  if (in.size() < kPieceOverhead) {
    failed_ = true;
    fail_bad_input("sealed piece shorter than its tag");
  }
  if (next_ >= kFinalBit - 1) fail_bad_input("stream too long");
  std::uint8_t nonce[aead::kNonceBytes];
  piece_nonce(nonce, ByteView(nonce_prefix_).subspan(1), next_, final);
  if (!aead::open_detached(out, in, aad, nonce, key_.data())) {
    // One piece that does not authenticate ends the stream: next_ stays put and later calls are
    // refused.
    failed_ = true;
    fail_auth("sealed piece does not authenticate");
  }
  ++next_;
  if (final) finished_ = true;
}

Bytes Opener::open(ByteView aad, ByteView in, bool final) {
  // Checked before the subtraction, which would wrap. The lock covers only this branch because the
  // other open takes the same mutex itself.
  if (in.size() < kPieceOverhead) {
    std::lock_guard lock(mutex_);
    failed_ = true;
    fail_bad_input("sealed piece shorter than its tag");
  }
  Bytes out(in.size() - kPieceOverhead);
  open(aad, in, out, final);
  return out;
}

}  // namespace vc::stream
