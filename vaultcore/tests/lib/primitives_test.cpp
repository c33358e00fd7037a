// libsodium wrappers and guarded memory.
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstring>

#include "errors.h"
#include "primitives.h"
#include "secure_memory.h"
#include "test_support.h"

namespace vc {
namespace {

using test::bytes_of;

// Checks the wrappers for authenticated encryption, key agreement, signatures and password
// hashing, then the guarded buffer and the constant-time comparison. Most tests do an operation,
// undo or repeat it, and then change one input to see it refused or the result differ. Errors
// matter by kind: wrong sizes must report badInput, while data of acceptable size that does not
// authenticate must report authFailed.
Bytes key32(std::uint8_t fill) { return Bytes(32, fill); }

TEST(Aead, SealsWithTheNonceInFrontAndOpens) {
  const Bytes key = key32(7), aad = bytes_of("header"), pt = bytes_of("plaintext");
  const Bytes sealed = aead::seal(key, aad, pt);
  // 24 bytes of nonce, 9 of ciphertext and 16 of tag, 49 in all; open finds the nonce at the
  // front, so callers need not store it separately.
  ASSERT_EQ(sealed.size(), 24 + pt.size() + 16);
  EXPECT_EQ(aead::open(key, aad, sealed), pt);
  // A fresh nonce each call.
  EXPECT_NE(aead::seal(key, aad, pt), sealed);
}

TEST(Aead, RefusesTamperingOtherKeysAndOtherAad) {
  const Bytes key = key32(7), aad = bytes_of("a"), pt = bytes_of("hello world");
  const Bytes sealed = aead::seal(key, aad, pt);
  // Covers all 24 + 11 + 16 = 51 bytes, so nonce, ciphertext and tag are each shown to be
  // authenticated.
  for (std::size_t i = 0; i < sealed.size(); ++i) {
    Bytes t = sealed;
    t[i] ^= 0x01;
    EXPECT_THROW(aead::open(key, aad, t), CryptoFailure) << "byte " << i;
  }
  EXPECT_THROW(aead::open(key32(8), aad, sealed), CryptoFailure);
  EXPECT_THROW(aead::open(key, bytes_of("b"), sealed), CryptoFailure);
}

TEST(Aead, SizeChecksAreBadInput) {
  try {
    aead::seal(Bytes(31), {}, {});
    // Reached only if the call did not throw; without it, silent acceptance would pass the test.
    FAIL();
  } catch (const CryptoFailure &f) {
    EXPECT_EQ(f.code(), CryptoError::badInput);
  }
  try {
    // One byte below the minimum of 24 + 16 = 40, so the size check answers before any decryption.
    aead::open(key32(1), {}, Bytes(39));
    FAIL();
  } catch (const CryptoFailure &f) {
    EXPECT_EQ(f.code(), CryptoError::badInput);
  }
  try {
    // Exactly the minimum, an empty message by size, so it gets as far as the tag check and the
    // error code changes.
    aead::open(key32(1), {}, Bytes(40));
    FAIL();
  } catch (const CryptoFailure &f) {
    EXPECT_EQ(f.code(), CryptoError::authFailed);
  }
}

TEST(Aead, EmptyPlaintextGivesOnlyNonceAndTag) {
  const Bytes key = key32(3);
  const Bytes sealed = aead::seal(key, {}, {});
  EXPECT_EQ(sealed.size(), 40u);
  EXPECT_TRUE(aead::open(key, {}, sealed).empty());
}

TEST(X25519, PublicKeyAndSharedSecretAgree) {
  std::uint8_t a[32], b[32], pa[32], pb[32], s1[32], s2[32];
  random_fill(a);
  random_fill(b);
  x25519::public_key(a, pa);
  x25519::public_key(b, pb);
  x25519::shared_secret(a, pb, s1);
  x25519::shared_secret(b, pa, s2);
  // Each side combines its own secret key with the other's public key, and both must reach the
  // same 32 bytes.
  EXPECT_EQ(0, std::memcmp(s1, s2, 32));
  std::uint8_t zero[32] = {};
  EXPECT_THROW(x25519::shared_secret(a, zero, s1), CryptoFailure);
}

TEST(Ed25519, SignsAndVerifies) {
  std::uint8_t seed[32] = {9}, pk[32], sk[64], sig[64];
  ed25519::keypair_from_seed(seed, pk, sk);
  const Bytes msg = bytes_of("challenge");
  ed25519::sign(sk, msg, sig);
  EXPECT_TRUE(ed25519::verify(pk, msg, sig));
  // One flipped bit makes verify return false; a bad signature is a result, not an exception.
  sig[0] ^= 1;
  EXPECT_FALSE(ed25519::verify(pk, msg, sig));
}

TEST(Argon2id, IsDeterministicPerSaltAndCost) {
  const Bytes pass = bytes_of("passphrase"), salt(16, 1), salt2(16, 2);
  const argon2id::Cost small{1, 8};
  Bytes k1(32), k2(32), k3(32), k4(32);
  argon2id::derive(k1, pass, salt, small);
  argon2id::derive(k2, pass, salt, small);
  argon2id::derive(k3, pass, salt2, small);
  // Differs from k1 in the number of passes alone, as k3 does in the salt alone, so each
  // inequality below tests one input.
  argon2id::derive(k4, pass, salt, {2, 8});
  EXPECT_EQ(k1, k2);
  EXPECT_NE(k1, k3);
  EXPECT_NE(k1, k4);
  // Each of these three calls breaks one limit: a salt of 15 bytes instead of 16, no passes, and 4
  // KiB where libsodium requires at least 8.
  EXPECT_THROW(argon2id::derive(k1, pass, Bytes(15), small), CryptoFailure);
  EXPECT_THROW(argon2id::derive(k1, pass, salt, {0, 8}), CryptoFailure);
  EXPECT_THROW(argon2id::derive(k1, pass, salt, {1, 4}), CryptoFailure);
}

TEST(Argon2id, VersionOneCostIsAtLeastTheInteractiveRecommendation) {
  EXPECT_GE(argon2id::kCostV1.passes, 3u);
  // 64 * 1024 KiB is 64 MiB. These are lower bounds, so raising the cost passes and lowering it
  // fails.
  EXPECT_GE(argon2id::kCostV1.memoryKiB, 64u * 1024u);
}

TEST(GuardedBuffer, HoldsItsBytesWhileRead) {
  GuardedBuffer g(32);
  const Bytes s(32, 0xAB);
  g.assign(s);
  {
    auto r1 = g.read();
    // A second reader must not block or disturb the first, and both views have to stay readable
    // together.
    auto r2 = g.read();  // nested readers
    EXPECT_TRUE(ct_equal(r1.bytes(), s));
    EXPECT_TRUE(ct_equal(r2.bytes(), s));
  }
  // Both earlier readers are gone by now, so this checks that the buffer can be opened again after
  // the last one closed.
  auto r = g.read();
  EXPECT_EQ(r.bytes()[31], 0xAB);
  // The size is set at construction: 31 bytes for a 32-byte buffer are refused, with a standard
  // exception and not a CryptoFailure.
  EXPECT_THROW(g.assign(Bytes(31)), std::invalid_argument);
}

TEST(ConstantTimeEqual, ComparesLengthAndBytes) {
  EXPECT_TRUE(ct_equal(Bytes{}, Bytes{}));
  EXPECT_TRUE(ct_equal(Bytes{1, 2}, Bytes{1, 2}));
  EXPECT_FALSE(ct_equal(Bytes{1, 2}, Bytes{1, 3}));
  // The shorter input is a prefix of the longer one, so only the length tells them apart.
  EXPECT_FALSE(ct_equal(Bytes{1, 2}, Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace vc
