/*
 * Turns a master secret into its recovery phrase and back, using a single SLIP-39 share. The
 * phrase for the empty passphrase is cached as bytes in the MasterSecret, and recovery_phrase()
 * and verify() both read that copy; a phrase with a passphrase is computed anew each time.
 * restore() decodes and checks the given words and builds a new MasterSecret from them.
 */
#include "phrase.h"

#include <cstring>

#include "errors.h"
#include "slip39.h"

namespace vc::phrase {
namespace {

// The high byte goes first, so index 1023 becomes 03 FF; recovery_phrase() reverses this.
Bytes indices_as_bytes(const slip39::Indices &idx) {
  Bytes b(idx.size() * 2);
  for (std::size_t i = 0; i < idx.size(); ++i) {
    b[2 * i] = static_cast<std::uint8_t>(idx[i] >> 8);
    b[2 * i + 1] = static_cast<std::uint8_t>(idx[i]);
  }
  return b;
}

slip39::Indices compute_indices(const MasterSecret &ms, ByteView passphrase) {
  const PhraseParams &p = ms.phrase_params();
  auto r = ms.read();
  return slip39::single_share(r.bytes(), passphrase, p.identifier, p.iteration_exponent,
                              p.extendable);
}

// The phrase for the empty passphrase, as big-endian 16-bit indices.
Bytes empty_passphrase_indices(const MasterSecret &ms) {
  return ms.cached_phrase([&ms] { return indices_as_bytes(compute_indices(ms, {})); });
}

}  // namespace

SecretString recovery_phrase(const MasterSecret &ms, ByteView slip39_passphrase) {
  if (!slip39_passphrase.empty()) return slip39::indices_to_words(compute_indices(ms, slip39_passphrase));
  const Bytes b = empty_passphrase_indices(ms);
  slip39::Indices idx(b.size() / 2);
  for (std::size_t i = 0; i < idx.size(); ++i)
    idx[i] = static_cast<std::uint16_t>((b[2 * i] << 8) | b[2 * i + 1]);
  return slip39::indices_to_words(idx);
}

bool verify(const MasterSecret &ms, std::string_view phrase) {
  slip39::Indices typed;
  // Words that cannot be decoded count as a wrong phrase, not as an error.
  try {
    typed = slip39::words_to_indices(phrase);
  } catch (const CryptoFailure &) {
    return false;
  }
  const Bytes expected = empty_passphrase_indices(ms);
  return ct_equal(indices_as_bytes(typed), expected);
}

std::shared_ptr<MasterSecret> restore(std::string_view phrase, ByteView slip39_passphrase) {
  const slip39::Indices idx = slip39::words_to_indices(phrase);
  if (idx.size() != kWords) fail_bad_input("a recovery phrase has 33 words");
  // Checked before recover(), whose key stretching doubles with each step of the exponent.
  if (slip39::decode_share(idx).iteration_exponent > kMaxIterationExponent)
    fail_bad_input("iteration exponent too large");
  slip39::Share share;
  const Bytes secret = slip39::recover(idx, slip39_passphrase, &share);
  if (secret.size() != MasterSecret::kBytes) fail_bad_input("a recovery phrase carries 256 bits");
  PhraseParams p;
  // Keeping the share's own parameters, not derived ones, lets the restored secret produce the
  // same phrase again under the same passphrase.
  p.identifier = share.identifier;
  p.iteration_exponent = share.iteration_exponent;
  p.extendable = share.extendable;
  return MasterSecret::from_secret(secret, p);
}

}  // namespace vc::phrase
