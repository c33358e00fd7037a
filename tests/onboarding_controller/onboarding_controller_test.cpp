// The onboarding controller: its checks, the sign-up failure mapping, and
// that the secret and busy flag are let go however an operation ends. The
// core is real; the sign-up transport is a stand-in, and the API can be told
// to fail one operation.
#include "features/onboarding/at_rest_store.h"
#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/onboarding/onboarding_qml.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/onboarding/onboarding_store.h"
#include "platform/keystore/keystore.h"
#include "platform/preference_store.h"
#include "support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using namespace tav;
using tav::test::await;
using tav::test::realCore;

namespace {

const QString kPassphrase = QStringLiteral("Correct horse battery staple 7!");

// The core's API, counting live handles; `failSeal` makes the next seals fail.
class FaultyApi final : public OnboardingApi {
public:
    // Raised when a handle is generated or restored and lowered when one is disposed, so a test
    // can check that an operation gave back what it took.
    int live = 0;
    // Number of coming seals that throw. It counts down by itself, so with 1 the first seal fails
    // and a retry reaches the core without the test resetting anything.
    int failSeal = 0;

    QCoro::Task<MasterSecretHandle> generateMasterSecret() override
    {
        // Counted up front, because the core's task is handed on without being awaited here. The
        // restore below counts only once its task has finished.
        ++live;
        return m_real.generateMasterSecret();
    }
    QCoro::Task<QString> masterRecoveryPhrase(MasterSecretHandle h) override { return m_real.masterRecoveryPhrase(h); }
    QCoro::Task<bool> verifyPhrase(MasterSecretHandle h, QString p) override { return m_real.verifyPhrase(h, p); }
    QCoro::Task<MasterSecretHandle> restoreFromPhrase(QString p, QString s) override
    {
        // Awaited before counting: a phrase the core refuses throws out of this line, no handle
        // exists then, and the count must stay as it was.
        MasterSecretHandle handle = co_await m_real.restoreFromPhrase(p, s);
        ++live;
        co_return handle;
    }
    QCoro::Task<DerivedIdentity> deriveIdentity(MasterSecretHandle h) override { return m_real.deriveIdentity(h); }
    QCoro::Task<SecretKeys> deriveSecretKeys(MasterSecretHandle h) override { return m_real.deriveSecretKeys(h); }
    QCoro::Task<QByteArray> signChallenge(MasterSecretHandle h, QByteArray c) override
    {
        return m_real.signChallenge(h, c);
    }
    QCoro::Task<QByteArray> wrapAtRest(MasterSecretHandle h, QString p) override { return m_real.wrapAtRest(h, p); }
    QCoro::Task<MasterSecretHandle> unwrapAtRest(QByteArray w, QString p) override { return m_real.unwrapAtRest(w, p); }
    QCoro::Task<SealedPii> sealToIdentity(QByteArray a, DerivedIdentity i, QByteArray p) override
    {
        // This is not a coroutine, so the error leaves at the call itself, before there is a task
        // to await. The count is lowered first, since nothing after the throw would run.
        if (failSeal > 0) {
            --failSeal;
            throw StateError(QStringLiteral("sealing refused"));
        }
        return m_real.sealToIdentity(a, i, p);
    }
    QCoro::Task<QStringList> slip39Wordlist() override { return m_real.slip39Wordlist(); }
    void disposeHandle(const MasterSecretHandle& h) override
    {
        // Each call lowers the count, so disposing one handle twice would also show, as a total
        // that is one too low.
        --live;
        m_real.disposeHandle(h);
    }

private:
    FfiOnboardingApi m_real{*realCore()};
};

// The sign-up transport: records calls and throws what `failure` makes.
class StandInSignup final : public AuthSignup {
public:
    // Empty means success. It is a function and not a stored exception so that a test can throw
    // any type. Both calls run it inside their coroutine, so the caller meets the exception when
    // it awaits the task.
    std::function<void()> failure;
    // Both counters go up before `failure` runs, so they count attempts, including the ones that
    // fail.
    int signups = 0;
    int verifies = 0;
    QByteArray lastEnvelope;

    QCoro::Task<SignupSession> signup(QString, AuthIdentityKeys, QByteArray envelope) override
    {
        ++signups;
        lastEnvelope = envelope;
        if (failure)
            failure();
        // Each sign-up gets its own session: the first carries 1 and "challenge-1", the second 2
        // and "challenge-2".
        co_return SignupSession{signups, QByteArray("challenge-") + QByteArray::number(signups)};
    }
    QCoro::Task<void> verify(std::int64_t, QString, AuthIdentityKeys, SignupSession, QByteArray) override
    {
        ++verifies;
        if (failure)
            failure();
        co_return;
    }
};

// One controller with its own temporary preferences, so nothing stored by one case can be seen by
// the next.
struct Fixture {
    Fixture()
        : prefs(PreferenceStore::fromValues(dir.filePath(QStringLiteral("preferences.json")), {})), store(*prefs),
          atRest(store, api, keystore), controller(api, signup, store, atRest, [this] { ++stored; })
    {
    }
    // Gives an empty list when the state holds no phrase, so a size check fails plainly where
    // reading the empty optional would not be allowed.
    QStringList phrase() const { return controller.state().phrase.value_or(QStringList()); }
    // Takes the controller through the steps that securing requires, in their order: vault,
    // sign-up, code. The transport ignores the number, so any code passes. A failed ASSERT returns
    // from this helper only; the calling test goes on.
    void toVerifiedEmail()
    {
        await(controller.generateVault());
        ASSERT_TRUE(await(controller.beginSignup(QStringLiteral("Amira Haddad"), QStringLiteral("amira@example.org"))));
        ASSERT_TRUE(await(controller.verifyEmailCode(123456)));
    }

    // The order of these members matters. They are built from top to bottom and each uses those
    // above it: the preferences need the directory, the store needs the preferences, and the
    // controller needs nearly all of them. They are destroyed in reverse, so the controller goes
    // while everything it refers to still exists.
    QTemporaryDir dir;
    FaultyApi api;
    StandInSignup signup;
    PassphraseFallbackKeystore keystore;
    std::unique_ptr<PreferenceStore> prefs;
    OnboardingStore store;
    AtRestStore atRest;
    OnboardingController controller;
    // How often the controller ran its callback. It is set to 0 after the controller is built, so
    // only calls made after construction count.
    int stored = 0;
};

} // namespace

// A field missing from the patch keeps its value, so an empty patch has to give back an equal
// state.
TEST(OnboardingController, CopyWithKeepsWhatIsAbsentAndClearsTheThreeFailureFieldsOnlyWhenAsked)
{
    OnboardingState full;
    full.busy = true;
    full.email = QStringLiteral("a@b.c");
    full.signupFailure = SignupFailure::network;
    full.networkDetail = QStringLiteral("detail");
    full.error = QStringLiteral("error");
    EXPECT_EQ(full.copyWith({}), full);
    // Leaving a field out already means "keep", so emptying one needs a value of its own, which is
    // what cleared<T>() supplies. Fields not named here, such as the email and busy, must survive.
    const OnboardingState clearedAll = full.copyWith(
        {.signupFailure = cleared<SignupFailure>(), .networkDetail = cleared<QString>(), .error = cleared<QString>()});
    EXPECT_EQ(clearedAll.email, full.email);
    EXPECT_TRUE(clearedAll.busy);
    EXPECT_FALSE(clearedAll.signupFailure || clearedAll.networkDetail || clearedAll.error);
}

TEST(OnboardingController, EdgeCases)
{
    // Each row runs on a fresh Fixture, so the rows may stand in any order. An ASSERT inside a row
    // ends that row only.
    const struct {
        const char* name;
        std::function<void(Fixture&)> check;
    } cases[] = {
        {"a capitalised word with blanks is accepted",
         [](Fixture& f) {
             await(f.controller.generateVault());
             const QStringList words = f.phrase();
             ASSERT_EQ(words.size(), 33);
             // The keys are positions counted from zero, so key 2 is the third word. Blanks around
             // the word and its capitals do not count against it. Key 40 lies past the 33 words
             // and is passed over, even though its text matches nothing.
             const QMap<int, QString> typed{{2, QStringLiteral("  ") + words[2].toUpper() + QStringLiteral(" \t")},
                                            {40, QStringLiteral("ignored")}};
             EXPECT_TRUE(await(f.controller.verifyEnteredWords(typed)));
             // One extra letter is enough to refuse, so the tolerance above covers blanks and case
             // only.
             QMap<int, QString> wrong{{2, words[2] + QStringLiteral("x")}};
             EXPECT_FALSE(await(f.controller.verifyEnteredWords(wrong)));
         }},
        {"no entries at all answer true",
         [](Fixture& f) {
             // The same empty map gives two answers. Without a vault there is nothing to check
             // against, so the result is false; with one, no entry contradicts the phrase, so it
             // is true.
             EXPECT_FALSE(await(f.controller.verifyEnteredWords({})));
             await(f.controller.generateVault());
             EXPECT_TRUE(await(f.controller.verifyEnteredWords({})));
         }},
        {"sign-up before a vault leaves busy and sends nothing",
         [](Fixture& f) {
             EXPECT_FALSE(await(f.controller.beginSignup(QStringLiteral("A"), QStringLiteral("a@b.c"))));
             EXPECT_EQ(f.controller.state().error, QStringLiteral("No vault in progress."));
             EXPECT_FALSE(f.controller.state().busy);
             EXPECT_EQ(f.signup.signups, 0);
             // These two need a sign-up under way and are refused in the same manner when there is
             // none.
             EXPECT_FALSE(await(f.controller.resendCode()));
             EXPECT_FALSE(await(f.controller.verifyEmailCode(1)));
             EXPECT_EQ(f.controller.state().error, QStringLiteral("No signup in progress."));
         }},
        {"securing before an accepted code stores nothing",
         [](Fixture& f) {
             await(f.controller.generateVault());
             // The vault exists here, so the missing code is the only thing that can stop the
             // securing.
             EXPECT_FALSE(await(f.controller.secureAndRegister(kPassphrase)));
             EXPECT_EQ(f.controller.state().error, QStringLiteral("Email not verified."));
             EXPECT_FALSE(f.store.isOnboarded());
             EXPECT_EQ(f.stored, 0);
         }},
        {"after securing the flags stay, the phrase and the secret go",
         [](Fixture& f) {
             f.toVerifiedEmail();
             // Copied now, because securing removes the phrase from the state and the restore
             // further down still needs it.
             const QStringList phrase = f.phrase();
             ASSERT_TRUE(await(f.controller.secureAndRegister(kPassphrase)));
             // A reference to the controller's own state. It is compared again after the second
             // fixture has run, which is sound because that fixture has a controller of its own.
             const OnboardingState& s = f.controller.state();
             EXPECT_TRUE(s.done && s.codeSent && s.emailVerified && s.userId && !s.busy);
             EXPECT_EQ(s.userId->size(), 64);
             EXPECT_FALSE(s.phrase);
             EXPECT_EQ(f.api.live, 0);
             EXPECT_TRUE(f.store.isOnboarded());
             EXPECT_TRUE(f.store.sealedProfile());
             EXPECT_EQ(f.stored, 1);
             // The restored phrase gives the same owner.
             Fixture other;
             // The passphrase comes first and the recovery phrase second, its words joined by
             // single blanks. Both are strings, so swapping them would still compile.
             ASSERT_TRUE(await(other.controller.restoreFromPhrase(kPassphrase, phrase.join(u' '))));
             EXPECT_EQ(other.controller.state().userId, s.userId);
             EXPECT_EQ(other.api.live, 0);
             // A restore goes through without asking the sign-up transport for anything.
             EXPECT_EQ(other.signup.signups, 0);
         }},
        {"a restore of a bad phrase stores nothing",
         [](Fixture& f) {
             EXPECT_FALSE(await(f.controller.restoreFromPhrase(kPassphrase, QStringLiteral("not a phrase"))));
             EXPECT_EQ(f.controller.state().error, QStringLiteral("Invalid recovery phrase"));
             EXPECT_FALSE(f.controller.state().busy);
             EXPECT_FALSE(f.store.isOnboarded());
         }},
        {"a restore-phrase check keeps no handle",
         [](Fixture& f) {
             await(f.controller.generateVault());
             const QString phrase = f.phrase().join(u' ');
             // The vault just generated still holds its handle, so the count is compared with this
             // value and not with zero.
             const int before = f.api.live;
             EXPECT_TRUE(await(f.controller.isValidRestorePhrase(phrase)));
             EXPECT_FALSE(await(f.controller.isValidRestorePhrase(QStringLiteral("nope"))));
             EXPECT_EQ(f.api.live, before);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.check(f);
    }
}

TEST(OnboardingController, SignupFailuresMapToTheirKind)
{
    // Longer than the detail may be, to show where the text is cut.
    const QString longText(300, u'x');
    const struct {
        const char* name;
        std::function<void()> failure;
        SignupFailure kind;
        // Filled only for failures that are not the sign-up's own exceptions. It reads "type:
        // message", with "Exception" for a type that has no name of its own. The sign-up's "HTTP
        // 500" counts as network too but leaves this empty. Of 300 characters, 240 remain after
        // the prefix, followed by an ellipsis.
        std::optional<QString> detail;
    } cases[] = {
        {"rate limited", [] { throw SignupRateLimitedException(); }, SignupFailure::rateLimited, {}},
        {"wrong code", [] { throw SignupInvalidCodeException(); }, SignupFailure::wrongCode, {}},
        {"409 already registered",
         [] { throw SignupAlreadyRegisteredException(); },
         SignupFailure::alreadyRegistered,
         {}},
        {"pending session", [] { throw SignupPendingSessionException(); }, SignupFailure::pendingSession, {}},
        {"unexpected status", [] { throw SignupException(QStringLiteral("HTTP 500")); }, SignupFailure::network, {}},
        {"refused connection", [] { throw StateError(QStringLiteral("Connection refused")); }, SignupFailure::network,
         QStringLiteral("StateError: Connection refused")},
        {"a failure without a name", [] { throw std::runtime_error("socket closed"); }, SignupFailure::network,
         QStringLiteral("Exception: socket closed")},
        {"300 characters", [longText] { throw FormatException(longText); }, SignupFailure::network,
         QStringLiteral("FormatException: ") + QString(240, u'x') + QStringLiteral("…")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both steps have to map a failure in the same way, so each row runs once at the sign-up
        // and once at the code.
        for (const bool atVerify : {false, true}) {
            Fixture f;
            await(f.controller.generateVault());
            if (atVerify)
                ASSERT_TRUE(await(f.controller.beginSignup(QStringLiteral("A"), QStringLiteral("a@b.c"))));
            // Set only now, because the sign-up that the code check depends on must first succeed.
            f.signup.failure = c.failure;
            const bool ok = atVerify ? await(f.controller.verifyEmailCode(1))
                                     : await(f.controller.beginSignup(QStringLiteral("A"), QStringLiteral("a@b.c")));
            EXPECT_FALSE(ok);
            const OnboardingState& s = f.controller.state();
            EXPECT_EQ(s.signupFailure, c.kind);
            EXPECT_EQ(s.networkDetail, c.detail);
            EXPECT_FALSE(s.busy);
            // A transport failure is told through signupFailure alone; error is left for refusals
            // such as a missing vault.
            EXPECT_FALSE(s.error);
            EXPECT_EQ(s.emailVerified, false);
        }
    }
}

// Checking a code has two parts, the transport's acceptance and the sealing of the profile. The
// controller has to remember the first when only the second fails, so that a retry does not send
// the code again.
TEST(OnboardingController, AnAcceptedCodeIsNotSentAgainWhenOnlyTheProfileFailed)
{
    Fixture f;
    await(f.controller.generateVault());
    ASSERT_TRUE(await(f.controller.beginSignup(QString(), QStringLiteral("a@b.c"))));
    f.api.failSeal = 1;
    // The transport accepts this code and the seal after it throws. The caller sees a network
    // failure although one verify was made.
    EXPECT_FALSE(await(f.controller.verifyEmailCode(42)));
    EXPECT_EQ(f.controller.state().signupFailure, SignupFailure::network);
    EXPECT_FALSE(f.controller.state().busy);
    EXPECT_FALSE(f.store.sealedProfile());
    EXPECT_EQ(f.signup.verifies, 1);

    // The failing seal is used up, so this call seals the profile. The verify count staying at 1
    // shows that only this part was repeated.
    EXPECT_TRUE(await(f.controller.verifyEmailCode(42)));
    EXPECT_EQ(f.signup.verifies, 1);
    EXPECT_TRUE(f.controller.state().emailVerified);
    EXPECT_TRUE(f.store.sealedProfile());
    // Back and submit again: still nothing sent. A new sign-up needs its own code.
    EXPECT_TRUE(await(f.controller.verifyEmailCode(42)));
    EXPECT_EQ(f.signup.verifies, 1);
    // A resend opens a new session, and the earlier acceptance does not carry over to it: the next
    // check goes out and the count becomes 2.
    ASSERT_TRUE(await(f.controller.resendCode()));
    EXPECT_TRUE(await(f.controller.verifyEmailCode(43)));
    EXPECT_EQ(f.signup.verifies, 2);
    // Nor does an accepted code stand for a new secret.
    await(f.controller.generateVault());
    // No sign-up is made after the new vault, so this check still runs on the session from the
    // resend. It must reach the transport again, as the third verify.
    EXPECT_TRUE(await(f.controller.verifyEmailCode(43)));
    EXPECT_EQ(f.signup.verifies, 3);
}

TEST(OnboardingController, AResultArrivingAfterTheControllerWentChangesNothing)
{
    Fixture f;
    // Built apart from the fixture's own controller so that it can be destroyed early, while the
    // API and stores it refers to live on in the fixture.
    auto controller = std::make_unique<OnboardingController>(f.api, f.signup, f.store, f.atRest, [] {});
    auto task = controller->generateVault();
    // The operation has already begun, as a QCoro task starts when it is called. What is left of
    // it runs inside the await below.
    controller.reset();
    // Resumes with the controller gone: it must not be touched.
    EXPECT_NO_THROW(await(std::move(task)));
}

TEST(OnboardingController, TheScopeKeepsOneUntilReplacedAndQmlFollowsTheCurrentOne)
{
    tav::test::TestScope test({}, [](AppScopeOptions& o) { o.coreLib = realCore(); });
    OnboardingScope& scope = test.scope->feature<OnboardingScope>();
    OnboardingController* first = &scope.onboardingController();
    EXPECT_EQ(&scope.onboardingController(), first);
    OnboardingQml qml(scope);
    int notices = 0;
    QList<bool> busySeen;
    // By the time an await returns, busy is false again. Recording it at each notice is the only
    // way here to see that it was true in between.
    QObject::connect(&qml, &OnboardingQml::changed, [&] {
        ++notices;
        busySeen.append(qml.busy());
    });

    await(first->generateVault());
    EXPECT_EQ(first->state().phrase.value_or(QStringList()).size(), 33);
    EXPECT_TRUE(busySeen.contains(true));
    EXPECT_FALSE(qml.busy());
    // Leaves an error in the first controller as well as a phrase, so the comparison with an empty
    // state below proves that neither was carried over.
    EXPECT_FALSE(await(first->secureAndRegister(kPassphrase)));
    EXPECT_EQ(first->state().error, QStringLiteral("Email not verified."));

    // Reset here so that the single notice expected below is the one for the replacement itself.
    notices = 0;
    busySeen.clear();
    // From here on `first` is not used again, since the scope now hands out another controller.
    OnboardingController& fresh = scope.replaceOnboardingController();
    EXPECT_EQ(fresh.state(), OnboardingState{});
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(qml.busy());
    // What QML reads is the fresh controller's.
    await(fresh.generateVault());
    // The list was emptied before the replacement, so this cannot be a leftover from the first
    // controller's run.
    EXPECT_TRUE(busySeen.contains(true));
    EXPECT_FALSE(qml.busy());
    EXPECT_EQ(fresh.state().phrase.value_or(QStringList()).size(), 33);
}
