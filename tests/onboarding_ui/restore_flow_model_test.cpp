// The restore flow's logic without its page: completion, the word check and
// its flags, the core's check, the new passphrase, the restore and the Back
// rules, over the real core.

#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/onboarding/restore_flow_model.h"
#include "restore_support.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QtTest/QTest>

namespace tav {
namespace {

using test::await;
using test::TestScope;

// The core's API; the word list or the wrap at rest can be made to fail, and
// the restores that reach the core are counted.
class ScriptedApi final : public OnboardingApi {
public:
    // Read at each call, so it takes effect only for calls made after it is set. The test that
    // uses it sets it before makeFlow(); SetUp has its own copy of the list by then, so real words
    // are still at hand.
    bool failWordList = false;
    // Can be switched between two submits of the same flow, which is how one test gets a failed
    // restore followed by a good one.
    bool failWrap = false;
    int restores = 0;

    QCoro::Task<MasterSecretHandle> generateMasterSecret() override { return m_real.generateMasterSecret(); }
    QCoro::Task<QString> masterRecoveryPhrase(MasterSecretHandle h) override { return m_real.masterRecoveryPhrase(h); }
    QCoro::Task<bool> verifyPhrase(MasterSecretHandle h, QString p) override { return m_real.verifyPhrase(h, p); }
    QCoro::Task<MasterSecretHandle> restoreFromPhrase(QString p, QString s) override
    {
        // Counted before the call is passed on, so a phrase the core then rejects counts as well.
        // A count of 0 therefore means the flow itself held the phrase back.
        ++restores;
        return m_real.restoreFromPhrase(p, s);
    }
    QCoro::Task<DerivedIdentity> deriveIdentity(MasterSecretHandle h) override { return m_real.deriveIdentity(h); }
    QCoro::Task<SecretKeys> deriveSecretKeys(MasterSecretHandle h) override { return m_real.deriveSecretKeys(h); }
    QCoro::Task<QByteArray> signChallenge(MasterSecretHandle h, QByteArray c) override
    {
        return m_real.signChallenge(h, c);
    }
    QCoro::Task<QByteArray> wrapAtRest(MasterSecretHandle h, QString p) override
    {
        // Nothing here is awaited or co-returned, so this is a plain function that hands back a
        // task: the exception leaves at the call itself, not when the task is awaited. The same
        // holds for slip39Wordlist().
        if (failWrap)
            throw StateError(QStringLiteral("the device refused the wrap"));
        return m_real.wrapAtRest(h, p);
    }
    QCoro::Task<MasterSecretHandle> unwrapAtRest(QByteArray w, QString p) override { return m_real.unwrapAtRest(w, p); }
    QCoro::Task<SealedPii> sealToIdentity(QByteArray a, DerivedIdentity i, QByteArray p) override
    {
        return m_real.sealToIdentity(a, i, p);
    }
    QCoro::Task<QStringList> slip39Wordlist() override
    {
        if (failWordList)
            throw StateError(QStringLiteral("no word list"));
        return m_real.slip39Wordlist();
    }
    void disposeHandle(const MasterSecretHandle& h) override { m_real.disposeHandle(h); }

private:
    // Handles are made by this object, so every call that takes one, disposal included, has to be
    // passed on to it as well.
    FfiOnboardingApi m_real{*test::realCore()};
};

// Each test runs on a fixture of its own, so the failure switches start off and the restore count
// starts at 0.
class RestoreFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<TestScope>(QHash<QString, PreferenceStore::Value>{},
                                          [](AppScopeOptions& o) { o.coreLib = test::realCore(); });
        // Registered before the onboarding scope is first asked for, so that the scripted api is
        // already in place when the scope is made. The registry gets a reference only; the fixture
        // keeps the object.
        env->scope->registry().provide<OnboardingApi>([this]() -> OnboardingApi& { return api; });
        onboarding = &env->scope->feature<OnboardingScope>();
        wordList = await(api.slip39Wordlist());
        // Making the phrase must leave the restore count at 0, because several tests compare the
        // count with a fixed number afterwards.
        phrase = test::freshPhrase(api);
    }

    // Attaches a new flow to the fixture's onboarding scope. The tests read completionEnabled()
    // and type for completions straight after this, without waiting, so the word list has to be
    // there, or to have failed, by the time attach() returns.
    std::unique_ptr<RestoreFlowModel> makeFlow()
    {
        auto flow = std::make_unique<RestoreFlowModel>();
        flow->attach(*onboarding);
        return flow;
    }

    // Goes straight to setWord() without giving a cell the focus, so no completion panel opens on
    // the way.
    static void enter(RestoreFlowModel& flow, const QStringList& words)
    {
        for (int i = 0; i < words.size(); ++i)
            flow.setWord(i, words.at(i));
    }

    // Verifies and waits for the core's answer when the word check lets the phrase through.
    static void verify(RestoreFlowModel& flow)
    {
        // The spy is set before the call because checking can start inside verifyPhrase(). If it
        // stays empty, the word check stopped the phrase and there is no answer to wait for; if
        // checking has already ended again, the wait returns at once.
        QSignalSpy checked(&flow, &RestoreFlowModel::checkingChanged);
        flow.verifyPhrase();
        if (!checked.isEmpty())
            ASSERT_TRUE(QTest::qWaitFor([&] { return !flow.checking(); }, 10000));
    }

    // Gives the flagged cells as zero-based positions in rising order, so a test can compare them
    // with a plain list: the first word is 0 and the last of the 33 is 32.
    static QList<int> flagged(const RestoreFlowModel& flow)
    {
        QList<int> positions;
        for (int i = 0; i < kRestorePhraseWords; ++i)
            if (flow.isFlagged(i))
                positions.append(i);
        return positions;
    }

    // Declared before env because members are destroyed in reverse order: the scope, which holds a
    // reference to this object, has to go first.
    ScriptedApi api;
    std::unique_ptr<TestScope> env;
    // Not owned: it belongs to env's scope and is valid only as long as that lives.
    OnboardingScope* onboarding = nullptr;
    QStringList wordList;
    QStringList phrase;
};

TEST_F(RestoreFlowTest, CompletionOffersUpToSixWordsInListOrder)
{
    // Deliberately not alphabetical, to show that the list's order is kept. Eight of these words
    // start with "ac"; the first six are offered, and "acrobat" and "actual" fall off the end.
    const QStringList list{"zebra", "acid", "acne", "academic", "act", "actress", "acquire", "acrobat", "actual"};
    // One letter or none offers nothing, and blanks and capitals do not count. A finished word is
    // still offered while longer ones share its beginning, as "act" does with "actress" and
    // "actual"; once it is the only match, as with "actress", nothing is left to complete.
    const struct {
        const char* entry;
        QStringList expected;
    } cases[] = {
        {"a", {}},
        {"", {}},
        {"ac", {"acid", "acne", "academic", "act", "actress", "acquire"}},
        {"  AC ", {"acid", "acne", "academic", "act", "actress", "acquire"}},
        {"act", {"act", "actress", "actual"}},
        {"actr", {"actress"}},
        {"actress", {}},
        {" Actress", {}},
        {"xy", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(restoreCompletionOptions(list, QString::fromUtf8(c.entry)), c.expected);
    }
    EXPECT_EQ(restoreCompletionOptions({}, u"ac"), QStringList());

    // The core's own list: two letters give words of the list, in its order.
    const QString two = wordList.at(40).left(2);
    // The expected words are gathered by a plain scan, apart from the function under test. At
    // least one is found, as the word at index 40 starts with its own first two letters.
    QStringList inOrder;
    for (const QString& w : wordList)
        if (w.startsWith(two) && inOrder.size() < 6)
            inOrder.append(w);
    EXPECT_EQ(restoreCompletionOptions(wordList, two), inOrder);
}

TEST_F(RestoreFlowTest, VerifyWaitsForEveryCellToHoldMoreThanBlanks)
{
    auto flow = makeFlow();
    EXPECT_TRUE(flow->completionEnabled());
    EXPECT_FALSE(flow->allWordsEntered());
    QStringList words = phrase;
    words[32] = QStringLiteral("   ");
    enter(*flow, words);
    EXPECT_FALSE(flow->allWordsEntered());
    // Called directly, as no button stands in between: the model itself has to refuse while a cell
    // holds only blanks.
    flow->verifyPhrase();
    EXPECT_EQ(api.restores, 0);
    flow->setWord(32, phrase.at(32));
    EXPECT_TRUE(flow->allWordsEntered());
}

TEST_F(RestoreFlowTest, TheKeyboardMovesAndChoosesInTheOpenPanel)
{
    auto flow = makeFlow();
    flow->focusCell(3);
    flow->setWord(3, QStringLiteral("a"));
    EXPECT_TRUE(flow->options().isEmpty());
    EXPECT_FALSE(flow->chooseHighlighted()); // enter with nothing to choose is left to the field

    flow->setWord(3, QStringLiteral("ac"));
    const QStringList options = flow->options();
    ASSERT_EQ(options, restoreCompletionOptions(wordList, u"ac"));
    // The moves below need two rows or more, or the highlight could not leave 0.
    ASSERT_GE(options.size(), 2);
    EXPECT_EQ(flow->activeCell(), 3);
    EXPECT_EQ(flow->highlight(), 0);
    flow->moveHighlight(1);
    EXPECT_EQ(flow->highlight(), 1);
    // From row 1, two up gives -1, which becomes the last row. The two single steps that follow go
    // to row 0 and then row 1, so the word chosen below is options.at(1) whatever the length of
    // the list.
    flow->moveHighlight(-2);
    EXPECT_EQ(flow->highlight(), options.size() - 1); // wraps round
    flow->moveHighlight(1);
    flow->moveHighlight(1);
    EXPECT_TRUE(flow->chooseHighlighted());
    EXPECT_EQ(flow->words().at(3), options.at(1));
    EXPECT_TRUE(flow->options().isEmpty());
    EXPECT_EQ(flow->activeCell(), -1);

    // Typing again opens the panel; the focus leaving closes it.
    flow->setWord(3, QStringLiteral("AC"));
    // The cell kept the focus when the word was chosen, so typing is enough to open the panel,
    // with no second focusCell(). Capitals give the same options as "ac".
    EXPECT_EQ(flow->options(), options);
    flow->chooseOption(2);
    EXPECT_EQ(flow->words().at(3), options.at(2)); // the word as the list writes it
    flow->setWord(3, QStringLiteral("ac"));
    flow->blurCell(3);
    EXPECT_TRUE(flow->options().isEmpty());
    // A cell without the focus never opens a panel.
    flow->setWord(4, QStringLiteral("ac"));
    EXPECT_TRUE(flow->options().isEmpty());
}

TEST_F(RestoreFlowTest, UnknownWordsAreFlaggedUntilEachIsEdited)
{
    auto flow = makeFlow();
    QStringList words = phrase;
    words[0] = words[0] + "x";
    // A word of four letters or fewer equals its own left(4), so cutting it would change nothing
    // and it gets "zz" instead: "acid" becomes "acidzz", while "academic" becomes "acad".
    words[7] = words[7].left(4) == words[7] ? words[7] + "zz" : words[7].left(4); // a bare prefix is not a word
    words[32] = QStringLiteral("qqq");
    enter(*flow, words);
    verify(*flow);
    EXPECT_EQ(flagged(*flow), (QList<int>{0, 7, 32}));
    EXPECT_EQ(flow->phraseError(), QStringLiteral("restorePhraseUnknownWordsError"));
    EXPECT_EQ(api.restores, 0) << "the core is not asked while words are unknown";

    flow->setWord(0, phrase.at(0));
    flow->setWord(7, QStringLiteral("still wrong")); // any edit takes the flag away
    // Cell 7 still holds something that is not a word, yet its flag is gone: a flag records the
    // last check, not what the cell holds now. The message stays as long as one flag is left, here
    // the one on 32.
    EXPECT_EQ(flagged(*flow), (QList<int>{32}));
    EXPECT_EQ(flow->phraseError(), QStringLiteral("restorePhraseUnknownWordsError"));
    flow->setWord(32, phrase.at(32));
    EXPECT_TRUE(flagged(*flow).isEmpty());
    EXPECT_TRUE(flow->phraseError().isEmpty());
}

TEST_F(RestoreFlowTest, CapitalsAndBlanksPassTheWordCheckAndReachTheCoreTrimmed)
{
    auto flow = makeFlow();
    QStringList words = phrase;
    words[1] = "  " + words[1] + " ";
    words[2] = words[2].toUpper();
    enter(*flow, words);
    // The words are joined by single blanks. Had the blanks around word 1 been kept, splitting
    // would give empty parts and more than 33 of them.
    EXPECT_EQ(flow->phrase().split(u' ').size(), kRestorePhraseWords);
    EXPECT_EQ(flow->phrase().split(u' ').at(1), phrase.at(1));
    EXPECT_EQ(flow->phrase().split(u' ').at(2), phrase.at(2).toUpper()); // handed over as typed
    verify(*flow);
    EXPECT_TRUE(flagged(*flow).isEmpty());
    EXPECT_TRUE(flow->phraseError().isEmpty());
    EXPECT_EQ(api.restores, 1);
    EXPECT_EQ(flow->step(), RestoreFlowModel::Passphrase); // this core reads words in any case
}

TEST_F(RestoreFlowTest, APhraseTheCoreRejectsKeepsItsErrorUntilTheNextCheck)
{
    auto flow = makeFlow();
    QStringList words = phrase;
    std::swap(words[4], words[5]);
    // If words 4 and 5 happen to be the same, swapping them changes nothing. Word 4 is then
    // replaced by the list's first word, or by its second if it already is the first. Either way
    // each word is in the list, so the phrase passes the word check and only the core can reject
    // it.
    if (words == phrase)
        words[4] = wordList.at(wordList.indexOf(words[4]) == 0 ? 1 : 0);
    enter(*flow, words);
    verify(*flow);
    EXPECT_EQ(flow->step(), RestoreFlowModel::Phrase);
    EXPECT_EQ(flow->phraseError(), QStringLiteral("restorePhraseNoMatchError"));
    EXPECT_TRUE(flagged(*flow).isEmpty());

    flow->setWord(4, phrase.at(4));
    // Unlike the message for unknown words, this one belongs to no single cell, so an edit cannot
    // settle it; it takes another check.
    EXPECT_EQ(flow->phraseError(), QStringLiteral("restorePhraseNoMatchError"));
    flow->setWord(5, phrase.at(5));
    verify(*flow);
    EXPECT_TRUE(flow->phraseError().isEmpty());
    EXPECT_EQ(flow->step(), RestoreFlowModel::Passphrase);
}

TEST_F(RestoreFlowTest, WithoutAWordListThePhraseGoesStraightToTheCore)
{
    api.failWordList = true;
    auto flow = makeFlow();
    EXPECT_FALSE(flow->completionEnabled());
    flow->focusCell(0);
    flow->setWord(0, phrase.at(0).left(2));
    EXPECT_TRUE(flow->options().isEmpty());

    QStringList words = phrase;
    words[9] = QStringLiteral("notaword");
    enter(*flow, words);
    // With no list to compare against, "notaword" is not flagged. It goes on to the core, whose
    // rejection gives the general message.
    verify(*flow);
    EXPECT_TRUE(flagged(*flow).isEmpty());
    EXPECT_EQ(api.restores, 1);
    EXPECT_EQ(flow->phraseError(), QStringLiteral("restorePhraseNoMatchError"));
}

TEST_F(RestoreFlowTest, BackKeepsEverythingAndLeavesFromTheFirstStep)
{
    auto flow = makeFlow();
    QSignalSpy exits(flow.get(), &RestoreFlowModel::exitRequested);
    enter(*flow, phrase);
    verify(*flow);
    ASSERT_EQ(flow->step(), RestoreFlowModel::Passphrase);
    flow->setPassphrase(QStringLiteral("short"));
    // Five letters are refused, which leaves an error showing. The step back has to keep that
    // error along with the text.
    flow->submitPassphrase();
    flow->back();
    EXPECT_EQ(flow->step(), RestoreFlowModel::Phrase);
    EXPECT_EQ(flow->words(), phrase);
    EXPECT_EQ(flow->passphrase(), QStringLiteral("short"));
    EXPECT_EQ(flow->passphraseError(), QStringLiteral("onboardingPassphraseTooShortError"));
    EXPECT_EQ(exits.size(), 0);
    flow->back();
    EXPECT_EQ(exits.size(), 1);

    // A new flow, as the page makes when restore is chosen again, starts empty.
    auto again = makeFlow();
    EXPECT_EQ(again->words(), QStringList(kRestorePhraseWords, QString()));
    EXPECT_TRUE(again->passphrase().isEmpty());
}

TEST_F(RestoreFlowTest, ThePassphraseMessageFollowsTheFieldsOnceShown)
{
    auto flow = makeFlow();
    enter(*flow, phrase);
    verify(*flow);
    ASSERT_EQ(flow->step(), RestoreFlowModel::Passphrase);
    // Typing before the first submit says nothing.
    flow->setPassphrase(QStringLiteral("short"));
    EXPECT_TRUE(flow->passphraseError().isEmpty());

    flow->setPassphrase(QStringLiteral("new device 42"));
    flow->setConfirmation(QStringLiteral("new device 4"));
    flow->submitPassphrase();
    // The submit above has put the mismatch on show. The second row mends it and clears the
    // message; the third breaks the match again but stays silent, because a cleared message
    // returns only with a submit.
    const struct {
        const char* passphrase;
        const char* confirmation;
        const char* error;
    } edits[] = {
        {"new device 42", "new device 4", "onboardingPassphraseMismatchError"},
        {"new device 42", "new device 42", ""},
        {"new device", "new device 42", ""}, // gone once fixed: only a submit says it again
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.confirmation);
        flow->setPassphrase(QString::fromLatin1(e.passphrase));
        flow->setConfirmation(QString::fromLatin1(e.confirmation));
        EXPECT_EQ(flow->passphraseError(), QString::fromLatin1(e.error));
    }
    flow->setPassphrase(QStringLiteral("new devices here"));
    flow->setConfirmation(QStringLiteral("new devices here"));
    flow->submitPassphrase();
    EXPECT_EQ(flow->passphraseError(), QStringLiteral("onboardingPassphraseNoNumbersError"));
    // The added 7 satisfies the rule on numbers, but the confirmation now lacks it. As a message
    // is already showing, it changes to the mismatch instead of going away.
    flow->setPassphrase(QStringLiteral("new devices here 7"));
    EXPECT_EQ(flow->passphraseError(), QStringLiteral("onboardingPassphraseMismatchError"));
}

TEST_F(RestoreFlowTest, TheNewPassphraseFollowsTheDeviceRuleThenRestores)
{
    auto flow = makeFlow();
    enter(*flow, phrase);
    verify(*flow);
    ASSERT_EQ(flow->step(), RestoreFlowModel::Passphrase);
    // Verifying the phrase has already reached the core, so the count is compared with this value
    // and not with 0.
    const int restoresBefore = api.restores;

    flow->setPassphrase(QStringLiteral("abcdefghijkl"));
    flow->setConfirmation(QStringLiteral("abcdefghijkl"));
    flow->submitPassphrase();
    EXPECT_EQ(flow->passphraseError(), QStringLiteral("onboardingPassphraseNoNumbersError"));
    EXPECT_EQ(api.restores, restoresBefore) << "a refused passphrase does not reach the controller";

    // A failed restore shows the controller's text; the entries stay.
    api.failWrap = true;
    // Long enough, with digits and matching, so the device rule lets it through and the failure
    // that follows can only come from the wrap. The blanks at both ends do not get it refused.
    flow->setPassphrase(QStringLiteral("  new device 42 "));
    flow->setConfirmation(QStringLiteral("  new device 42 "));
    flow->submitPassphrase();
    EXPECT_TRUE(flow->passphraseError().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !flow->restoreFailure().isEmpty(); }, 10000));
    EXPECT_TRUE(flow->restoreFailure().contains(QStringLiteral("the device refused the wrap")));
    EXPECT_EQ(flow->step(), RestoreFlowModel::Passphrase);
    EXPECT_FALSE(onboarding->isOnboarded());

    api.failWrap = false;
    // Submitted again without retyping: this succeeds only because the failed attempt left the
    // phrase and both fields in place.
    flow->submitPassphrase();
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow->step() == RestoreFlowModel::Done; }, 10000));
    EXPECT_TRUE(flow->restoreFailure().isEmpty());
    EXPECT_TRUE(onboarding->isOnboarded());
    EXPECT_TRUE(onboarding->onboardingController().state().done);
    flow->back();
    EXPECT_EQ(flow->step(), RestoreFlowModel::Done) << "the done step has no way back";
}

} // namespace
} // namespace tav
