// Hybrid key wrap and sealed items.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "errors.h"
#include "item.h"
#include "mlkem.h"
#include "primitives.h"
#include "stream.h"
#include "test_support.h"
#include "wrap.h"

namespace vc {
namespace {

using test::bytes_of;

using test::Recipient;

// Checks that a wrapped key or sealed item opens only with the right recipient keys, purpose,
// version and associated data, and which error code a refusal carries. Tests wrap or seal for a
// fresh Recipient, change one thing and open again; the version 1 fixture opens stored data with
// fixed keys instead. The helper here runs a call and returns the code of the CryptoFailure it
// throws. If nothing is thrown it records a test failure and returns a code only to satisfy its
// signature; other exceptions pass through.
CryptoError code_of(const std::function<void()> &f) {
  try {
    f();
  } catch (const CryptoFailure &e) {
    return e.code();
  }
  ADD_FAILURE() << "did not fail";
  return CryptoError::badInput;
}

TEST(Wrap, RoundTripAndLayout) {
  Recipient r;
  const Bytes key(32, 0x42);
  const Bytes w = wrap::wrap_key(r.x_pk, r.kem_pk, key, wrap::Purpose::key);
  // 1 version byte, a 32-byte ephemeral X25519 key, the 1568-byte ML-KEM-1024 ciphertext, then the
  // 32-byte key sealed with a 16-byte tag.
  EXPECT_EQ(w.size(), 1649u);
  EXPECT_EQ(w[0], 2);
  EXPECT_EQ(wrap::unwrap_key(r.x_sk, r.seed, w, wrap::Purpose::key), key);
}

TEST(Wrap, OnlyTheRecipientOpensIt) {
  Recipient r, other;
  const Bytes key(32, 1);
  const Bytes w = wrap::wrap_key(r.x_pk, r.kem_pk, key, wrap::Purpose::key);
  // ML-KEM decapsulation with a wrong key yields an unrelated secret instead of an error, so the
  // mismatch surfaces only when the sealed key fails authentication.
  EXPECT_EQ(code_of([&] { wrap::unwrap_key(other.x_sk, other.seed, w, wrap::Purpose::key); }),
            CryptoError::authFailed);
  // Either half of the recipient's keys alone is not enough.
  EXPECT_EQ(code_of([&] { wrap::unwrap_key(r.x_sk, other.seed, w, wrap::Purpose::key); }),
            CryptoError::authFailed);
  EXPECT_EQ(code_of([&] { wrap::unwrap_key(other.x_sk, r.seed, w, wrap::Purpose::key); }),
            CryptoError::authFailed);
  // A wrapped key of one purpose never opens as another.
  EXPECT_EQ(code_of([&] { wrap::unwrap_key(r.x_sk, r.seed, w, wrap::Purpose::itemKey); }),
            CryptoError::authFailed);
}

TEST(Wrap, EveryRegionOfTheWrapIsBound) {
  Recipient r;
  const Bytes w = wrap::wrap_key(r.x_pk, r.kem_pk, Bytes(32, 5), wrap::Purpose::key);
  // The offsets cover each region after the version byte: 1 and 20 lie in the ephemeral key (1 to
  // 32), 33, 900 and 1600 in the ML-KEM ciphertext (33 to 1600, both ends included), 1620 and the
  // last byte in the sealed key and its tag.
  for (std::size_t i : {std::size_t{1}, std::size_t{20}, std::size_t{33}, std::size_t{900},
                        std::size_t{1600}, std::size_t{1620}, w.size() - 1}) {
    Bytes t = w;
    t[i] ^= 0x04;
    EXPECT_THROW(wrap::unwrap_key(r.x_sk, r.seed, t, wrap::Purpose::key), CryptoFailure) << i;
  }
  // Another version byte: unknown ones are malformed; the older version
  // derives another KEK, so a wrap relabelled as v1 does not open.
  const struct {
    std::uint8_t version;
    CryptoError expected;
  } versions[] = {{0, CryptoError::badInput}, {3, CryptoError::badInput}, {0xFF, CryptoError::badInput},
                  {1, CryptoError::authFailed}};
  for (const auto &c : versions) {
    Bytes v = w;
    v[0] = c.version;
    // The unary plus prints the version as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(code_of([&] { wrap::unwrap_key(r.x_sk, r.seed, v, wrap::Purpose::key); }), c.expected) << +c.version;
  }
}

// What the core wrote before version 2 (tests/data/wrapped_key_v1.txt).
class WrappedKeyV1 : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(VAULTCORE_TEST_DATA "/wrapped_key_v1.txt");
    ASSERT_TRUE(in) << "missing " VAULTCORE_TEST_DATA "/wrapped_key_v1.txt";
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      const auto blank = line.find(' ');
      // Each remaining line is a name, a blank and hex digits; the tests look values up by that
      // name.
      v[line.substr(0, blank)] = test::from_hex(line.substr(blank + 1));
    }
    // The stored data opens only with these exact keys: x_sk runs from 0x40 to 0x5F, seed from
    // 0x80 to 0xBF.
    for (int i = 0; i < 32; ++i) x_sk[i] = static_cast<std::uint8_t>(0x40 + i);
    for (int i = 0; i < 64; ++i) seed[i] = static_cast<std::uint8_t>(0x80 + i);
  }
  std::map<std::string, Bytes> v;
  Bytes x_sk = Bytes(32), seed = Bytes(64);
  const Bytes aad = bytes_of("00000000-0000-4000-8000-000000000001");
};

TEST_F(WrappedKeyV1, WrapsItemsAndStreamsStillOpen) {
  // Guards the test's point: data of a newer version would open too, without exercising the
  // version 1 path. A missing name makes at() throw.
  ASSERT_EQ(v.at("WRAP")[0], 1);
  Bytes key(32);
  for (int i = 0; i < 32; ++i) key[i] = static_cast<std::uint8_t>(0xA0 + i);
  EXPECT_EQ(wrap::unwrap_key(x_sk, seed, v.at("WRAP"), wrap::Purpose::key), key);
  EXPECT_EQ(item::open(x_sk, seed, v.at("ITEMKEY"), aad, v.at("ITEMCT")), bytes_of("{\"title\":\"v1\"}"));
  stream::Opener o(x_sk, seed, v.at("STREAMKEY"), v.at("PREFIX"));
  EXPECT_EQ(o.open(aad, v.at("P0"), false), bytes_of("first piece "));
  EXPECT_EQ(o.open(aad, v.at("P1"), true), bytes_of("last"));
}

TEST_F(WrappedKeyV1, StaysBoundToItsVersionAndPurpose) {
  Bytes relabelled = v.at("WRAP");
  // The version is part of the label hashed into the key-encryption key, and version 2 also hashes
  // the ML-KEM public key, so the relabelled wrap derives a different key and fails
  // authentication.
  relabelled[0] = 2;
  EXPECT_EQ(code_of([&] { wrap::unwrap_key(x_sk, seed, relabelled, wrap::Purpose::key); }), CryptoError::authFailed);
  EXPECT_EQ(code_of([&] { wrap::unwrap_key(x_sk, seed, v.at("WRAP"), wrap::Purpose::itemKey); }),
            CryptoError::authFailed);
  Bytes changed = v.at("WRAP");
  changed[900] ^= 0x01;
  EXPECT_EQ(code_of([&] { wrap::unwrap_key(x_sk, seed, changed, wrap::Purpose::key); }), CryptoError::authFailed);
}

TEST(Wrap, MalformedInputsAreBadInput) {
  Recipient r;
  const Bytes key(32, 1);
  EXPECT_EQ(code_of([&] { wrap::wrap_key(Bytes(31), r.kem_pk, key, wrap::Purpose::key); }), CryptoError::badInput);
  EXPECT_EQ(code_of([&] { wrap::wrap_key(r.x_pk, Bytes(1567), key, wrap::Purpose::key); }), CryptoError::badInput);
  EXPECT_EQ(code_of([&] { wrap::wrap_key(r.x_pk, r.kem_pk, Bytes(), wrap::Purpose::key); }), CryptoError::badInput);
  const Bytes w = wrap::wrap_key(r.x_pk, r.kem_pk, key, wrap::Purpose::key);
  EXPECT_EQ(code_of([&] { wrap::unwrap_key(Bytes(), Bytes(), w, wrap::Purpose::key); }), CryptoError::badInput);
  // The wrapped key's length may vary, so a wrap cut to 1648 bytes still parses, as a 31-byte key,
  // and is refused only by its tag.
  EXPECT_EQ(code_of([&] { wrap::unwrap_key(r.x_sk, r.seed, Bytes(w.begin(), w.end() - 1), wrap::Purpose::key); }),
            CryptoError::authFailed);
  // 100 bytes are fewer than the 1617 a wrap adds to its key, so this one is malformed before any
  // key is tried.
  EXPECT_EQ(code_of([&] { wrap::unwrap_key(r.x_sk, r.seed, Bytes(100), wrap::Purpose::key); }), CryptoError::badInput);
}

TEST(Item, SealsAndOpensWithTheSameAad) {
  Recipient r;
  const Bytes aad = bytes_of("00000000-0000-4000-8000-000000000001"), pt = bytes_of("{\"a\":1}");
  const item::SealedItem s = item::seal(r.x_pk, r.kem_pk, aad, pt);
  EXPECT_EQ(s.wrapped_key.size(), 1649u);
  // Sealing adds a fixed 41 bytes: the 7 bytes of this plaintext become 48.
  EXPECT_EQ(s.ciphertext.size(), pt.size() + 41);
  EXPECT_EQ(item::open(r.x_sk, r.seed, s.wrapped_key, aad, s.ciphertext), pt);
}

TEST(Item, EmptyPlaintextRoundTrips) {
  Recipient r;
  const item::SealedItem s = item::seal(r.x_pk, r.kem_pk, {}, {});
  // Success and failure stay distinguishable for an empty plaintext: opening returns empty bytes,
  // while a refusal throws.
  EXPECT_TRUE(item::open(r.x_sk, r.seed, s.wrapped_key, {}, s.ciphertext).empty());
}

TEST(Item, AnyOtherAadKeyOrByteFails) {
  Recipient r, other;
  const Bytes aad = bytes_of("id-A"), pt(1000, 0x33);
  const item::SealedItem s = item::seal(r.x_pk, r.kem_pk, aad, pt);
  EXPECT_THROW(item::open(r.x_sk, r.seed, s.wrapped_key, bytes_of("id-B"), s.ciphertext), CryptoFailure);
  EXPECT_THROW(item::open(other.x_sk, other.seed, s.wrapped_key, aad, s.ciphertext), CryptoFailure);
  for (std::size_t i : {std::size_t{0}, std::size_t{5}, std::size_t{30}, s.ciphertext.size() - 1}) {
    Bytes t = s.ciphertext;
    t[i] ^= 1;
    EXPECT_THROW(item::open(r.x_sk, r.seed, s.wrapped_key, aad, t), CryptoFailure) << i;
  }
  // Offset 0 turns version 2 into the unknown 3, 40 and 1000 hit the ML-KEM ciphertext, and the
  // last byte belongs to the sealed key and tag.
  for (std::size_t i : {std::size_t{0}, std::size_t{40}, std::size_t{1000}, s.wrapped_key.size() - 1}) {
    Bytes t = s.wrapped_key;
    t[i] ^= 1;
    EXPECT_THROW(item::open(r.x_sk, r.seed, t, aad, s.ciphertext), CryptoFailure) << i;
  }
  // Another item's wrapped key, for the same recipient, does not fit.
  const item::SealedItem s2 = item::seal(r.x_pk, r.kem_pk, aad, pt);
  // Both items share recipient, associated data and plaintext, so only the key drawn for each seal
  // can make this fail.
  EXPECT_THROW(item::open(r.x_sk, r.seed, s2.wrapped_key, aad, s.ciphertext), CryptoFailure);
  // Empty secret keys (what a key set without secrets holds) fail too.
  EXPECT_THROW(item::open({}, {}, s.wrapped_key, aad, s.ciphertext), CryptoFailure);
}

}  // namespace
}  // namespace vc
