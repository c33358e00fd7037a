// The new-vault wizard's state and moves without QML: a stand-in controller
// answers as scripted, the clipboard lives in memory and time moves on the
// manual clock.
#include "features/onboarding/new_vault_flow.h"
#include "features/onboarding/new_vault_rules.h"
#include "features/onboarding/secure_device_step.h"
#include "l10n/app_localizations.h"
#include "platform/secret_display/secret_clipboard.h"
#include "support/manual_clock.h"
#include "support/memory_clipboard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroSignal>
#include <QSet>
#include <QSignalSpy>

#include <functional>

using namespace tav;
using tav::test::MemoryClipboard;
using Step = NewVaultFlowModel::Step;

namespace {

// The onboarding controller as the wizard sees it, answering as told.
class StandInController final : public NewVaultController {
    Q_OBJECT
public:
    // Public, so a test can change a field directly. Such a change sends no changed(), unlike one
    // made through set().
    OnboardingState s;
    bool wordsMatch = true;
    // Once filled, it fails each later generation too, until the test resets it.
    std::optional<QString> generateFailure;
    bool holdGeneration = false;
    // Answers both beginSignup() and resendCode(), since the two share answerSignup(). A refused
    // code is scripted apart from it, in codeFailure.
    std::optional<SignupFailure> signupFailure;
    std::optional<QString> networkDetail;
    std::optional<SignupFailure> codeFailure;
    // Each count goes up as its call starts, before the outcome is known, so failed and held calls
    // are counted as well.
    int generations = 0, checks = 0, signups = 0, resends = 0, codeChecks = 0, replacements = 0;
    QMap<int, QString> lastEntered;
    QString lastName, lastEmail;
    // Minus one means that no code has arrived yet. It cannot be confused with a typed code,
    // because the parser refuses signs.
    qint64 lastCode = -1;

    const OnboardingState& state() const override { return s; }

    // Without a hold this never suspends: the task runs to its end inside the call, which is why
    // the tests can look at the model right after enterDisplay() or rerollPhrase(). A hold parks
    // it after busy has been announced and before any outcome.
    QCoro::Task<void> generateVault() override
    {
        ++generations;
        // A copy for this call. The member may have moved on by the time a held generation
        // resumes, and the words must carry the number of their own call.
        const int generation = generations;
        set([](OnboardingState& st) {
            st.busy = true;
            st.error.reset();
        });
        // Waits for released(), which only release() emits. The scripted failure is read after the
        // wait, so a test may still set it while the generation is held.
        if (holdGeneration)
            co_await qCoro(this, &StandInController::released);
        // Failing leaves st.phrase untouched, so an earlier phrase stays in the controller's
        // state.
        if (generateFailure) {
            set([&](OnboardingState& st) {
                st.busy = false;
                st.error = *generateFailure;
            });
            co_return;
        }
        QStringList words;
        // The first call gives w0g1 to w32g1 and the second w0g2 to w32g2. No two generations
        // share a word, so a test can tell a new phrase from the old one by comparing lists.
        for (int i = 0; i < 33; ++i)
            words << QStringLiteral("w%1g%2").arg(i).arg(generation);
        set([&](OnboardingState& st) {
            // Busy ends and the phrase arrives in one change, so no listener sees an idle
            // controller that still lacks its new phrase.
            st.busy = false;
            st.phrase = words;
        });
    }
    // Only records and answers. The state stays as it is and changed() is not sent, so the result
    // reaches the wizard through the returned bool alone.
    QCoro::Task<bool> verifyEnteredWords(QMap<int, QString> entered) override
    {
        ++checks;
        lastEntered = entered;
        co_return wordsMatch;
    }
    QCoro::Task<bool> beginSignup(QString displayName, QString email) override
    {
        ++signups;
        lastName = displayName;
        lastEmail = email;
        // answerSignup() takes the address first and the name second, the reverse of this method.
        // Both are QString, so a swap would still build.
        co_return answerSignup(email, displayName);
    }
    QCoro::Task<bool> resendCode() override
    {
        ++resends;
        // Sends again to the address and name kept in the state by the last sign-up that
        // succeeded, or empty strings if there was none.
        co_return answerSignup(s.email.value_or(QString()), s.displayName.value_or(QString()));
    }
    QCoro::Task<bool> verifyEmailCode(qint64 code) override
    {
        ++codeChecks;
        lastCode = code;
        // A refused code is reported in the same signupFailure field as a refused sign-up, so one
        // message function can serve both. An accepted code does not clear that field here.
        if (codeFailure) {
            set([&](OnboardingState& st) { st.signupFailure = codeFailure; });
            co_return false;
        }
        set([](OnboardingState& st) { st.emailVerified = true; });
        co_return true;
    }
    // Starts the state over but keeps the counters and the scripted answers, so a test can still
    // see how often this was called and what happened before it.
    void replace() override
    {
        ++replacements;
        s = OnboardingState{};
        Q_EMIT changed();
    }
    // Lets a held generation go on, and waits until it did.
    void release()
    {
        Q_EMIT released();
        // Runs what the signal left in the event queue, so the resumed generation has finished
        // before the test checks anything.
        QCoreApplication::processEvents();
    }

Q_SIGNALS:
    void released();

private:
    // Changes the state first and announces it second, so that a listener reading state() from
    // within changed() gets the new values.
    void set(const std::function<void(OnboardingState&)>& change)
    {
        change(s);
        Q_EMIT changed();
    }
    // The shared outcome of a first sign-up and a resend. A failure writes only the failure and
    // its detail: after an earlier success, codeSent, the address and the name all survive a
    // failed resend.
    bool answerSignup(const QString& email, const QString& name)
    {
        if (signupFailure) {
            set([&](OnboardingState& st) {
                st.signupFailure = signupFailure;
                st.networkDetail = networkDetail;
            });
            return false;
        }
        set([&](OnboardingState& st) {
            // A success has to wipe the earlier failure and its detail, or a message built from
            // the state would still describe the refusal.
            st.signupFailure.reset();
            st.networkDetail.reset();
            st.codeSent = true;
            st.email = email;
            st.displayName = name;
        });
        return true;
    }
};

// The language is fixed, so expected texts do not depend on the locale of the machine running the
// tests.
const AppLocalizations& en() { return lookupAppLocalizations(u"en"); }
QString text(const char* key) { return en().text(QString::fromLatin1(key)); }

// A wizard over the stand-ins, with helpers that walk it forward.
struct Wizard {
    // The callback runs before the model is built, so the model's constructor already finds the
    // prepared state. That is how the tests start a wizard in the middle of a sign-up.
    explicit Wizard(const std::function<void(StandInController&)>& before = {})
    {
        // An empty std::function converts to false, and calling it would throw.
        if (before)
            before(controller);
        model = std::make_unique<NewVaultFlowModel>(NewVaultFlowModel::Seams{controller, secret, clock, 7});
    }

    void toEdu()
    {
        // The spaces around the address and the name are intended. The field must give them back
        // unchanged, while the controller must receive both trimmed.
        model->setEmailText(QStringLiteral("  amira@example.org "));
        model->submitEmail();
        model->setNameText(QStringLiteral(" Amira Haddad "));
        model->submitName();
        // Three presses, one for each step between the name and the education step. Going back to
        // the name therefore takes four, counted from the education step.
        model->next();
        model->next();
        model->next();
        // A fatal assertion returns from this helper only; the caller carries on. It also needs a
        // void return type, which is why none of these helpers returns a value.
        ASSERT_EQ(model->step(), Step::Edu);
    }
    // Relies on the phrase being ready when enterDisplay() returns. With holdGeneration set, the
    // step would still be Edu and the assertion would fail.
    void toDisplay()
    {
        toEdu();
        model->enterDisplay();
        ASSERT_EQ(model->step(), Step::Display);
    }
    void toVerify()
    {
        toDisplay();
        // Lets the whole countdown run out, since next() does not leave the display before it
        // reaches zero.
        clock.advanceMs(30'000);
        model->next();
        ASSERT_EQ(model->step(), Step::Verify);
    }
    // The index is that of the entry field, 0 to 2, and not the word's position in the phrase.
    void typeWords(const QStringList& words)
    {
        for (int i = 0; i < int(words.size()); ++i)
            model->setWordText(i, words[i]);
    }
    void toCode()
    {
        toVerify();
        typeWords({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        model->setConfirmed(true);
        model->confirmVerify();
        ASSERT_EQ(model->step(), Step::Code);
    }
    void toSecure()
    {
        toCode();
        model->setCodeText(QStringLiteral("123456"));
        model->submitCode();
        ASSERT_EQ(model->step(), Step::Secure);
    }
    // Presses confirm n times with a mismatch scripted. The box need not be ticked for an attempt
    // to count. Afterwards wordsMatch is true whatever it was before, so a test that wants further
    // mismatches must set it again.
    void failChecks(int n)
    {
        controller.wordsMatch = false;
        for (int i = 0; i < n; ++i)
            model->confirmVerify();
        controller.wordsMatch = true;
    }

    // The order of these members matters. The clipboard and the clock must exist before the secret
    // clipboard built on them, and the model, declared last, is destroyed first, ahead of what it
    // was given.
    ManualClock clock{1'700'000'000'000};
    MemoryClipboard clipboard;
    SecretClipboard secret{clipboard, clock};
    StandInController controller;
    // A pointer, so that the constructor can prepare the controller first, and so that a test can
    // destroy the wizard while the clock, clipboard and controller live on.
    std::unique_ptr<NewVaultFlowModel> model;
};

} // namespace

// Each row walks a new wizard to a step, presses back once and checks where it lands. The row with
// no walk is also the only one that expects a request to leave.
TEST(NewVaultFlow, BackRules)
{
    const struct {
        const char* name;
        std::function<void(Wizard&)> reach;
        Step expected;
        // Optional, like reach; it runs after the press and looks at what the move kept or
        // dropped.
        std::function<void(Wizard&)> check;
    } cases[] = {
        {"on the e-mail step the wizard asks to leave", {}, Step::Email, {}},
        {"on the code step after sending, the notice shows and the step stays", [](Wizard& w) { w.toCode(); },
         Step::Code,
         [](Wizard& w) {
             EXPECT_TRUE(w.model->showLockedNotice());
             // It stays while the owner types and asks for a new code.
             w.model->setCodeText(QStringLiteral("12"));
             w.model->resendCode();
             EXPECT_TRUE(w.model->showLockedNotice());
         }},
        {"on the display step the phrase is discarded",
         [](Wizard& w) {
             w.toDisplay();
             // Fills an entry field before the word check is reached, so that the row can show
             // going back empties it.
             w.model->setWordText(0, QStringLiteral("typed"));
             w.model->copyPhrase();
         },
         Step::Edu,
         [](Wizard& w) {
             EXPECT_FALSE(w.model->generated());
             EXPECT_FALSE(w.model->copied());
             // A list of three empty strings, not an empty list: the fields remain and only their
             // text goes.
             EXPECT_EQ(w.model->wordTexts(), QStringList(3));
             EXPECT_EQ(w.clock.activeTimers(), 1u) << "only the clipboard clear is left";
             const QStringList before = w.model->phrase();
             w.model->enterDisplay();
             // The dropped phrase is not reused. Entering again asks the controller a second time,
             // and the countdown starts from its full length.
             EXPECT_EQ(w.controller.generations, 2);
             EXPECT_NE(w.model->phrase(), before);
             EXPECT_EQ(w.model->secondsLeft(), 30);
         }},
        {"on the word check the display comes back as it was",
         [](Wizard& w) {
             w.toVerify();
             w.typeWords({QStringLiteral("one"), QStringLiteral("two")});
         },
         Step::Display,
         [](Wizard& w) {
             EXPECT_TRUE(w.model->generated());
             EXPECT_TRUE(w.model->canContinue());
             // The countdown already ran out on the way to the word check, and coming back must
             // not make the owner wait again.
             EXPECT_EQ(w.model->secondsLeft(), 0);
             // Only two words were typed, so the third field is still empty while the others keep
             // their text.
             EXPECT_EQ(w.model->wordTexts(), (QStringList{QStringLiteral("one"), QStringLiteral("two"), QString()}));
             EXPECT_EQ(w.controller.generations, 1);
         }},
        {"on the secure step the code step comes back", [](Wizard& w) { w.toSecure(); }, Step::Code,
         [](Wizard& w) { EXPECT_EQ(w.model->codeText(), QStringLiteral("123456")); }},
        {"on the name step the e-mail step comes back with its text",
         [](Wizard& w) {
             w.toEdu();
             // Four presses lead from the education step to the name step. The fifth, made by the
             // loop below, is the one under test.
             for (int i = 0; i < 4; ++i)
                 w.model->back();
         },
         Step::Email, [](Wizard& w) { EXPECT_EQ(w.model->emailText(), QStringLiteral("  amira@example.org ")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Wizard w;
        if (c.reach)
            c.reach(w);
        // Read before the press, because going back from the word check must bring back this same
        // phrase and the same asked positions.
        const QList<int> positions = w.model->verifyPositions();
        const QStringList phrase = w.model->phrase();
        QSignalSpy exits(w.model.get(), &NewVaultFlowModel::exitRequested);
        w.model->back();
        EXPECT_EQ(w.model->step(), c.expected);
        // An empty std::function compares equal to nullptr, so exactly one request to leave is
        // expected for the row without a walk and none for the others.
        EXPECT_EQ(exits.count(), c.reach == nullptr ? 1 : 0);
        if (c.expected == Step::Display) {
            EXPECT_EQ(w.model->verifyPositions(), positions);
            EXPECT_EQ(w.model->phrase(), phrase);
        }
        if (c.check)
            c.check(w);
    }
}

// The refusing rows try to meet every condition but the one they name, so that a step which stays
// put points to that condition.
TEST(NewVaultFlow, ForwardMovesHappenOnlyWhenTheirConditionHolds)
{
    const struct {
        const char* name;
        std::function<void(Wizard&)> act;
        Step expected;
    } cases[] = {
        {"a bad address stays",
         [](Wizard& w) {
             w.model->setEmailText(QStringLiteral("amira@example"));
             w.model->submitEmail();
         },
         Step::Email},
        {"a good address moves on",
         [](Wizard& w) {
             w.model->setEmailText(QStringLiteral("amira@example.org"));
             w.model->submitEmail();
         },
         Step::Name},
        {"a blank name stays",
         [](Wizard& w) {
             w.toEdu();
             // The walk has already submitted a proper name, so the test returns to the name step
             // to replace it with blanks.
             for (int i = 0; i < 4; ++i)
                 w.model->back();
             w.model->setNameText(QStringLiteral("   "));
             w.model->submitName();
         },
         Step::Name},
        {"the welcome steps move on unasked", [](Wizard& w) { w.toEdu(); }, Step::Edu},
        {"the education step moves on once the phrase is ready", [](Wizard& w) { w.toDisplay(); }, Step::Display},
        {"the display step waits for its countdown",
         [](Wizard& w) {
             w.toDisplay();
             // One second short of the thirty, so the press must be ignored.
             w.clock.advanceMs(29'000);
             w.model->next();
         },
         Step::Display},
        {"the display step moves on after it", [](Wizard& w) { w.toVerify(); }, Step::Verify},
        {"the word check does not move on without the box",
         [](Wizard& w) {
             w.toVerify();
             w.model->confirmVerify();
         },
         Step::Verify},
        {"the word check does not move on while the controller is busy",
         [](Wizard& w) {
             w.toVerify();
             w.model->setConfirmed(true);
             // Written straight into the state, with no changed() sent. The model must therefore
             // look at the controller's current state when asked, not at a value remembered from
             // the last signal.
             w.controller.s.busy = true;
             EXPECT_FALSE(w.model->canConfirm());
             w.model->confirmVerify();
             EXPECT_EQ(w.controller.checks, 0);
             w.controller.s.busy = false;
         },
         Step::Verify},
        {"the word check does not move on when the words differ",
         [](Wizard& w) {
             w.toVerify();
             w.model->setConfirmed(true);
             w.failChecks(1);
         },
         Step::Verify},
        {"the word check does not move on when the sign-up fails",
         [](Wizard& w) {
             w.toVerify();
             w.model->setConfirmed(true);
             // The words still match, so the press gets as far as the sign-up, and it is the
             // refusal there that keeps the step.
             w.controller.signupFailure = SignupFailure::alreadyRegistered;
             w.model->confirmVerify();
         },
         Step::Verify},
        {"the word check moves on with matching words and a started sign-up",
         [](Wizard& w) {
             w.toCode();
             EXPECT_EQ(w.controller.lastName, QStringLiteral("Amira Haddad"));
             EXPECT_EQ(w.controller.lastEmail, QStringLiteral("amira@example.org"));
             // The keys of a QMap come in ascending order, as the positions do. Both count from
             // zero, unlike the numbers shown to the owner.
             EXPECT_EQ(w.controller.lastEntered.keys(), w.model->verifyPositions());
         },
         Step::Code},
        {"a malformed code is not sent",
         [](Wizard& w) {
             w.toCode();
             w.model->setCodeText(QStringLiteral("12345"));
             w.model->submitCode();
             // The wizard judges the format itself, so five digits never reach the controller.
             EXPECT_EQ(w.controller.codeChecks, 0);
         },
         Step::Code},
        {"a refused code stays",
         [](Wizard& w) {
             w.toCode();
             w.controller.codeFailure = SignupFailure::wrongCode;
             w.model->setCodeText(QStringLiteral("123456"));
             w.model->submitCode();
             EXPECT_EQ(w.model->codeError(), text("onboardingSignupWrongCodeError"));
         },
         Step::Code},
        {"an accepted code moves on", [](Wizard& w) { w.toSecure(); }, Step::Secure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Wizard w;
        c.act(w);
        EXPECT_EQ(w.model->step(), c.expected);
    }
}

TEST(NewVaultFlow, CountsDownThirtySecondsOrNoneUnderReducedMotion)
{
    Wizard w;
    w.toDisplay();
    EXPECT_EQ(w.model->secondsLeft(), 30);
    EXPECT_FALSE(w.model->canContinue());
    // Moves one second at a time, so every value from 29 down to 1 is seen, with the way on still
    // closed at each.
    for (int left = 29; left >= 1; --left) {
        w.clock.advanceMs(1000);
        ASSERT_EQ(w.model->secondsLeft(), left);
        ASSERT_FALSE(w.model->canContinue());
    }
    w.clock.advanceMs(1000);
    EXPECT_EQ(w.model->secondsLeft(), 0);
    EXPECT_TRUE(w.model->canContinue());
    EXPECT_EQ(w.clock.activeTimers(), 0u);
    // Further time must not take the count below zero.
    w.clock.advanceMs(5000);
    EXPECT_EQ(w.model->secondsLeft(), 0);

    Wizard reduced;
    // Set before the walk, because the countdown begins on entering the display.
    reduced.model->setReduceMotion(true);
    reduced.toDisplay();
    EXPECT_EQ(reduced.model->secondsLeft(), 0);
    EXPECT_TRUE(reduced.model->canContinue());
    EXPECT_EQ(reduced.clock.activeTimers(), 0u);
}

// Follows the attempt count over its limit: four mismatches show the ordinary message, the fifth
// shows another one and starts a two-second wait before the phrase returns.
TEST(NewVaultFlow, FiveFailedChecksShowThePhraseAgainTwoSecondsLater)
{
    Wizard w;
    w.toVerify();
    w.typeWords({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    const QList<int> positions = w.model->verifyPositions();
    w.failChecks(4);
    EXPECT_EQ(w.model->attempts(), 4);
    EXPECT_EQ(w.model->verifyError(), text("onboardingVerifyMismatchError"));
    // Looking at the phrase in between keeps the count and the error.
    w.model->showPhraseAgain();
    // Goes straight back to the word check, since the countdown had already ended before the first
    // visit there.
    w.model->next();
    EXPECT_EQ(w.model->attempts(), 4);
    EXPECT_EQ(w.model->verifyError(), text("onboardingVerifyMismatchError"));
    w.failChecks(1);
    EXPECT_EQ(w.model->verifyError(), text("onboardingVerifyTooManyError"));
    EXPECT_EQ(w.model->attempts(), 5);
    // 1999 ms and then 1 ms pin the return to exactly 2000 ms: not yet at the first check, done at
    // the second.
    w.clock.advanceMs(1999);
    EXPECT_EQ(w.model->step(), Step::Verify);
    w.clock.advanceMs(1);
    EXPECT_EQ(w.model->step(), Step::Display);
    EXPECT_EQ(w.model->attempts(), 0);
    EXPECT_TRUE(w.model->verifyError().isEmpty());
    EXPECT_TRUE(w.model->canContinue());
    // The same phrase comes back with the same questions and the typed words, and only the count
    // and the error start over.
    EXPECT_EQ(w.model->verifyPositions(), positions);
    EXPECT_EQ(w.model->wordTexts(), (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
    EXPECT_EQ(w.clock.activeTimers(), 0u) << "the countdown does not start again";
    EXPECT_FALSE(w.model->verifying());
}

TEST(NewVaultFlow, ARateLimitedSignupCountsNoAttempt)
{
    Wizard w;
    w.toVerify();
    // One real mismatch comes first, so the later check for a count of 1 shows that the refusal
    // added nothing and also reset nothing.
    w.failChecks(1);
    w.model->setConfirmed(true);
    w.controller.signupFailure = SignupFailure::rateLimited;
    w.model->confirmVerify();
    EXPECT_EQ(w.model->step(), Step::Verify);
    EXPECT_EQ(w.model->attempts(), 1);
    // The matching words cleared the mismatch message. The refusal has a text of its own, so the
    // owner is not told that the words were wrong.
    EXPECT_TRUE(w.model->verifyError().isEmpty());
    EXPECT_EQ(w.model->signupError(), text("onboardingSignupRateLimitedError"));
    // A later success clears it and moves on.
    w.controller.signupFailure.reset();
    // The box is still ticked from before, so a second press is enough.
    w.model->confirmVerify();
    EXPECT_EQ(w.model->step(), Step::Code);
    EXPECT_TRUE(w.model->signupError().isEmpty());
}

TEST(NewVaultFlow, RegenerateStartsAFreshPassAndKeepsASignupErrorShown)
{
    Wizard w;
    w.toVerify();
    w.model->copyPhrase();
    w.typeWords({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    w.model->setConfirmed(true);
    w.controller.signupFailure = SignupFailure::pendingSession;
    w.model->confirmVerify();
    ASSERT_FALSE(w.model->signupError().isEmpty());
    // Clears only the script for later calls. The controller's state and the wizard's message
    // still hold the refusal, which is what the test follows through the new phrase.
    w.controller.signupFailure.reset();
    const QStringList before = w.model->phrase();
    w.model->showPhraseAgain();
    EXPECT_TRUE(w.model->canRegenerate());
    w.model->rerollPhrase();
    EXPECT_EQ(w.model->step(), Step::Display);
    EXPECT_NE(w.model->phrase(), before);
    EXPECT_FALSE(w.model->copied());
    EXPECT_FALSE(w.model->confirmed());
    EXPECT_EQ(w.model->wordTexts(), QStringList(3));
    // A phrase not seen before needs the full countdown, even though the previous one had run out.
    EXPECT_EQ(w.model->secondsLeft(), 30);
    EXPECT_FALSE(w.model->canContinue());
    EXPECT_EQ(w.model->signupError(), text("onboardingSignupPendingSessionError"));

    // A word error goes with the phrase.
    w.clock.advanceMs(30'000);
    w.model->next();
    // Two mismatches are below the limit of five, so no timed return gets in the way of the steps
    // that follow.
    w.failChecks(2);
    ASSERT_FALSE(w.model->verifyError().isEmpty());
    w.model->showPhraseAgain();
    w.model->rerollPhrase();
    EXPECT_TRUE(w.model->verifyError().isEmpty());
    EXPECT_EQ(w.model->attempts(), 0);

    // Once a code was sent the phrase is fixed.
    Wizard sent;
    sent.toCode();
    // Going back from the code step only shows a notice, so the wizard is still there when the new
    // phrase is asked for and refused.
    sent.model->back();
    const QStringList fixed = sent.model->phrase();
    EXPECT_FALSE(sent.model->canRegenerate());
    sent.model->rerollPhrase();
    EXPECT_EQ(sent.controller.generations, 1);
    EXPECT_EQ(sent.model->phrase(), fixed);
}

TEST(NewVaultFlow, PositionsAreThreeDistinctAscendingAndShownFromOne)
{
    QSet<QList<int>> seen;
    // Fixed seeds make the 200 draws the same on every run, so this cannot fail now and then.
    for (quint32 seed = 1; seed <= 200; ++seed) {
        QRandomGenerator random(seed);
        const QList<int> picked = pickPositions(33, random);
        ASSERT_EQ(picked.size(), 3);
        ASSERT_LT(picked[0], picked[1]);
        ASSERT_LT(picked[1], picked[2]);
        ASSERT_GE(picked[0], 0);
        ASSERT_LT(picked[2], 33);
        seen.insert(picked);
    }
    // There are 5456 ways to choose 3 of 33 positions, so 200 draws should rarely repeat. The
    // bound of 150 leaves ample room for repeats and still catches a choice that hardly varies.
    EXPECT_GT(seen.size(), 150) << "the positions vary with the generator";
    QRandomGenerator same1(42), same2(42);
    EXPECT_EQ(pickPositions(33, same1), pickPositions(33, same2));
    QRandomGenerator small(3);
    // With fewer words than questions, every position is returned: two words give 0 and 1, and no
    // words give an empty list.
    EXPECT_EQ(pickPositions(2, small), (QList<int>{0, 1}));
    EXPECT_TRUE(pickPositions(0, small).isEmpty());

    Wizard w;
    w.toDisplay();
    const QList<int> positions = w.model->verifyPositions();
    // Positions 0, 5 and 32, for example, would be shown as 1, 6 and 33.
    EXPECT_EQ(w.model->askedNumbers(), (QList<int>{positions[0] + 1, positions[1] + 1, positions[2] + 1}));
    Wizard none;
    // Before a phrase exists there are still three numbers, all zero. Zero cannot be a real one,
    // as shown numbers start at one.
    EXPECT_EQ(none.model->askedNumbers(), (QList<int>{0, 0, 0}));
}

TEST(NewVaultFlow, EmailAddresses)
{
    const struct {
        const char* address;
        bool valid;
    } cases[] = {
        {"amira@example.org", true},
        {"  amira@example.org \t", true},
        {"amira@example", false},
        {"amira@@example.org", false},
        {"am@ira@example.org", false},
        {"am ira@example.org", false},
        {"@example.org", false},
        {"amira@mail.example.co.uk", true},
        {"amira@example.org.", false},
        {"amira@.org", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidEmail(QString::fromUtf8(c.address)), c.valid) << c.address;

    Wizard w;
    w.model->setEmailText(QStringLiteral("amira@example"));
    w.model->submitEmail();
    EXPECT_EQ(w.model->emailError(), text("onboardingEmailInvalidError"));
    // This address would pass, yet the message stays, because only a submit checks the field
    // again.
    w.model->setEmailText(QStringLiteral("amira@example.or"));
    EXPECT_FALSE(w.model->emailError().isEmpty()) << "typing keeps the error";
    w.model->submitEmail();
    EXPECT_TRUE(w.model->emailError().isEmpty());
}

TEST(NewVaultFlow, EmailCodes)
{
    const struct {
        const char* typed;
        // Leading zeros vanish in the number, so 001234 becomes 1234. The signed rows are six
        // characters long and would read as numbers, so length and conversion alone are not
        // enough: each character must be a digit, and only 0 to 9 count.
        std::optional<qint64> value;
    } cases[] = {
        {"123456", 123456},  {"12345", std::nullopt},   {"1234567", std::nullopt}, {"12a456", std::nullopt},
        {"+12345", std::nullopt}, {"-12345", std::nullopt}, {" 123456 ", 123456},  {"001234", 1234},
        {"١٢٣٤٥٦", std::nullopt}, {"12 456", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseEmailCode(QString::fromUtf8(c.typed)), c.value) << c.typed;

    Wizard w;
    w.toCode();
    w.model->setCodeText(QStringLiteral("x"));
    w.model->submitCode();
    EXPECT_EQ(w.model->codeError(), text("onboardingCodeInvalidError"));
    w.model->setCodeText(QStringLiteral(" 000042 "));
    w.model->submitCode();
    // The spaces are trimmed and the zeros dropped, so the controller receives 42.
    EXPECT_EQ(w.controller.lastCode, 42);
    EXPECT_EQ(w.model->step(), Step::Secure);
}

TEST(NewVaultFlow, SignupFailureTexts)
{
    // Builds a state with only the two fields that the message depends on.
    const auto state = [](std::optional<SignupFailure> failure, std::optional<QString> detail) {
        OnboardingState s;
        s.signupFailure = failure;
        s.networkDetail = detail;
        return s;
    };
    // Also expected when the state names no failure at all. A detail, where present, follows on a
    // new line in parentheses.
    const QString network = text("onboardingSignupNetworkError");
    const struct {
        OnboardingState state;
        QString expected;
    } cases[] = {
        {state(SignupFailure::rateLimited, {}), text("onboardingSignupRateLimitedError")},
        {state(SignupFailure::wrongCode, {}), text("onboardingSignupWrongCodeError")},
        {state(SignupFailure::alreadyRegistered, {}), text("onboardingSignupAlreadyRegisteredError")},
        {state(SignupFailure::pendingSession, {}), text("onboardingSignupPendingSessionError")},
        {state(SignupFailure::network, {}), network},
        {state(std::nullopt, {}), network},
        {state(SignupFailure::network, QStringLiteral("HttpException: refused")),
         network + QStringLiteral("\n(HttpException: refused)")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(signupFailureMessage(c.state).render(en()), c.expected);
    // The rows above compare looked-up texts with each other and would not notice a wrong entry,
    // so this one is checked word for word.
    EXPECT_EQ(network,
              QStringLiteral("Could not reach the registration service. Check your connection and try again."));

    // The code step's new code: a success clears an error, a failure clears the note.
    Wizard w;
    w.toCode();
    w.model->setCodeText(QStringLiteral("1"));
    // A single digit is malformed, which puts up the error that the successful resend then has to
    // clear.
    w.model->submitCode();
    w.model->resendCode();
    EXPECT_TRUE(w.model->codeResent());
    EXPECT_TRUE(w.model->codeError().isEmpty());
    w.controller.signupFailure = SignupFailure::network;
    w.controller.networkDetail = QStringLiteral("HttpException: timed out");
    w.model->resendCode();
    EXPECT_FALSE(w.model->codeResent());
    EXPECT_EQ(w.model->codeError(), network + QStringLiteral("\n(HttpException: timed out)"));
}

TEST(NewVaultFlow, ACopyIsClearedSixtySecondsAfterTheLastCopyOnlyIfStillOurs)
{
    {
        Wizard w;
        w.toDisplay();
        w.model->copyPhrase();
        EXPECT_TRUE(w.model->copied());
        // The phrase goes to the clipboard as one line, its words separated by single spaces.
        EXPECT_EQ(w.clipboard.text(), w.model->phrase().join(u' '));
        w.clock.advanceMs(30'000);
        w.model->copyPhrase();
        // 60 s after the first copy but only 30 s after the second. A timer left from the first
        // would have emptied the clipboard by now.
        w.clock.advanceMs(30'000);
        EXPECT_EQ(w.clipboard.text(), w.model->phrase().join(u' ')) << "the second copy restarts the 60 s";
        // The wizard may be gone: the clear still comes.
        w.model.reset();
        // Reaches 90 s, which is 60 s after the second copy. The timer belongs to the secret
        // clipboard, which outlives the model here.
        w.clock.advanceMs(30'000);
        EXPECT_EQ(w.clipboard.text(), QString());
    }
    {
        Wizard w;
        w.toDisplay();
        w.model->copyPhrase();
        // Something else now holds the clipboard, and when the time is up it must be left alone.
        w.clipboard.copyFromElsewhere(QStringLiteral("a shopping list"));
        w.clock.advanceMs(60'000);
        EXPECT_EQ(w.clipboard.text(), QStringLiteral("a shopping list"));
    }
    {
        Wizard w;
        w.toDisplay();
        w.clipboard.failWrites = true;
        w.model->copyPhrase();
        EXPECT_FALSE(w.model->copied());
        // A failed write leaves nothing to clear, so no clearing may be pending and the wizard may
        // not claim a copy.
        EXPECT_FALSE(w.model->clipboardClearPending());
    }
}

TEST(NewVaultFlow, AWizardStartingMidSignupResumesAtTheCode)
{
    Wizard w([](StandInController& c) {
        // The state of a sign-up under way: a phrase exists and a code was sent, but the vault is
        // not done. The wizard opens at the code step and fills in the address from the state.
        c.s.phrase = QStringList(33, QStringLiteral("word"));
        c.s.codeSent = true;
        c.s.email = QStringLiteral("amira@example.org");
        c.s.displayName = QStringLiteral("Amira");
    });
    EXPECT_EQ(w.model->step(), Step::Code);
    EXPECT_EQ(w.model->email(), QStringLiteral("amira@example.org"));
    EXPECT_EQ(w.model->emailText(), QStringLiteral("amira@example.org"));
    EXPECT_EQ(w.controller.replacements, 0);
    w.model->back();
    EXPECT_TRUE(w.model->showLockedNotice());
    w.model->setCodeText(QStringLiteral("654321"));
    w.model->submitCode();
    EXPECT_EQ(w.model->step(), Step::Secure);
}

TEST(NewVaultFlow, AWizardStartingAfterASecuredVaultReplacesTheController)
{
    Wizard w([](StandInController& c) {
        // A finished vault outweighs the sent code. The wizard replaces the controller's state and
        // starts at the e-mail step instead of resuming.
        c.s.done = true;
        c.s.codeSent = true;
        c.s.email = QStringLiteral("amira@example.org");
    });
    EXPECT_EQ(w.controller.replacements, 1);
    EXPECT_EQ(w.model->step(), Step::Email);
    EXPECT_TRUE(w.model->email().isEmpty());
    w.toDisplay();
    EXPECT_EQ(w.controller.generations, 1);
    // The old codeSent went with the replaced state. Had it remained, the new phrase would count
    // as fixed.
    EXPECT_TRUE(w.model->canRegenerate());
}

TEST(NewVaultFlow, AFailedGenerationShowsOnTheEducationStep)
{
    Wizard w;
    w.toEdu();
    w.controller.generateFailure = QStringLiteral("CryptoError: out of entropy");
    w.model->enterDisplay();
    EXPECT_EQ(w.model->step(), Step::Edu);
    EXPECT_EQ(w.model->generateError(), QStringLiteral("CryptoError: out of entropy"));
    EXPECT_FALSE(w.model->generating());
    EXPECT_FALSE(w.model->generated());
    // The failure would otherwise apply to the next try as well.
    w.controller.generateFailure.reset();
    w.model->enterDisplay();
    EXPECT_EQ(w.model->step(), Step::Display);
    EXPECT_TRUE(w.model->generateError().isEmpty());

    // A new phrase that fails leaves the display for the education step.
    w.controller.generateFailure = QStringLiteral("CryptoError: busy");
    // The phrase on display is already being given up, so a failure cannot stay on that step. It
    // goes back and must also stop the countdown.
    w.model->rerollPhrase();
    EXPECT_EQ(w.model->step(), Step::Edu);
    EXPECT_EQ(w.model->generateError(), QStringLiteral("CryptoError: busy"));
    EXPECT_EQ(w.clock.activeTimers(), 0u);
}

TEST(NewVaultFlow, PressesWhileAPhraseIsGeneratedAreIgnored)
{
    Wizard w;
    w.toEdu();
    // Keeps the first generation unfinished, so that the next two presses fall in the middle of
    // it.
    w.controller.holdGeneration = true;
    w.model->enterDisplay();
    EXPECT_TRUE(w.model->generating());
    EXPECT_EQ(w.model->step(), Step::Edu);
    w.model->enterDisplay();
    w.model->enterDisplay();
    EXPECT_EQ(w.controller.generations, 1);
    w.controller.release();
    EXPECT_EQ(w.model->step(), Step::Display);
    EXPECT_FALSE(w.model->generating());
    EXPECT_EQ(w.controller.generations, 1);
}

TEST(NewVaultFlow, NothingChangesOnceTheWizardIsGone)
{
    Wizard w;
    w.toEdu();
    w.controller.holdGeneration = true;
    w.model->enterDisplay();
    // Destroys the model while the generation it asked for is still suspended. The controller then
    // finishes, and whatever the model had waiting on it must not run on the destroyed object.
    w.model.reset();
    w.controller.release();
    EXPECT_EQ(w.clock.activeTimers(), 0u) << "no countdown for a wizard that is gone";

    Wizard counting;
    counting.toDisplay();
    // The running countdown must stop with the model, or its next tick would reach an object that
    // no longer exists.
    counting.model.reset();
    EXPECT_EQ(counting.clock.activeTimers(), 0u);
    counting.clock.advanceMs(60'000);

    Wizard returning;
    returning.toVerify();
    // The fifth mismatch starts the two-second return to the phrase. The model goes before it is
    // due, and the clock then moves to the very moment it would have fired.
    returning.failChecks(5);
    returning.model.reset();
    returning.clock.advanceMs(2000);
    EXPECT_EQ(returning.clock.activeTimers(), 0u);
}

TEST(SecureDeviceStep, KeepsTheErrorUntilASubmissionPassesTheRuleAndMovesOnOnceStored)
{
    QStringList sent;
    // Captured by reference, so changing it later makes the same step succeed.
    bool answer = false;
    SecureDeviceStepModel step(
        [&](QString passphrase) -> QCoro::Task<bool> {
            sent << passphrase;
            co_return answer;
        },
        [] { return QStringLiteral("AtRestException: the store refused"); });
    QSignalSpy secured(&step, &SecureDeviceStepModel::secured);
    // Has a space at each end, so that any trimming shows up both in the comparison of the two
    // fields and in what is passed on.
    const QString good = QStringLiteral(" Lantern orchard 7 ");

    // Contains a digit, so length is the only rule it breaks. The refused passphrase must not
    // reach the store.
    step.submit(QStringLiteral("short1"), QStringLiteral("short1"));
    EXPECT_EQ(step.errorKey(), QStringLiteral("onboardingPassphraseTooShortError"));
    step.submit(good, good.trimmed());
    EXPECT_EQ(step.errorKey(), QStringLiteral("onboardingPassphraseMismatchError")) << "nothing is trimmed";
    EXPECT_TRUE(sent.isEmpty());

    step.submit(good, good);
    EXPECT_EQ(sent, QStringList{good});
    EXPECT_TRUE(step.errorKey().isEmpty());
    // The rules passed and the store refused, so the text comes from the second callback and
    // errorKey() stays empty. The two kinds of error are kept apart.
    EXPECT_EQ(step.errorText(), QStringLiteral("AtRestException: the store refused"));
    EXPECT_EQ(secured.count(), 0);

    answer = true;
    step.submit(good, good);
    EXPECT_TRUE(step.errorText().isEmpty());
    EXPECT_EQ(secured.count(), 1);
    EXPECT_FALSE(step.hardwareAvailable()) << "no hardware security chip on this platform";
}

TEST(SecureDeviceStep, AShownMessageFollowsTheFieldsAndGoesOnceTheyAreRight)
{
    SecureDeviceStepModel step([](QString) -> QCoro::Task<bool> { co_return false; }, [] { return QString(); });
    step.edited(QStringLiteral("short"), QString());
    EXPECT_TRUE(step.errorKey().isEmpty()) << "nothing before a submit";
    // The passphrase itself is acceptable and only the confirmation differs. This puts up the
    // first message, without which edits show nothing.
    step.submit(QStringLiteral("Lantern orchard 7"), QStringLiteral("Lantern orchard"));
    const struct {
        const char* passphrase;
        const char* confirmation;
        const char* error;
    } edits[] = {
        {"Lantern orchard", "Lantern orchard", "onboardingPassphraseNoNumbersError"},
        {"Lantern orchard 7", "Lantern orchard", "onboardingPassphraseMismatchError"},
        {"Lantern orchard 7", "Lantern orchard 7", ""},
        {"short", "Lantern orchard 7", ""}, // once gone, only a submit says it again
    };
    // One step model goes through all rows, so their order matters: the message changes with the
    // first two edits, disappears at the third, and the fourth shows that it does not return by
    // itself.
    for (const auto& e : edits) {
        SCOPED_TRACE(e.confirmation);
        step.edited(QString::fromLatin1(e.passphrase), QString::fromLatin1(e.confirmation));
        EXPECT_EQ(step.errorKey(), QString::fromLatin1(e.error));
    }
}

#include "new_vault_flow_test.moc"
