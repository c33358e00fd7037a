// Recovery phrases: a master secret as one SLIP-39 share of 33 words, and
// back. Same secret, same phrase; same phrase, same secret.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "master_secret.h"
#include "secure_memory.h"

namespace vc::phrase {

inline constexpr std::size_t kWords = 33;

// The phrase of `ms`: 33 words separated by single blanks.
SecretString recovery_phrase(const MasterSecret &ms, ByteView slip39_passphrase);

// True exactly when `phrase` (blank-separated words, any ASCII case, any
// runs of white space) is the phrase of `ms` for the empty passphrase.
// Compared in constant time; never raises for a malformed phrase.
bool verify(const MasterSecret &ms, std::string_view phrase);

// Restoring stretches the passphrase 10,000·2^e times; shares asking for more
// than this exponent are refused so a typed phrase cannot stall the core.
inline constexpr std::uint8_t kMaxIterationExponent = 6;

// The master secret of a 33-word phrase; raises badInput for anything that is
// not a valid single share of a 256-bit secret.
std::shared_ptr<MasterSecret> restore(std::string_view phrase, ByteView slip39_passphrase);

}  // namespace vc::phrase
