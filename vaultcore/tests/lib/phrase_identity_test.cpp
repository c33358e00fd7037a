// Master secret, recovery phrase and identity.
#include <gtest/gtest.h>

#include <sstream>

#include "errors.h"
#include "identity.h"
#include "master_secret.h"
#include "mlkem.h"
#include "phrase.h"
#include "primitives.h"
#include "slip39.h"
#include "test_support.h"

namespace vc {
namespace {

// Follows a master secret through its recovery phrase, its stored payload and the identity keys
// derived from it. Phrases are made from a secret, restored into a new object and compared by
// secret, public keys and text. The phrase depends on the share parameters as well as the secret,
// so several tests check that these survive restoring. The helpers copy protected values into
// ordinary strings and byte vectors so that they can be compared.
std::vector<std::string> words_of(std::string_view s) {
  std::istringstream in{std::string(s)};
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

std::string str(const SecretString &s) { return std::string(s.data(), s.size()); }

// The bytes are copied while the reader r is still alive, so the result does not depend on access
// to the protected memory.
Bytes secret_of(const MasterSecret &ms) {
  auto r = ms.read();
  return to_bytes(r.bytes());
}

TEST(Phrase, ThirtyThreeWordsOfTheList) {
  const auto ms = MasterSecret::generate();
  const std::string p = str(phrase::recovery_phrase(*ms, {}));
  const auto w = words_of(p);
  // 256 bits need 26 words of 10 bits; two words for identifier and exponent, two for group and
  // member data and three for the checksum make 33.
  ASSERT_EQ(w.size(), 33u);
  EXPECT_EQ(p.find("  "), std::string::npos);
  EXPECT_EQ(slip39::words_to_indices(p).size(), 33u);
}

TEST(Phrase, SameSecretSamePhrase) {
  const Bytes s(32, 0x5C);
  const auto a = MasterSecret::from_secret(s), b = MasterSecret::from_secret(s);
  EXPECT_EQ(str(phrase::recovery_phrase(*a, {})), str(phrase::recovery_phrase(*b, {})));
  // The parameters must follow from the secret when none are given: a random identifier would
  // produce a new phrase for the same secret.
  EXPECT_EQ(a->phrase_params(), b->phrase_params());
  EXPECT_EQ(a->phrase_params().iteration_exponent, 1);
  EXPECT_FALSE(a->phrase_params().extendable);
}

TEST(Phrase, RestoreGivesTheSameSecretAndIdentity) {
  const auto ms = MasterSecret::generate();
  const std::string p = str(phrase::recovery_phrase(*ms, {}));
  const auto back = phrase::restore(p, {});
  EXPECT_EQ(secret_of(*back), secret_of(*ms));
  const auto i1 = identity::derive(*ms), i2 = identity::derive(*back);
  EXPECT_EQ(i1.ed25519_pk, i2.ed25519_pk);
  EXPECT_EQ(i1.x25519_pk, i2.x25519_pk);
  EXPECT_EQ(i1.mlkem_pk, i2.mlkem_pk);
  // Holds only if restoring keeps the identifier, exponent and extendable flag of the share along
  // with the secret.
  EXPECT_EQ(str(phrase::recovery_phrase(*back, {})), p);
}

TEST(Phrase, VerifyAcceptsOnlyTheHandlesPhrase) {
  const auto ms = MasterSecret::generate();
  const std::string p = str(phrase::recovery_phrase(*ms, {}));
  EXPECT_TRUE(phrase::verify(*ms, p));
  std::string upper = p;
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Case and surrounding white space do not count when a phrase is typed in again.
  EXPECT_TRUE(phrase::verify(*ms, "  " + upper + "\n"));
  auto w = words_of(p);
  // Swaps in another word of the list, choosing "acid" if "academic" is already there, so the
  // phrase really changes but each word remains valid.
  w[17] = (w[17] == "academic") ? "acid" : "academic";
  std::string changed;
  for (auto &x : w) changed += (changed.empty() ? "" : " ") + x;
  EXPECT_FALSE(phrase::verify(*ms, changed));
  // Input that cannot be decoded at all gives false, not an exception, unlike restore.
  EXPECT_FALSE(phrase::verify(*ms, ""));
  EXPECT_FALSE(phrase::verify(*ms, "not words at all"));
  EXPECT_FALSE(phrase::verify(*ms, p + " academic"));
}

TEST(Phrase, RestoreRefusesWhatIsNotA256BitSingleShare) {
  const auto ms = MasterSecret::generate();
  const std::string p = str(phrase::recovery_phrase(*ms, {}));
  auto w = words_of(p);
  w[10] = (w[10] == "academic") ? "acid" : "academic";
  std::string changed;
  for (auto &x : w) changed += (changed.empty() ? "" : " ") + x;
  // The words are all known, so the lookup passes; the SLIP-39 checksum detects any change of up
  // to three words.
  EXPECT_THROW(phrase::restore(changed, {}), CryptoFailure);  // checksum
  EXPECT_THROW(phrase::restore("", {}), CryptoFailure);
  // A valid 128-bit share (20 words) is not a recovery phrase of this vault.
  const auto idx128 = slip39::single_share(Bytes(16, 1), {}, 42, 0, false);
  EXPECT_THROW(phrase::restore(str(slip39::indices_to_words(idx128)), {}), CryptoFailure);
  // The phrase is a good one here, so the refusal is down to the passphrase, whose last letter is
  // the two UTF-8 bytes C3 A9.
  EXPECT_THROW(phrase::restore(p, test::bytes_of("caf\xc3\xa9")), CryptoFailure);  // not printable ASCII
}

TEST(Phrase, AForeignShareRestoresAndReproducesItself) {
  const Bytes secret(32, 0x77);
  // Exponent 0 and the extendable flag both differ from the values a new secret gets, 1 and false.
  // Getting the same phrase back therefore shows that the parameters came from the share.
  const auto idx = slip39::single_share(secret, {}, 12345, 0, true);
  const std::string p = str(slip39::indices_to_words(idx));
  const auto ms = phrase::restore(p, {});
  EXPECT_EQ(secret_of(*ms), secret);
  EXPECT_EQ(str(phrase::recovery_phrase(*ms, {})), p);
  EXPECT_TRUE(phrase::verify(*ms, p));
}

TEST(Phrase, RestoreRefusesAnExcessiveIterationExponent) {
  // A valid share whose exponent asks for 327 million PBKDF2 rounds (written
  // directly, without encrypting anything): refused before any stretching.
  slip39::Share share;
  share.identifier = 7;
  // 15 is the largest value of the four-bit field: 10,000 rounds times 2 to the power 15 is
  // 327,680,000.
  share.iteration_exponent = 15;
  share.value = Bytes(32, 1);
  const auto slow = slip39::encode_share(share);
  // The codec accepts this exponent, so the limit is enforced by restore and not by decoding.
  EXPECT_EQ(slip39::decode_share(slow).iteration_exponent, 15);
  EXPECT_THROW(phrase::restore(str(slip39::indices_to_words(slow)), {}), CryptoFailure);
}

TEST(Phrase, PassphraseChangesThePhrase) {
  const auto ms = MasterSecret::from_secret(Bytes(32, 3));
  const std::string plain = str(phrase::recovery_phrase(*ms, {}));
  const std::string with = str(phrase::recovery_phrase(*ms, test::bytes_of("TREZOR")));
  EXPECT_NE(plain, with);
  // Restoring takes the same passphrase that made the phrase; the secret itself is unchanged by
  // it.
  EXPECT_EQ(secret_of(*phrase::restore(with, test::bytes_of("TREZOR"))), Bytes(32, 3));
}

TEST(MasterSecret, PayloadRoundTrip) {
  const auto ms = MasterSecret::from_secret(Bytes(32, 9), PhraseParams{777, 3, true});
  const Bytes p = ms->payload();
  // The 32-byte secret leaves three bytes for the parameters: 15 bits of identifier, 4 of exponent
  // and 1 flag, 20 bits in all. The wrap at rest is tested with payloads of this size.
  ASSERT_EQ(p.size(), 35u);
  const auto back = MasterSecret::from_payload(p);
  EXPECT_EQ(secret_of(*back), Bytes(32, 9));
  EXPECT_EQ(back->phrase_params(), (PhraseParams{777, 3, true}));
  Bytes bad = p;
  // Damages the last of the parameter bytes; the length is still right, so the content has to be
  // checked too.
  bad[34] = 0xFF;
  EXPECT_THROW(MasterSecret::from_payload(bad), CryptoFailure);
  EXPECT_THROW(MasterSecret::from_payload(Bytes(34)), CryptoFailure);
}

TEST(Identity, DeterministicWithMatchingSecretKeys) {
  const auto ms = MasterSecret::from_secret(Bytes(32, 0xA5));
  const auto id = identity::derive(*ms), again = identity::derive(*ms);
  EXPECT_EQ(id.ed25519_pk.size(), 32u);
  EXPECT_EQ(id.x25519_pk.size(), 32u);
  EXPECT_EQ(id.mlkem_pk.size(), 1568u);
  EXPECT_EQ(id.ed25519_pk, again.ed25519_pk);
  EXPECT_EQ(id.mlkem_pk, again.mlkem_pk);

  const auto k = identity::secret_keys(*ms);
  ASSERT_EQ(k.x25519_sk.size(), 32u);
  ASSERT_EQ(k.mlkem_seed.size(), 64u);
  // Public keys are computed again from the secret halves, which shows that secret_keys and
  // derive, two separate calls, lead to the same pairs.
  Bytes xpk(32), kpk(1568);
  x25519::public_key(k.x25519_sk.data(), xpk.data());
  mlkem1024::public_key_from_seed(k.mlkem_seed.data(), kpk.data());
  EXPECT_EQ(xpk, id.x25519_pk);
  EXPECT_EQ(kpk, id.mlkem_pk);

  const auto other = identity::derive(*MasterSecret::from_secret(Bytes(32, 0xA6)));
  EXPECT_NE(other.ed25519_pk, id.ed25519_pk);
}

TEST(Identity, SignaturesVerifyAgainstTheUserId) {
  const auto ms = MasterSecret::generate();
  const auto id = identity::derive(*ms);
  const Bytes msg = test::bytes_of("ticket digest");
  const Bytes sig = identity::sign(*ms, msg);
  ASSERT_EQ(sig.size(), 64u);
  EXPECT_TRUE(ed25519::verify(id.ed25519_pk.data(), msg, sig.data()));
  EXPECT_FALSE(ed25519::verify(id.ed25519_pk.data(), test::bytes_of("other"), sig.data()));
}

}  // namespace
}  // namespace vc
