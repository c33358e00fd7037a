/*
 * Runs ML-KEM-1024 and the XChaCha20-Poly1305 wrappers on fixed inputs, first checking that a
 * round trip gives back the same value and then that one flipped bit changes the outcome. The
 * first check that fails throws, so later ones do not run.
 */
#include "self_test.h"

#include <array>
#include <stdexcept>

#include "mlkem.h"
#include "primitives.h"
#include "secure_memory.h"

namespace vc::self_test {

void run() {
  // ML-KEM-1024: a key pair from a fixed seed must agree with itself.
  std::array<std::uint8_t, mlkem1024::kSeedBytes> seed{};
  for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i);
  Bytes ek(mlkem1024::kPublicKeyBytes), dk(mlkem1024::kSecretKeyBytes);
  mlkem1024::keypair_from_seed(seed.data(), ek.data(), dk.data());
  std::array<std::uint8_t, 32> m{}, ss1{}, ss2{};
  m.fill(0x5A);
  Bytes ct(mlkem1024::kCiphertextBytes);
  mlkem1024::encapsulate_derand(ek.data(), m.data(), ct.data(), ss1.data());
  mlkem1024::decapsulate(dk.data(), ct.data(), ss2.data());
  if (!ct_equal(ss1, ss2)) throw std::runtime_error("self-test: ML-KEM-1024 round trip failed");
  // ML-KEM reports no error for a damaged ciphertext: decapsulation yields a different,
  // pseudorandom secret, so the check is that the secrets differ.
  ct[0] ^= 1;
  mlkem1024::decapsulate(dk.data(), ct.data(), ss2.data());
  if (ct_equal(ss1, ss2)) throw std::runtime_error("self-test: ML-KEM-1024 implicit rejection failed");

  // XChaCha20-Poly1305 round trip and tamper detection.
  const std::array<std::uint8_t, 32> key{1, 2, 3};
  const std::array<std::uint8_t, 5> msg{'h', 'e', 'l', 'l', 'o'};
  Bytes sealed = aead::seal(key, {}, msg);
  if (!ct_equal(aead::open(key, {}, sealed), msg)) throw std::runtime_error("self-test: AEAD round trip failed");
  sealed.back() ^= 1;
  bool refused = false;
  try {
    aead::open(key, {}, sealed);
  } catch (const std::exception &) {
    refused = true;
  }
  // Thrown outside the try block, because the handler there would catch this error as well.
  if (!refused) throw std::runtime_error("self-test: AEAD accepted a forged tag");
}

}  // namespace vc::self_test
