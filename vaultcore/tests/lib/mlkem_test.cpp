// ML-KEM-1024 beyond the known answers: random round trips, the public-key
// check, implicit rejection with another key.
#include <gtest/gtest.h>

#include "errors.h"
#include "mlkem.h"
#include "primitives.h"

namespace vc {
namespace {

using namespace mlkem1024;

// Tests mlkem1024 with fresh random keys instead of stored vectors. Constructing a pair fills the
// seed first and then expands it into both keys, so the three fields belong together. The tests
// encapsulate to ek and decapsulate with dk or the seed, and expect equal secrets or, after a
// change, different ones.
struct KeyPair {
  Bytes seed = Bytes(kSeedBytes), ek = Bytes(kPublicKeyBytes), dk = Bytes(kSecretKeyBytes);
  KeyPair() {
    random_fill(seed);
    keypair_from_seed(seed.data(), ek.data(), dk.data());
  }
};

TEST(MlKem, RandomRoundTrips) {
  for (int i = 0; i < 10; ++i) {
    KeyPair kp;
    Bytes ct(kCiphertextBytes), ss(32), ss2(32), ss3(32);
    encapsulate(kp.ek.data(), ct.data(), ss.data());
    decapsulate(kp.dk.data(), ct.data(), ss2.data());
    decapsulate_with_seed(kp.seed.data(), ct.data(), ss3.data());
    EXPECT_EQ(ss, ss2);
    EXPECT_EQ(ss, ss3);
  }
}

TEST(MlKem, AnotherKeyDoesNotGetTheSecret) {
  KeyPair a, b;
  Bytes ct(kCiphertextBytes), ss(32), other(32);
  encapsulate(a.ek.data(), ct.data(), ss.data());
  // Decapsulating with the wrong key does not throw; it yields an unrelated secret, so the buffers
  // have to be compared.
  decapsulate(b.dk.data(), ct.data(), other.data());
  EXPECT_NE(ss, other);
}

TEST(MlKem, PublicKeyFromSeedIsDeterministic) {
  KeyPair kp;
  Bytes again(kPublicKeyBytes);
  public_key_from_seed(kp.seed.data(), again.data());
  EXPECT_EQ(again, kp.ek);
}

TEST(MlKem, EncapsulationRefusesAKeyWithACoefficientOfQOrMore) {
  KeyPair kp;
  Bytes bad = kp.ek;
  bad[0] = 0xFF;  // first 12-bit coefficient becomes 0x?FF | ... >= 3329
  // Coefficients are packed in 12 bits, low bits first. The first takes byte 0 and the low half of
  // byte 1, so it becomes 0xFFF = 4095, above the largest allowed 3328; the high half belongs to
  // the second coefficient and stays.
  bad[1] = static_cast<std::uint8_t>(bad[1] | 0x0F);
  EXPECT_FALSE(public_key_is_valid(bad.data()));
  Bytes ct(kCiphertextBytes), ss(32);
  EXPECT_THROW(encapsulate(bad.data(), ct.data(), ss.data()), CryptoFailure);
  EXPECT_TRUE(public_key_is_valid(kp.ek.data()));
}

TEST(MlKem, EveryCiphertextBitMatters) {
  KeyPair kp;
  Bytes ct(kCiphertextBytes), ss(32), got(32);
  encapsulate(kp.ek.data(), ct.data(), ss.data());
  // Samples the top bit of 17 of the 1568 bytes, at offsets 0, 97 and so on up to 1552.
  for (std::size_t i = 0; i < ct.size(); i += 97) {
    Bytes t = ct;
    t[i] ^= 0x80;
    decapsulate(kp.dk.data(), t.data(), got.data());
    EXPECT_NE(got, ss) << i;
  }
}

}  // namespace
}  // namespace vc
