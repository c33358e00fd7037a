// Helpers shared by the library-level and known-answer tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "mlkem.h"
#include "primitives.h"
#include "secure_memory.h"

namespace vc::test {

// Converts between hex, text and Bytes, reads shared test files, and builds recipients with random
// keys for the tests. Failures in the helpers throw standard exceptions rather than CryptoFailure,
// so a broken fixture is not mistaken for an expected refusal. Hex is read two digits per byte:
// "0aff" becomes 0x0A, 0xFF.
inline Bytes from_hex(const std::string &hex) {
  if (hex.size() % 2) throw std::invalid_argument("odd hex length");
  Bytes out(hex.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  return out;
}

inline std::string to_hex(ByteView b) {
  static const char *d = "0123456789abcdef";
  std::string s;
  for (auto x : b) {
    s.push_back(d[x >> 4]);
    s.push_back(d[x & 15]);
  }
  return s;
}

#ifdef TESTAVIA_SHARED_DATA
inline std::string shared_data(const std::string &relative) {
  const std::string path = std::string(TESTAVIA_SHARED_DATA) + "/" + relative;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
#endif

inline Bytes bytes_of(std::string_view s) { return to_bytes(as_bytes(s)); }

// A recipient with fresh X25519 and ML-KEM-1024 key pairs.
struct Recipient {
  Bytes x_sk = Bytes(32), x_pk = Bytes(32), seed = Bytes(64), kem_pk = Bytes(mlkem1024::kPublicKeyBytes);
  Recipient() {
    // Both secrets must be filled before the public keys are derived from them; otherwise each
    // Recipient would have the same all-zero secrets, and tests with a second recipient would
    // prove nothing.
    random_fill(x_sk);
    random_fill(seed);
    x25519::public_key(x_sk.data(), x_pk.data());
    mlkem1024::public_key_from_seed(seed.data(), kem_pk.data());
  }
};

}  // namespace vc::test
