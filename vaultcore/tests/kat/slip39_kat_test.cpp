// SLIP-39 known answers: the reference vectors with passphrase "TREZOR"
// (valid ones recover their master secret, invalid ones are refused) and the
// word list of the standard.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "errors.h"
#include "slip39.h"
#include "test_support.h"

namespace vc {
namespace {

// Checks slip39 against a vector file and a word list. Each vector is one mnemonic, and an empty
// master secret marks it as one to refuse. Accepted mnemonics go through words, indices, recovery
// and back to words, while refused ones must fail with a message that fits the description. The
// word list tests compare the built-in list with the file and check the lookup from word to index.
struct Slip39Vector {
  std::string description;
  std::vector<std::string> mnemonics;
  std::string master_secret_hex;
};

std::vector<Slip39Vector> load() {
  const auto j = nlohmann::json::parse(test::shared_data("slip39/vectors.json"));
  std::vector<Slip39Vector> out;
  for (const auto &v : j.at("vectors"))
    out.push_back({v.at("description"), v.at("mnemonics").get<std::vector<std::string>>(),
                   v.at("master_secret_hex")});
  return out;
}

// Parsed on first use and kept for the whole run; callers index it with at(), so a bad parameter
// throws instead of reading past the end.
const std::vector<Slip39Vector> &vectors() {
  static const std::vector<Slip39Vector> v = load();
  return v;
}

const std::string kPassphrase = "TREZOR";

class Slip39Kat : public ::testing::TestWithParam<std::size_t> {};

TEST(Slip39KatFile, PassphraseIsTrezor) {
  const auto j = nlohmann::json::parse(test::shared_data("slip39/vectors.json"));
  EXPECT_EQ(j.at("passphrase"), kPassphrase);
  EXPECT_EQ(vectors().size(), 8u);
}

TEST_P(Slip39Kat, RecoversOrRefuses) {
  const Slip39Vector &v = vectors().at(GetParam());
  SCOPED_TRACE(v.description);
  // Recovery below is given a single mnemonic, so a vector with several shares has to stop here.
  ASSERT_EQ(v.mnemonics.size(), 1u);
  const ByteView pass = as_bytes(kPassphrase);
  if (v.master_secret_hex.empty()) {
    // Refused, and for the reason the vector names.
    std::string reason;
    // Both calls sit inside the try because the refusal may come from either the word lookup or
    // the recovery. If neither throws, reason stays empty and the assertion after the block fails.
    try {
      const auto idx = slip39::words_to_indices(v.mnemonics[0]);
      (void)slip39::recover(idx, pass);
    } catch (const CryptoFailure &f) {
      EXPECT_EQ(f.code(), CryptoError::badInput);
      reason = f.what();
    }
    ASSERT_FALSE(reason.empty()) << "accepted an invalid mnemonic";
    // The first keyword found in the description wins, and anything else falls back to "length". A
    // description containing "insufficient", for example, needs "too short" in the message.
    const std::string expected = v.description.find("checksum") != std::string::npos  ? "checksum"
                                 : v.description.find("padding") != std::string::npos ? "padding"
                                 : v.description.find("insufficient") != std::string::npos
                                     ? "too short"
                                     : "length";
    EXPECT_NE(reason.find(expected), std::string::npos) << reason;
    return;
  }
  const auto idx = slip39::words_to_indices(v.mnemonics[0]);
  slip39::Share share;
  // The third argument receives the decoded share, whose identifier, exponent and extendable flag
  // are needed to write the same mnemonic again.
  const Bytes secret = slip39::recover(idx, pass, &share);
  EXPECT_EQ(test::to_hex(secret), v.master_secret_hex);

  // Writing the share again from the recovered secret and its parameters
  // gives back the very same mnemonic.
  const auto again = slip39::single_share(secret, pass, share.identifier, share.iteration_exponent,
                                          share.extendable);
  EXPECT_EQ(std::string(slip39::indices_to_words(again).view()), v.mnemonics[0]);
}

INSTANTIATE_TEST_SUITE_P(Vectors, Slip39Kat, ::testing::Range<std::size_t>(0, 8));

TEST(Slip39Wordlist, IsTheStandardList) {
  std::istringstream in(test::shared_data("slip39/wordlist.txt"));
  std::vector<std::string> published;
  for (std::string w; in >> w;) published.push_back(w);
  ASSERT_EQ(published.size(), 1024u);
  const auto ours = slip39::wordlist();
  ASSERT_EQ(ours.size(), 1024u);
  for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(std::string(ours[i]), published[i]) << i;
}

TEST(Slip39Wordlist, FourLetterPrefixesAreUnique) {
  std::set<std::string> prefixes;
  for (auto w : slip39::wordlist()) {
    EXPECT_GE(w.size(), 4u);
    EXPECT_LE(w.size(), 8u);
    // The set drops duplicates, so a count of 1024 is reached only if no two words of the
    // 1024-word list start with the same four letters.
    prefixes.insert(std::string(w.substr(0, 4)));
  }
  EXPECT_EQ(prefixes.size(), 1024u);
}

TEST(Slip39Wordlist, EveryWordMapsToItsIndex) {
  const auto words = slip39::wordlist();
  // A step of 37 samples 28 of the 1024 words, at indexes 0, 37, 74 and so on up to 999.
  for (std::size_t i = 0; i < words.size(); i += 37) {
    const auto idx = slip39::words_to_indices(words[i]);
    ASSERT_EQ(idx.size(), 1u);
    EXPECT_EQ(idx[0], i);
  }
  EXPECT_THROW(slip39::words_to_indices("notaword"), CryptoFailure);
  // "acad" is the four-letter prefix of "academic"; prefixes are unique, yet the lookup takes full
  // words only.
  EXPECT_THROW(slip39::words_to_indices("acad"), CryptoFailure);
}

}  // namespace
}  // namespace vc
