// SLIP-0039 shares, written from the standard: word list, share encoding
// with the RS1024 checksum, and the Feistel encryption of the master secret.
//
// This core makes and reads single shares (one group of one member, both
// thresholds 1), which carry the (encrypted) master secret directly; a share
// that needs others to recover the secret is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "secure_memory.h"

namespace vc::slip39 {

inline constexpr std::size_t kWordCount = 1024;
inline constexpr std::size_t kMinWords = 20;
// PBKDF2 iterations of the Feistel cipher: kBaseIterations·2^e in all. A
// fuzzing build stretches 2,500 times less so that restoring stays fast; its
// phrases are not those of other builds (FORMATS.md).
#ifdef VAULTCORE_FUZZING
inline constexpr std::uint32_t kBaseIterations = 4;
#else
inline constexpr std::uint32_t kBaseIterations = 10000;
#endif
inline constexpr int kRounds = 4;

using Indices = std::vector<std::uint16_t, ZeroingAllocator<std::uint16_t>>;

std::span<const std::string_view> wordlist() noexcept;

struct Share {
  std::uint16_t identifier = 0;  // 15 bits
  bool extendable = false;
  std::uint8_t iteration_exponent = 0;  // 4 bits
  std::uint8_t group_index = 0;
  std::uint8_t group_threshold = 1;
  std::uint8_t group_count = 1;
  std::uint8_t member_index = 0;
  std::uint8_t member_threshold = 1;
  Bytes value;
};

// Splits at ASCII white space, lower-cases ASCII letters and maps each word
// to its index (the scan over the list does not branch on the words). Raises
// badInput for an unknown word or an empty text.
Indices words_to_indices(std::string_view mnemonic);
SecretString indices_to_words(std::span<const std::uint16_t> indices);

// Word indices of a share, checksum included.
Indices encode_share(const Share &share);
// Checks length, padding and checksum; raises badInput when any is wrong.
Share decode_share(std::span<const std::uint16_t> indices);

// The passphrase must be printable ASCII (32..126); raises badInput otherwise.
Bytes encrypt(ByteView master_secret, ByteView passphrase, std::uint8_t iteration_exponent,
              std::uint16_t identifier, bool extendable);
Bytes decrypt(ByteView encrypted, ByteView passphrase, std::uint8_t iteration_exponent,
              std::uint16_t identifier, bool extendable);

// The one share (group 1 of 1, member 1 of 1) that carries `master_secret`.
Indices single_share(ByteView master_secret, ByteView passphrase, std::uint16_t identifier,
                     std::uint8_t iteration_exponent, bool extendable);

// The master secret of a mnemonic that recovers it alone. `share_out`, when
// given, receives the decoded share (its value is the encrypted secret).
Bytes recover(std::span<const std::uint16_t> indices, ByteView passphrase,
              Share *share_out = nullptr);

}  // namespace vc::slip39
