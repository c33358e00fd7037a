// The course's sample phrase against the real native core: every word is one
// of the core's SLIP-39 words, so the sample looks like a phrase the core
// could write, and no word repeats.
#include "bindings/core_lib.h"
#include "bindings/core_onboarding.h"
#include "features/security_education/data/sec_phrase_sample.h"
#include "support/test_owner.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tav;

TEST(SecuritySampleCore, TheSampleWordsAreDistinctWordsOfTheCoresList)
{
    const QStringList wordlist = bindings::onboarding::slip39Wordlist(*test::realCore());
    ASSERT_EQ(wordlist.size(), 1024);
    const QSet<QString> known(wordlist.begin(), wordlist.end());
    const QStringList& sample = secPhraseSampleWords();
    EXPECT_EQ(sample.size(), 33);
    EXPECT_EQ(QSet<QString>(sample.begin(), sample.end()).size(), sample.size());
    for (const QString& word : sample)
        EXPECT_TRUE(known.contains(word)) << word.toStdString();
}
