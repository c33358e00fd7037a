// SHA-3 and SHAKE from OpenSSL libcrypto, PBKDF2-HMAC-SHA-256 over
// libsodium's HMAC. Each hash function hashes the concatenation of its input
// parts. No state of a hash outlives the call.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "secure_memory.h"

namespace vc::hash {

void sha3_256(std::initializer_list<ByteView> parts, std::uint8_t out[32]);
void sha3_512(std::initializer_list<ByteView> parts, std::uint8_t out[64]);
void shake128(std::initializer_list<ByteView> parts, MutableByteView out);
void shake256(std::initializer_list<ByteView> parts, MutableByteView out);

void pbkdf2_hmac_sha256(ByteView password, ByteView salt, std::uint32_t iterations,
                        MutableByteView out);

}  // namespace vc::hash
