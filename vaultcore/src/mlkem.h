// ML-KEM-1024 (FIPS 203), written from the standard.
//
// Keys are made from a 64-byte seed d ‖ z (ML-KEM.KeyGen_internal). The
// decapsulation key is the 3,168-byte expanded form of FIPS 203; callers of
// the core only ever hold the seed. Decapsulation uses implicit rejection.
#pragma once

#include <cstddef>
#include <cstdint>

#include "secure_memory.h"

namespace vc::mlkem1024 {

inline constexpr std::size_t kSeedBytes = 64;
inline constexpr std::size_t kPublicKeyBytes = 1568;
inline constexpr std::size_t kSecretKeyBytes = 3168;
inline constexpr std::size_t kCiphertextBytes = 1568;
inline constexpr std::size_t kSharedSecretBytes = 32;
inline constexpr std::size_t kEncapsRandomBytes = 32;

// ML-KEM.KeyGen_internal(d, z) with seed = d ‖ z.
void keypair_from_seed(const std::uint8_t seed[kSeedBytes], std::uint8_t ek[kPublicKeyBytes],
                       std::uint8_t dk[kSecretKeyBytes]);
void public_key_from_seed(const std::uint8_t seed[kSeedBytes], std::uint8_t ek[kPublicKeyBytes]);

// The encapsulation-key modulus check of FIPS 203 (every coefficient < q).
bool public_key_is_valid(const std::uint8_t ek[kPublicKeyBytes]);

// ML-KEM.Encaps_internal(ek, m). The key must have passed the check above.
void encapsulate_derand(const std::uint8_t ek[kPublicKeyBytes],
                        const std::uint8_t m[kEncapsRandomBytes], std::uint8_t ct[kCiphertextBytes],
                        std::uint8_t ss[kSharedSecretBytes]);
// ML-KEM.Encaps with fresh randomness; raises badInput on an invalid key.
void encapsulate(const std::uint8_t ek[kPublicKeyBytes], std::uint8_t ct[kCiphertextBytes],
                 std::uint8_t ss[kSharedSecretBytes]);

// ML-KEM.Decaps_internal(dk, c) with implicit rejection.
void decapsulate(const std::uint8_t dk[kSecretKeyBytes], const std::uint8_t ct[kCiphertextBytes],
                 std::uint8_t ss[kSharedSecretBytes]);
// Expands the seed, then decapsulates. `ek_hash`, when given, receives
// SHA3-256 of the public key (H(ek), which the expansion computes anyway).
void decapsulate_with_seed(const std::uint8_t seed[kSeedBytes],
                           const std::uint8_t ct[kCiphertextBytes],
                           std::uint8_t ss[kSharedSecretBytes], std::uint8_t *ek_hash = nullptr);

}  // namespace vc::mlkem1024
