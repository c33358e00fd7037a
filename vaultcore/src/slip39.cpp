/*
 * Turns a master secret into checksummed 10-bit word indices and back. On the way out,
 * single_share encrypts the secret with feistel and puts the result in a Share, encode_share packs
 * the fields and appends the checksum, and indices_to_words makes the text. On the way back,
 * words_to_indices parses the text, and recover has decode_share verify and unpack the indices
 * before it decrypts. The identifier, extendable flag and exponent travel in the share because
 * decryption needs the same values as encryption.
 */
#include "slip39.h"

#include <array>
#include <cstring>

#include "errors.h"
#include "hash.h"

namespace vc::slip39 {
namespace {

constexpr int kRadixBits = 10;
constexpr std::size_t kIdExpWords = 2;
constexpr std::size_t kParamWords = 2;
constexpr std::size_t kChecksumWords = 3;
// Seven words of a share are not value: a 33-word share has 26 value words.
constexpr std::size_t kMetadataWords = kIdExpWords + kParamWords + kChecksumWords;
constexpr std::size_t kMaxWordLength = 8;

constexpr std::string_view kCustomization = "shamir";
constexpr std::string_view kCustomizationExtendable = "shamir_extendable";

// Runs the checksum state over prefix and then values. The state is 30 bits wide, which is three
// 10-bit words; a sequence with a correct checksum ends at 1.
std::uint32_t rs1024_polymod(std::span<const std::uint16_t> prefix,
                             std::span<const std::uint16_t> values) {
  static constexpr std::uint32_t kGen[10] = {0xE0E040,   0x1C1C080,  0x3838100,  0x7070200,
                                      0xE0E0009,  0x1C0C2412, 0x38086C24, 0x3090FC48,
                                      0x21B1F890, 0x3F3F120};
  std::uint32_t chk = 1;
  auto step = [&chk](std::uint32_t v) {
    // The top 10 bits leave the state before the shift; each one that is set folds its generator
    // constant back in.
    const std::uint32_t b = chk >> 20;
    chk = ((chk & 0xFFFFF) << 10) ^ v;
    for (int i = 0; i < 10; ++i) chk ^= ((b >> i) & 1) ? kGen[i] : 0;
  };
  for (auto v : prefix) step(v);
  for (auto v : values) step(v);
  return chk;
}

Indices customization(bool extendable) {
  const std::string_view s = extendable ? kCustomizationExtendable : kCustomization;
  return Indices(s.begin(), s.end());
}

// Word k of the 10·count-bit big-endian number whose low bits are `bytes`.
void bytes_to_words(ByteView bytes, std::size_t count, Indices &out) {
  const std::size_t total = kRadixBits * count;
  // Leading zero bits fill up the first word: 32 bytes need 26 words, which hold 260 bits, so pad
  // is 4 and word 0 carries only the top 6 bits of bytes[0].
  const std::size_t pad = total - 8 * bytes.size();
  for (std::size_t k = 0; k < count; ++k) {
    std::uint16_t w = 0;
    for (std::size_t b = 0; b < kRadixBits; ++b) {
      const std::size_t i = k * kRadixBits + b;
      unsigned bit = 0;
      if (i >= pad) {
        const std::size_t j = i - pad;
        bit = (bytes[j / 8] >> (7 - j % 8)) & 1;
      }
      w = static_cast<std::uint16_t>((w << 1) | bit);
    }
    out.push_back(w);
  }
}

std::uint32_t words_to_int(std::span<const std::uint16_t> words) {
  std::uint32_t v = 0;
  for (auto w : words) v = (v << kRadixBits) | w;
  return v;
}

void check_passphrase(ByteView passphrase) {
  for (auto c : passphrase)
    if (c < 32 || c > 126) fail_bad_input("SLIP-39 passphrase must be printable ASCII");
}

Bytes salt_for(std::uint16_t identifier, bool extendable) {
  // An extendable share leaves the identifier out of the salt, so the same secret, passphrase and
  // exponent encrypt alike under any identifier.
  if (extendable) return {};
  Bytes s(kCustomization.begin(), kCustomization.end());
  s.push_back(static_cast<std::uint8_t>(identifier >> 8));
  s.push_back(static_cast<std::uint8_t>(identifier));
  return s;
}

// One Feistel round function: PBKDF2-HMAC-SHA256(i ‖ passphrase, salt ‖ r).
void round_function(MutableByteView out, int i, ByteView passphrase, std::uint8_t e,
                    ByteView salt, ByteView r) {
  Bytes password;
  password.push_back(static_cast<std::uint8_t>(i));
  append(password, passphrase);
  Bytes s = to_bytes(salt);
  append(s, r);
  // The total is shared among the 4 rounds: with a base of 10000, e = 0 gives 2500 iterations a
  // round and e = 6 gives 160000. At e = 15, the limit in feistel, the shifted value still fits 32
  // bits.
  hash::pbkdf2_hmac_sha256(password, s, (kBaseIterations << e) / kRounds, out);
}

// Both directions run the same loop; decryption takes the round numbers in the order 3, 2, 1, 0.
// The round function works on one half and its output is XORed into the other, so it need not be
// invertible itself.
Bytes feistel(ByteView input, ByteView passphrase, std::uint8_t e, std::uint16_t identifier,
              bool extendable, bool forward) {
  check_passphrase(passphrase);
  if (input.size() < 16 || input.size() % 2 != 0) fail_bad_input("invalid master secret length");
  if (e > 15) fail_bad_input("iteration exponent out of range");
  const std::size_t half = input.size() / 2;
  Bytes l(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(half));
  Bytes r(input.begin() + static_cast<std::ptrdiff_t>(half), input.end());
  const Bytes salt = salt_for(identifier, extendable);
  Bytes f(half);
  for (int step = 0; step < kRounds; ++step) {
    const int i = forward ? step : kRounds - 1 - step;
    round_function(f, i, passphrase, e, salt, r);
    for (std::size_t k = 0; k < half; ++k) l[k] ^= f[k];
    std::swap(l, r);
  }
  // The halves are joined in swapped order, r before l, which is what lets the reversed rounds
  // undo the encryption without a separate code path.
  Bytes out = std::move(r);
  append(out, l);
  return out;
}

}  // namespace

Indices words_to_indices(std::string_view mnemonic) {
  const auto words = wordlist();
  Indices out;
  std::size_t i = 0;
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (i < mnemonic.size()) {
    while (i < mnemonic.size() && is_space(mnemonic[i])) ++i;
    const std::size_t start = i;
    while (i < mnemonic.size() && !is_space(mnemonic[i])) ++i;
    if (start == i) break;
    const std::size_t len = i - start;
    if (len > kMaxWordLength) fail_bad_input("word is not in the SLIP-39 list");
    Wiped<std::array<char, kMaxWordLength>> typed;  // the word lower-cased, wiped however it ends
    for (std::size_t k = 0; k < len; ++k) {
      const char c = mnemonic[start + k];
      typed.value[k] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      if (typed.value[k] < 'a' || typed.value[k] > 'z') fail_bad_input("word is not in the SLIP-39 list");
    }
    // Compare with every word without branching on the typed letters.
    std::uint32_t found = 0, index = 0;
    for (std::uint32_t w = 0; w < words.size(); ++w) {
      // Unused places stay zero here and in typed, so a word matches only at its full length and
      // not as a prefix of a longer one.
      std::array<char, kMaxWordLength> candidate{};
      std::memcpy(candidate.data(), words[w].data(), words[w].size());
      unsigned diff = 0;
      for (std::size_t k = 0; k < kMaxWordLength; ++k)
        diff |= static_cast<unsigned char>(candidate[k] ^ typed.value[k]);
      // All ones for equality, zero otherwise: diff 0 wraps to 0xFFFFFFFF, whose bit 8 is set,
      // while diff 1 to 255 gives 0 to 254, where it is clear.
      const std::uint32_t match = 0u - static_cast<std::uint32_t>(((diff - 1u) >> 8) & 1u);
      found |= match;
      index |= match & w;
    }
    if (found == 0) fail_bad_input("word is not in the SLIP-39 list");
    out.push_back(static_cast<std::uint16_t>(index));
  }
  if (out.empty()) fail_bad_input("empty mnemonic");
  return out;
}

SecretString indices_to_words(std::span<const std::uint16_t> indices) {
  const auto words = wordlist();
  SecretString out;
  out.reserve(indices.size() * (kMaxWordLength + 1));
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= kWordCount) fail_bad_input("word index out of range");
    if (i) out.push_back(' ');
    out.append(words[indices[i]]);
  }
  return out;
}

Indices encode_share(const Share &s) {
  if (s.identifier >= (1u << 15) || s.iteration_exponent > 15 || s.group_index > 15 ||
      s.group_threshold < 1 || s.group_threshold > 16 || s.group_count < s.group_threshold ||
      s.group_count > 16 || s.member_index > 15 || s.member_threshold < 1 ||
      s.member_threshold > 16)
    fail_bad_input("share parameters out of range");
  if (s.value.size() < 16 || s.value.size() % 2 != 0) fail_bad_input("invalid master secret length");

  Indices data;
  // Fills 20 bits, two words: 15 of identifier, 1 of flag, 4 of exponent. Identifier 1,
  // extendable, exponent 0 gives 32 + 16 = 48, so the words are 0 and 48.
  const std::uint32_t id_exp = (static_cast<std::uint32_t>(s.identifier) << 5) |
                               (static_cast<std::uint32_t>(s.extendable) << 4) |
                               s.iteration_exponent;
  data.push_back(static_cast<std::uint16_t>(id_exp >> 10));
  data.push_back(static_cast<std::uint16_t>(id_exp & 0x3FF));
  // Thresholds and counts run from 1 to 16 and are stored less one to fit 4 bits; a single share
  // therefore has 0 in both words.
  const std::uint32_t params = (static_cast<std::uint32_t>(s.group_index) << 16) |
                               (static_cast<std::uint32_t>(s.group_threshold - 1) << 12) |
                               (static_cast<std::uint32_t>(s.group_count - 1) << 8) |
                               (static_cast<std::uint32_t>(s.member_index) << 4) |
                               static_cast<std::uint32_t>(s.member_threshold - 1);
  data.push_back(static_cast<std::uint16_t>(params >> 10));
  data.push_back(static_cast<std::uint16_t>(params & 0x3FF));
  bytes_to_words(s.value, (8 * s.value.size() + kRadixBits - 1) / kRadixBits, data);

  const Indices custom = customization(s.extendable);
  const std::array<std::uint16_t, kChecksumWords> zeros{};
  Indices with_zeros = data;
  with_zeros.insert(with_zeros.end(), zeros.begin(), zeros.end());
  // Computed with zeros in the checksum places; the XOR with 1 makes the polymod of the finished
  // share come out as 1, which decode_share requires.
  const std::uint32_t polymod = rs1024_polymod(custom, with_zeros) ^ 1;
  for (int i = kChecksumWords - 1; i >= 0; --i)
    data.push_back(static_cast<std::uint16_t>((polymod >> (kRadixBits * i)) & 0x3FF));
  return data;
}

Share decode_share(std::span<const std::uint16_t> w) {
  if (w.size() < kMinWords) fail_bad_input("mnemonic too short");
  for (auto x : w)
    if (x >= kWordCount) fail_bad_input("word index out of range");
  const std::size_t value_words = w.size() - kMetadataWords;
  // The value must be a multiple of 16 bits behind at most 8 bits of padding: 33 words give 260
  // value bits and padding 4, while 34 words give 270 and 14, which is refused.
  const std::size_t padding = (kRadixBits * value_words) % 16;
  if (padding > 8) fail_bad_input("invalid mnemonic length");

  const std::uint32_t id_exp = words_to_int(w.subspan(0, kIdExpWords));
  Share s;
  s.identifier = static_cast<std::uint16_t>(id_exp >> 5);
  s.extendable = ((id_exp >> 4) & 1) != 0;
  s.iteration_exponent = static_cast<std::uint8_t>(id_exp & 0xF);
  // The flag must be read first because it picks the checksum prefix; the remaining fields are
  // unpacked only once the checksum holds.
  if (rs1024_polymod(customization(s.extendable), w) != 1) fail_bad_input("invalid mnemonic checksum");

  const std::uint32_t params = words_to_int(w.subspan(kIdExpWords, kParamWords));
  s.group_index = static_cast<std::uint8_t>((params >> 16) & 0xF);
  s.group_threshold = static_cast<std::uint8_t>(((params >> 12) & 0xF) + 1);
  s.group_count = static_cast<std::uint8_t>(((params >> 8) & 0xF) + 1);
  s.member_index = static_cast<std::uint8_t>((params >> 4) & 0xF);
  s.member_threshold = static_cast<std::uint8_t>((params & 0xF) + 1);
  if (s.group_count < s.group_threshold) fail_bad_input("group threshold exceeds group count");

  // The value words form a big-endian number of 10·n bits whose top
  // `padding` bits must be zero.
  const auto vw = w.subspan(kIdExpWords + kParamWords, value_words);
  const std::size_t total = kRadixBits * value_words;
  s.value.assign((total - padding) / 8, 0);
  for (std::size_t i = 0; i < total; ++i) {
    const unsigned bit = (vw[i / kRadixBits] >> (kRadixBits - 1 - i % kRadixBits)) & 1;
    if (i < padding) {
      if (bit) fail_bad_input("invalid mnemonic padding");
      continue;
    }
    const std::size_t j = i - padding;
    // Bytes are filled from their top bit down: with padding 4, the bit at i = 4 becomes bit 7 of
    // value[0].
    s.value[j / 8] = static_cast<std::uint8_t>(s.value[j / 8] | (bit << (7 - j % 8)));
  }
  return s;
}

Bytes encrypt(ByteView master_secret, ByteView passphrase, std::uint8_t e, std::uint16_t id,
              bool extendable) {
  return feistel(master_secret, passphrase, e, id, extendable, true);
}

Bytes decrypt(ByteView encrypted, ByteView passphrase, std::uint8_t e, std::uint16_t id,
              bool extendable) {
  return feistel(encrypted, passphrase, e, id, extendable, false);
}

Indices single_share(ByteView master_secret, ByteView passphrase, std::uint16_t identifier,
                     std::uint8_t iteration_exponent, bool extendable) {
  Share s;
  s.identifier = identifier;
  s.extendable = extendable;
  s.iteration_exponent = iteration_exponent;
  s.value = encrypt(master_secret, passphrase, iteration_exponent, identifier, extendable);
  return encode_share(s);
}

Bytes recover(std::span<const std::uint16_t> indices, ByteView passphrase, Share *share_out) {
  Share s = decode_share(indices);
  if (s.group_threshold != 1 || s.member_threshold != 1)
    fail_bad_input("this share needs further shares to recover the secret");
  if (s.value.size() < 16 || s.value.size() % 2 != 0) fail_bad_input("invalid master secret length");
  // A wrong but printable passphrase raises nothing here and yields a different secret, since the
  // checksum covers the words of the share and not the passphrase.
  Bytes secret = decrypt(s.value, passphrase, s.iteration_exponent, s.identifier, s.extendable);
  if (share_out) *share_out = std::move(s);
  return secret;
}

}  // namespace vc::slip39
