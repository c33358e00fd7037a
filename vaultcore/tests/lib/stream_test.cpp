// Sealed streams: exact framing, and every way of changing a sequence fails.
#include <gtest/gtest.h>

#include "errors.h"
#include "mlkem.h"
#include "primitives.h"
#include "stream.h"
#include "test_support.h"

namespace vc {
namespace {

using test::bytes_of;

using test::Recipient;

// Seals test data into 64-byte pieces with a Sealer, then opens them with an Opener built from the
// recipient's secret keys, the wrapped key and the nonce prefix. One suite checks sizes and the
// round trip; the tamper fixture seals a stream for each test, which then changes the order, final
// flag, associated data or keys. An opener carries its position from call to call, so pieces must
// arrive in sealing order with matching final flags.
constexpr std::size_t kChunk = 64;

// The step 7 is odd, so values repeat only after 256 bytes and adjacent 64-byte chunks differ;
// swapped chunks would show in the output.
Bytes pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

// Seals `pt` as the attachment pipeline does: full chunks while more than c
// bytes remain, then one final piece of the rest (0..c bytes).
std::vector<Bytes> seal_all(stream::Sealer &s, ByteView aad, ByteView pt) {
  std::vector<Bytes> pieces;
  std::size_t at = 0;
  // Strictly greater, so an exact multiple ends in a full final piece, not an empty one: 64 bytes
  // give one piece, 129 give 64, 64 and 1.
  while (pt.size() - at > kChunk) {
    pieces.push_back(s.seal(aad, pt.subspan(at, kChunk), false));
    at += kChunk;
  }
  pieces.push_back(s.seal(aad, pt.subspan(at), true));
  return pieces;
}

Bytes open_all(stream::Opener &o, ByteView aad, const std::vector<Bytes> &pieces) {
  Bytes out;
  for (std::size_t i = 0; i < pieces.size(); ++i) append(out, o.open(aad, pieces[i], i + 1 == pieces.size()));
  return out;
}

class StreamFraming : public ::testing::TestWithParam<std::size_t> {};

TEST_P(StreamFraming, ExactLengthsAndRoundTrip) {
  const std::size_t n = GetParam();
  Recipient r;
  stream::Sealer s(r.x_pk, r.kem_pk);
  EXPECT_EQ(s.nonce_prefix().size(), 17u);
  EXPECT_EQ(s.wrapped_key().size(), 1649u);
  const Bytes aad = bytes_of("attachment-id"), pt = pattern(n);
  const auto pieces = seal_all(s, aad, pt);
  // Rounds up, with at least one piece: 0 and 64 give 1, 65 gives 2, 129 gives 3.
  const std::size_t k = std::max<std::size_t>(1, (n + kChunk - 1) / kChunk);
  ASSERT_EQ(pieces.size(), k);
  std::size_t total = 0;
  for (const auto &p : pieces) total += p.size();
  // Each piece grows by 16 bytes, so 129 bytes in 3 pieces seal to 177.
  EXPECT_EQ(total, n + 16 * k);
  stream::Opener o(r.x_sk, r.seed, s.wrapped_key(), s.nonce_prefix());
  EXPECT_EQ(open_all(o, aad, pieces), pt);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StreamFraming,
                         ::testing::Values(0, 1, kChunk - 1, kChunk, kChunk + 1, 2 * kChunk + 1));

class StreamTamper : public ::testing::Test {
 protected:
  Recipient r;
  stream::Sealer s{r.x_pk, r.kem_pk};
  Bytes aad = bytes_of("id");
  // Must stay declared after s and aad, since members initialise in declaration order. The pieces
  // hold 64, 64, 64 and 5 bytes, and sealing the final one leaves s finished before a test body
  // runs.
  std::vector<Bytes> pieces = seal_all(s, aad, pattern(3 * kChunk + 5));  // 4 pieces
  stream::Opener opener() { return stream::Opener(r.x_sk, r.seed, s.wrapped_key(), s.nonce_prefix()); }
};

TEST_F(StreamTamper, TruncatedStreamFails) {
  auto o = opener();
  o.open(aad, pieces[0], false);
  o.open(aad, pieces[1], false);
  EXPECT_THROW(o.open(aad, pieces[2], true), CryptoFailure);  // the real last piece is missing
}

TEST_F(StreamTamper, ReorderedPiecesFail) {
  auto o = opener();
  EXPECT_THROW(o.open(aad, pieces[1], false), CryptoFailure);
}

TEST_F(StreamTamper, ExtendedStreamFails) {
  auto o = opener();
  open_all(o, aad, pieces);
  EXPECT_THROW(o.open(aad, pieces[0], false), CryptoFailure);
  EXPECT_THROW(o.open(aad, pieces[3], true), CryptoFailure);
}

TEST_F(StreamTamper, FinalPieceOpenedAsChunkFails) {
  auto o = opener();
  for (int i = 0; i < 3; ++i) o.open(aad, pieces[i], false);
  EXPECT_THROW(o.open(aad, pieces[3], false), CryptoFailure);
}

TEST_F(StreamTamper, CrossStreamPiecesFail) {
  stream::Sealer s2(r.x_pk, r.kem_pk);
  const auto other = seal_all(s2, aad, pattern(3 * kChunk + 5));
  auto o = opener();
  // Brings the opener to the position of other[1], so the failure comes from the foreign stream
  // and not from a wrong order.
  o.open(aad, pieces[0], false);
  EXPECT_THROW(o.open(aad, other[1], false), CryptoFailure);
  // The other stream's nonce prefix with this stream's key fails as well.
  stream::Opener mixed(r.x_sk, r.seed, s.wrapped_key(), s2.nonce_prefix());
  EXPECT_THROW(mixed.open(aad, pieces[0], false), CryptoFailure);
}

TEST_F(StreamTamper, FlippedByteOtherAadOrKeysFail) {
  {
    auto o = opener();
    Bytes t = pieces[0];
    t[3] ^= 1;
    EXPECT_THROW(o.open(aad, t, false), CryptoFailure);
    // A failed opener stays failed.
    EXPECT_THROW(o.open(aad, pieces[0], false), CryptoFailure);
  }
  {
    auto o = opener();
    EXPECT_THROW(o.open(bytes_of("other"), pieces[0], false), CryptoFailure);
  }
  Recipient other;
  EXPECT_THROW(stream::Opener(other.x_sk, other.seed, s.wrapped_key(), s.nonce_prefix()), CryptoFailure);
  EXPECT_THROW(stream::Opener(r.x_sk, r.seed, s.wrapped_key(), Bytes(16)), CryptoFailure);
}

TEST_F(StreamTamper, SealerRefusesAfterItsFinalPiece) {
  EXPECT_THROW(s.seal(aad, Bytes(3), false), CryptoFailure);
  EXPECT_THROW(s.seal(aad, Bytes(3), true), CryptoFailure);
}

TEST(StreamPieces, ShortSealedPieceIsBadInput) {
  Recipient r;
  stream::Sealer s(r.x_pk, r.kem_pk);
  stream::Opener o(r.x_sk, r.seed, s.wrapped_key(), s.nonce_prefix());
  try {
    // One byte less than the 16 that sealing adds, so the piece is malformed rather than
    // unauthentic.
    o.open({}, Bytes(15), false);
    FAIL();
  } catch (const CryptoFailure &f) {
    EXPECT_EQ(f.code(), CryptoError::badInput);
  }
}

}  // namespace
}  // namespace vc
