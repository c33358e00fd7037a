// ML-KEM-1024 known answers: key pair from seed, encapsulation with given
// randomness, decapsulation, and implicit rejection of a tampered ciphertext.
#include <gtest/gtest.h>
#include <sodium.h>

#include <nlohmann/json.hpp>

#include "mlkem.h"
#include "test_support.h"

namespace vc {
namespace {

using test::from_hex;
using test::to_hex;

// Runs the mlkem1024 functions on fixed inputs from a JSON file and compares every output with the
// stored bytes. The file is parsed once into a shared list, and each parameterised test takes one
// entry by its index. The tests share nothing but that read-only list, so they can run in any
// order.
struct Vector {
  Bytes seed, m, pk, sk_sha256, ct, ss, ct_tampered, ss_tampered;
};

std::vector<Vector> load_vectors() {
  const auto j = nlohmann::json::parse(test::shared_data("mlkem/mlkem1024-vectors.json"));
  std::vector<Vector> out;
  for (const auto &v : j.at("vectors"))
    out.push_back({from_hex(v.at("seed")), from_hex(v.at("m")), from_hex(v.at("pk")),
                   from_hex(v.at("sk_sha256")), from_hex(v.at("ct")), from_hex(v.at("ss")),
                   from_hex(v.at("ct_tampered")), from_hex(v.at("ss_tampered"))});
  return out;
}

class MlKemKat : public ::testing::TestWithParam<std::size_t> {
 protected:
  // The local static is filled on first use, so a missing file or field surfaces as an exception
  // inside a test, not at program start.
  static const std::vector<Vector> &vectors() {
    static const std::vector<Vector> v = load_vectors();
    return v;
  }
  const Vector &vec() const { return vectors().at(GetParam()); }
};

TEST(MlKemKatFile, HasVectors) {
  const auto j = nlohmann::json::parse(test::shared_data("mlkem/mlkem1024-vectors.json"));
  EXPECT_EQ(j.at("vectors").size(), 8u);
}

TEST_P(MlKemKat, KeyPairFromSeed) {
  const Vector &v = vec();
  Bytes ek(mlkem1024::kPublicKeyBytes), dk(mlkem1024::kSecretKeyBytes), pk_only(mlkem1024::kPublicKeyBytes);
  mlkem1024::keypair_from_seed(v.seed.data(), ek.data(), dk.data());
  EXPECT_EQ(to_hex(ek), to_hex(v.pk));
  // The vectors hold a SHA-256 of the expanded secret key instead of the key, so a mismatch here
  // says that dk differs but not where.
  std::uint8_t h[32];
  crypto_hash_sha256(h, dk.data(), dk.size());
  EXPECT_EQ(to_hex(ByteView(h, 32)), to_hex(v.sk_sha256));
  mlkem1024::public_key_from_seed(v.seed.data(), pk_only.data());
  EXPECT_EQ(to_hex(pk_only), to_hex(v.pk));
  EXPECT_TRUE(mlkem1024::public_key_is_valid(ek.data()));
}

TEST_P(MlKemKat, EncapsulateWithGivenRandomness) {
  const Vector &v = vec();
  Bytes ct(mlkem1024::kCiphertextBytes), ss(32);
  mlkem1024::encapsulate_derand(v.pk.data(), v.m.data(), ct.data(), ss.data());
  EXPECT_EQ(to_hex(ct), to_hex(v.ct));
  EXPECT_EQ(to_hex(ss), to_hex(v.ss));
}

TEST_P(MlKemKat, DecapsulateAndRejectImplicitly) {
  const Vector &v = vec();
  Bytes ss(32);
  mlkem1024::decapsulate_with_seed(v.seed.data(), v.ct.data(), ss.data());
  EXPECT_EQ(to_hex(ss), to_hex(v.ss));
  // A tampered ciphertext raises no error: decapsulation writes a different secret, which has to
  // match the stored one. The same buffer is reused, so the last check also shows that the earlier
  // secret was overwritten.
  mlkem1024::decapsulate_with_seed(v.seed.data(), v.ct_tampered.data(), ss.data());
  EXPECT_EQ(to_hex(ss), to_hex(v.ss_tampered));
  EXPECT_NE(to_hex(ss), to_hex(v.ss));
}

// The end is exclusive, giving indexes 0 to 7. The range is fixed in code, so a ninth vector would
// not run by itself; the size check in HasVectors fails then and points here.
INSTANTIATE_TEST_SUITE_P(Vectors, MlKemKat, ::testing::Range<std::size_t>(0, 8));

}  // namespace
}  // namespace vc
