// Sealed streams (FORMATS.md, "Sealed stream v1"): a sequence of pieces,
// each exactly 16 bytes longer than its plaintext, the last one (possibly
// empty) marked final. Built on the detached XChaCha20-Poly1305 AEAD with a
// nonce of the stream's random prefix and a counter whose top bit is the
// final flag; truncated, reordered, extended or cross-stream sequences fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "secure_memory.h"

namespace vc::stream {

inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kNoncePrefixBytes = 1 + 16;  // version ‖ 16 random bytes
inline constexpr std::size_t kPieceOverhead = 16;

// Nonce of piece `index`: prefix random bytes ‖ big-endian (index | final << 63).
void piece_nonce(std::uint8_t nonce[24], ByteView prefix_random, std::uint64_t index, bool final);

class Sealer {
 public:
  // Draws a stream key and a nonce prefix and wraps the key to the recipient.
  Sealer(ByteView x25519_pk, ByteView mlkem_pk);

  const Bytes &wrapped_key() const noexcept { return wrapped_key_; }
  const Bytes &nonce_prefix() const noexcept { return nonce_prefix_; }

  // Seals the next piece into `out` (in.size() + 16 bytes). After the final
  // piece, every further call raises badInput.
  void seal(ByteView aad, ByteView in, MutableByteView out, bool final);
  Bytes seal(ByteView aad, ByteView in, bool final);

 private:
  std::mutex mutex_;
  Bytes key_;
  Bytes wrapped_key_;
  Bytes nonce_prefix_;
  std::uint64_t next_ = 0;
  bool finished_ = false;
};

class Opener {
 public:
  Opener(ByteView x25519_sk, ByteView mlkem_seed, ByteView wrapped_key, ByteView nonce_prefix);

  // Opens the next piece into `out` (in.size() - 16 bytes). A piece that does
  // not authenticate raises authFailed and poisons the opener; after the
  // final piece, every further call fails too.
  void open(ByteView aad, ByteView in, MutableByteView out, bool final);
  Bytes open(ByteView aad, ByteView in, bool final);

 private:
  std::mutex mutex_;
  Bytes key_;
  Bytes nonce_prefix_;
  std::uint64_t next_ = 0;
  bool finished_ = false;
  bool failed_ = false;
};

}  // namespace vc::stream
