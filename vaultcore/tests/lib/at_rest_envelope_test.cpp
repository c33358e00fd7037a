// Passphrase wrap at rest (with small explicit costs) and the envelope.
#include <gtest/gtest.h>

#include "at_rest.h"
#include "envelope.h"
#include "errors.h"
#include "test_support.h"

namespace vc {
namespace {

using test::bytes_of;

// Exercises two byte formats: a payload wrapped under a passphrase, and an envelope that joins
// associated data and a body. Each test builds a good record, then edits single bytes of a copy to
// see which error comes back. The wrap tests share this cost of one pass over 8 KiB, which keeps
// key derivation quick; unwrap takes no cost argument and relies on the one stored in the record.
const argon2id::Cost kSmall{1, 8};

TEST(AtRest, RoundTripRecordsItsCosts) {
  const Bytes payload(35, 0x11), pass = bytes_of("correct horse");
  const Bytes w = at_rest::wrap(payload, pass, kSmall);
  ASSERT_EQ(w.size(), at_rest::kHeaderBytes + payload.size() + 16);
  EXPECT_EQ(w[0], 1);
  EXPECT_EQ(w[1], 1);  // passes, u32 little-endian
  EXPECT_EQ(w[5], 8);  // KiB
  EXPECT_EQ(at_rest::unwrap(w, pass), payload);
}

TEST(AtRest, WrongPassphraseOrChangedByteFails) {
  const Bytes payload(35, 0x22), pass = bytes_of("pw-one");
  const Bytes w = at_rest::wrap(payload, pass, kSmall);
  try {
    at_rest::unwrap(w, bytes_of("pw-two"));
    FAIL();
  } catch (const CryptoFailure &f) {
    EXPECT_EQ(f.code(), CryptoError::authFailed);
  }
  // Offset 9 is the first byte after the version and the two four-byte cost fields, so these flips
  // leave the cost alone. Each one works on a fresh copy.
  for (std::size_t i : {std::size_t{9}, std::size_t{30}, std::size_t{50}, w.size() - 1}) {
    Bytes t = w;
    t[i] ^= 1;
    EXPECT_THROW(at_rest::unwrap(t, pass), CryptoFailure) << i;
  }
}

TEST(AtRest, MalformedRecordsAreBadInput) {
  const Bytes pass = bytes_of("pw");
  Bytes w = at_rest::wrap(Bytes(35, 1), pass, kSmall);
  auto code = [&](const Bytes &b) {
    try {
      at_rest::unwrap(b, pass);
    } catch (const CryptoFailure &f) {
      return f.code();
    }
    // Reached when unwrap accepts the record. The value differs from the badInput expected below,
    // so an accepted record fails the test as well.
    return CryptoError::authFailed;
  };
  EXPECT_EQ(code(Bytes(10)), CryptoError::badInput);
  Bytes v = w;
  v[0] = 9;
  EXPECT_EQ(code(v), CryptoError::badInput);
  Bytes huge = w;
  // Byte 8 is the top byte of the little-endian memory field in bytes 5 to 8, so 8 KiB becomes
  // 0x7F000008 KiB, close to 2 TiB. It has to be refused before that much memory is requested.
  huge[8] = 0x7F;  // memory far past the accepted maximum
  EXPECT_EQ(code(huge), CryptoError::badInput);
  Bytes zero_passes = w;
  zero_passes[1] = 0;
  EXPECT_EQ(code(zero_passes), CryptoError::badInput);
}

TEST(Envelope, RoundTrip) {
  const Bytes aad = bytes_of("{\"format\":\"x\"}"), body = bytes_of("sealed body");
  const Bytes e = envelope::serialize(1, aad, body);
  // Ten fixed bytes come on top of the two parts: 10 + 14 + 11 = 35 here.
  EXPECT_EQ(e.size(), 10 + aad.size() + body.size());
  const envelope::Parts p = envelope::parse(e);
  EXPECT_EQ(p.version, 1);
  EXPECT_EQ(p.algorithm, 1);
  EXPECT_EQ(p.aad, aad);
  EXPECT_EQ(p.body, body);
  // Parsing hands the algorithm number back without judging it, and empty parts are valid.
  const envelope::Parts empty = envelope::parse(envelope::serialize(7, {}, {}));
  EXPECT_EQ(empty.algorithm, 7);
  EXPECT_TRUE(empty.aad.empty());
  EXPECT_TRUE(empty.body.empty());
}

TEST(Envelope, RefusesAnythingButExactlyOneEnvelope) {
  const Bytes e = envelope::serialize(1, bytes_of("aad"), bytes_of("body"));
  EXPECT_THROW(envelope::parse(Bytes(e.begin(), e.end() - 1)), CryptoFailure);
  Bytes longer = e;
  longer.push_back(0);
  EXPECT_THROW(envelope::parse(longer), CryptoFailure);
  Bytes v = e;
  v[0] = 2;
  EXPECT_THROW(envelope::parse(v), CryptoFailure);
  Bytes big_aad = e;
  // The envelope has 10 + 3 + 4 = 17 bytes, so the enlarged aad length reaches past its end.
  big_aad[2] = 0xFF;
  EXPECT_THROW(envelope::parse(big_aad), CryptoFailure);
  // One byte less than the fixed part.
  EXPECT_THROW(envelope::parse(Bytes(9)), CryptoFailure);
}

}  // namespace
}  // namespace vc
