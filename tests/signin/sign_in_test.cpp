// Sign-in with the real core against the local services: every way it ends,
// the handle given back, and a session whose keys open what onboarding sealed.
#include "bindings/core_lib.h"
#include "features/auth/auth_scope.h"
#include "features/onboarding/at_rest_store.h"
#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/onboarding/onboarding_store.h"
#include "platform/secure_http/secure_http_client.h"
#include "session/session_scope.h"
#include "support/services_scope.h"
#include "support/wait_until.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QtTest/QTest>

using namespace tav;
using tav::test::await;
using tav::test::TestScope;

namespace {

// The core's onboarding API, counting what reaches it and the handles it
// gives out and gets back.
class CountingApi final : public OnboardingApi {
public:
    // Wraps the given core in the real FFI API. The class only counts and forwards, so results and
    // exceptions are those of the core.
    explicit CountingApi(CoreLib& core) : m_real(core) {}

    // Raised by every method except disposeHandle, so a sign-in that stops before reaching the
    // core leaves it at 0.
    int calls = 0;
    int live = 0; // handles given out and not disposed

    // Not a coroutine: the counters move at the call itself, and the real task is handed back
    // unchanged for the caller to await. The methods below that return a task without co_await
    // work the same way.
    QCoro::Task<MasterSecretHandle> generateMasterSecret() override { ++calls; ++live; return m_real.generateMasterSecret(); }
    QCoro::Task<QString> masterRecoveryPhrase(MasterSecretHandle h) override { ++calls; return m_real.masterRecoveryPhrase(h); }
    QCoro::Task<bool> verifyPhrase(MasterSecretHandle h, QString p) override { ++calls; return m_real.verifyPhrase(h, p); }
    QCoro::Task<MasterSecretHandle> restoreFromPhrase(QString p, QString s) override { ++calls; ++live; return m_real.restoreFromPhrase(p, s); }
    QCoro::Task<DerivedIdentity> deriveIdentity(MasterSecretHandle h) override { ++calls; return m_real.deriveIdentity(h); }
    QCoro::Task<SecretKeys> deriveSecretKeys(MasterSecretHandle h) override { ++calls; return m_real.deriveSecretKeys(h); }
    QCoro::Task<QByteArray> signChallenge(MasterSecretHandle h, QByteArray c) override { ++calls; return m_real.signChallenge(h, c); }
    QCoro::Task<QByteArray> wrapAtRest(MasterSecretHandle h, QString p) override { ++calls; return m_real.wrapAtRest(h, p); }
    // A coroutine, unlike its neighbours, because a handle may be counted only once the unwrap has
    // succeeded. Both parameters are taken by value, so they live in the coroutine frame across
    // the suspension.
    QCoro::Task<MasterSecretHandle> unwrapAtRest(QByteArray w, QString p) override
    {
        ++calls;
        MasterSecretHandle handle = co_await m_real.unwrapAtRest(w, p); // throws before counting a wrong one
        ++live;
        co_return handle;
    }
    QCoro::Task<SealedPii> sealToIdentity(QByteArray a, DerivedIdentity i, QByteArray p) override { ++calls; return m_real.sealToIdentity(a, i, p); }
    QCoro::Task<QStringList> slip39Wordlist() override { ++calls; return m_real.slip39Wordlist(); }
    // Lowers live without raising calls. A sign-in that unwraps and then disposes takes live from
    // 0 to 1 and back to 0.
    void disposeHandle(const MasterSecretHandle& h) override { --live; m_real.disposeHandle(h); }

private:
    FfiOnboardingApi m_real;
};

// Runs sign-in on an app scope whose onboarding API is the counting wrapper. Tests may replace the
// scope to get fresh preferences or another auth address, while the counter stays the same for the
// whole test.
class SignInTest : public test::ServicesScopeTest {
protected:
    // The base set-up runs first because env is read here, and api must exist before makeScope,
    // which copies the pointer into the provider it registers.
    void SetUp() override
    {
        ServicesScopeTest::SetUp();
        api = std::make_shared<CountingApi>(*test::realCore());
        scope = makeScope(env.authBaseUrl);
    }

    // Builds a separate app scope against the given auth address, with prefs as its stored
    // preferences. Empty prefs stand for a device without a vault.
    std::unique_ptr<TestScope> makeScope(const QString& authBaseUrl, Prefs prefs = {})
    {
        auto made = newScope(std::move(prefs), [&](AppScopeOptions& o) { o.services.authBaseUrl = authBaseUrl; });
        // The provider holds its own copy of the shared pointer, so each scope keeps the counter
        // alive and all scopes of one test add to the same totals.
        made->scope->registry().provide<OnboardingApi>([api = api]() -> OnboardingApi& { return *api; });
        return made;
    }
    // Looked up at each call and not cached, so a test that has replaced the scope does not go on
    // using a controller of the old one.
    SignInController& signIn() { return app().feature<AuthScope>().signInController(); }
    VaultSessionController& session() { return app().feature<SessionScope>().session(); }
    qint64 signinRequests() const { return control->count(QStringLiteral("POST"), QStringLiteral("/auth/api/v1/signin")); }
    static QString email(const char* name) { return QString::fromLatin1(name) + QStringLiteral("@example.test"); }

    std::shared_ptr<CountingApi> api;
};

} // namespace

TEST_F(SignInTest, NoLocalVaultTouchesNeitherTheCoreNorTheService)
{
    EXPECT_FALSE(await(signIn().signIn(QStringLiteral("anything"))));
    EXPECT_EQ(signIn().state().error, SignInError::noLocalVault);
    EXPECT_FALSE(signIn().state().busy);
    EXPECT_EQ(api->calls, 0);
    EXPECT_EQ(signinRequests(), 0);
}

TEST_F(SignInTest, AStoredSecretThatIsNotBase64ReadsAsAWrongPassphrase)
{
    // The space and the exclamation mark lie outside the base64 alphabet. The public key entry
    // does decode, which leaves the secret as the only malformed value.
    scope = makeScope(env.authBaseUrl, {{OnboardingKeys::wrappedSecret, QStringLiteral("not base64!")},
                                        {OnboardingKeys::ed25519Pub, QStringLiteral("AAAA")}});
    EXPECT_FALSE(await(signIn().signIn(QStringLiteral("anything"))));
    EXPECT_EQ(signIn().state().error, SignInError::wrongPassphrase);
    // The value is rejected while decoding, before any unwrap is tried.
    EXPECT_EQ(api->calls, 0);
}

TEST_F(SignInTest, AWrongPassphraseSendsNothingAndLeavesNoHandle)
{
    test::registerOwner(app(), *control, QStringLiteral("Ana"), email("wrong"));
    // Clears what registration left in the service's records, so the count below covers the
    // sign-in alone.
    control->reset();
    EXPECT_FALSE(await(signIn().signIn(QStringLiteral("not the passphrase"))));
    EXPECT_EQ(signIn().state().error, SignInError::wrongPassphrase);
    EXPECT_EQ(signinRequests(), 0);
    // Zero takes two things: registration gave back its own handles, and the failed unwrap threw
    // before live was raised.
    EXPECT_EQ(api->live, 0);
    EXPECT_TRUE(session().isLocked());
}

TEST_F(SignInTest, EveryFailureOfTheServiceGivesItsErrorAndGivesTheHandleBack)
{
    const RegisteredOwner owner = test::registerOwner(app(), *control, QStringLiteral("Ben"), email("ben"));

    // A two-factor user: no signature, no verification.
    control->setTwoFactor(owner.userId);
    // False without being a failure of the passphrase: the sign-in stops halfway and reports
    // through totpRequired.
    EXPECT_FALSE(await(signIn().signIn(owner.passphrase)));
    EXPECT_TRUE(signIn().state().totpRequired);
    EXPECT_EQ(control->count(QStringLiteral("POST"), QStringLiteral("/auth/api/v1/signin/verify")), 0);
    EXPECT_EQ(api->live, 0);
    signIn().reset();
    EXPECT_EQ(signIn().state(), SignInState{});
    // Must be off again, or the next attempt would end at the second factor instead of the limit.
    control->setTwoFactor(owner.userId, false);

    // A burst past the limit.
    control->setAuthSettings({{QStringLiteral("signin_limit"), 0}});
    // With signin_limit at 0 the first attempt is already over the limit, so no series of requests
    // is needed.
    EXPECT_FALSE(await(signIn().signIn(owner.passphrase)));
    EXPECT_EQ(signIn().state().error, SignInError::rateLimited);
    EXPECT_EQ(api->live, 0);
    control->reset();

    // The services out of reach.
    QTcpServer closed;
    // No port is given, so the system picks a free one. Closing the server at once leaves a port
    // number with no listener behind it.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    // The second scope borrows the wrapped secret stored by the first, so the passphrase still
    // unwraps and the attempt gets as far as the network. The first scope stays alive because its
    // store is read here.
    auto elsewhere = makeScope(QStringLiteral("https://127.0.0.1:%1/auth/api/v1").arg(port),
                               {{OnboardingKeys::wrappedSecret, *scope->reopen()->getString(OnboardingKeys::wrappedSecret)}});
    SignInController& unreachable = elsewhere->scope->feature<AuthScope>().signInController();
    EXPECT_FALSE(await(unreachable.signIn(owner.passphrase)));
    EXPECT_EQ(unreachable.state().error, SignInError::network);
    EXPECT_FALSE(unreachable.state().busy);
    EXPECT_EQ(api->live, 0);
}

TEST_F(SignInTest, AnIdentityNeverRegisteredIsNotRegistered)
{
    // A vault secured on this device whose sign-up never finished.
    OnboardingScope& onboarding = app().feature<OnboardingScope>();
    // Calls the counter directly, so live goes to 1 here and the test itself has to dispose of the
    // handle. The sign-in then takes it to 1 and back to 0 once more.
    const MasterSecretHandle handle = await(api->generateMasterSecret());
    // Writes the vault to the local store only. The passphrase unwraps it later, but the service
    // has no user for the identity.
    await(onboarding.atRestStore().secureAndPersist(handle, await(api->deriveIdentity(handle)),
                                                    QStringLiteral("correct horse 42")));
    api->disposeHandle(handle);
    EXPECT_FALSE(await(signIn().signIn(QStringLiteral("correct horse 42"))));
    EXPECT_EQ(signIn().state().error, SignInError::notRegistered);
    EXPECT_EQ(api->live, 0);
}

TEST_F(SignInTest, SuccessUnlocksTheSessionWithKeysThatOpenWhatWasSealedToTheOwner)
{
    const RegisteredOwner owner = test::signInNewOwner(app(), *control, QStringLiteral("Élodie Martin"), email("elodie"));
    EXPECT_TRUE(signIn().state().signedIn);
    EXPECT_EQ(api->live, 0);
    const VaultSessionUnlocked* open = session().unlocked();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->userId, owner.userId);
    // Checked first, because two empty optionals would compare equal on the next line.
    ASSERT_TRUE(open->expiresAt.has_value());
    EXPECT_EQ(open->expiresAt, decodeJwtExpiry(open->token));

    // The sign-up profile opens with the session's keys.
    OnboardingScope& onboarding = app().feature<OnboardingScope>();
    // The accented letter also shows that text beyond ASCII survives sealing and opening.
    EXPECT_EQ(await(onboarding.signupProfileStore().read()).name, std::optional<QString>(QStringLiteral("Élodie Martin")));

    // An entry written now reads back after a second sign-in, in a fresh repository.
    const VaultEntry made = await(app().feature<VaultScope>().repository()->create(
        NewVaultEntry{QStringLiteral("edit-home-item"), QStringLiteral("home-possessions"), QStringLiteral("Piano"), {}, {}}));
    // The pointer in open refers to the session's unlocked state and is not used past this point.
    // The entry in made is a value of its own.
    session().signOut();
    ASSERT_TRUE(await(signIn().signIn(owner.passphrase)));
    EXPECT_EQ(await(app().feature<VaultScope>().repository()->entryById(made.id)), std::optional<VaultEntry>(made));
}

TEST_F(SignInTest, SigningOutRevokesTheTokenAndLocksTheVault)
{
    const RegisteredOwner owner = signInNewOwner(QStringLiteral("Ines"), email("ines"));
    // Copied before signing out, since the unlocked state it is read from goes away with the lock.
    const QString token = session().unlocked()->token;
    // A client apart from the app, so the old token can still be presented after the session has
    // dropped it.
    SecureHttpClient client(env.securityContext(), Pinset());
    const auto listing = [&] {
        return await(client.get(QUrl(env.assetsBaseUrl + QStringLiteral("/assets")), {{"Authorization", "Bearer " + token.toUtf8()}}));
    };
    // Shows that the token works beforehand, so that the later 401 can be put down to the
    // sign-out.
    ASSERT_EQ(listing().status, 200);

    app().feature<AuthScope>().signOut();
    EXPECT_TRUE(session().isLocked());
    EXPECT_FALSE(session().isExpiredLock());
    // The lock is immediate, but the revocation request travels on its own, hence the wait.
    ASSERT_TRUE(test::waitUntil([&] { return control->count(QStringLiteral("POST"), QStringLiteral("/auth/api/v1/signout")) == 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return listing().status == 401; })) << "the old token still opens the assets";

    // A refused revocation is forgotten as well: the session stays closed.
    ASSERT_TRUE(await(signIn().signIn(owner.passphrase)));
    control->forceNext(QStringLiteral("POST"), QStringLiteral("/auth/api/v1/signout"), 500, {});
    app().feature<AuthScope>().signOut();
    EXPECT_TRUE(session().isLocked());
    // No reset took place in between, so the first sign-out is still counted: 1 + 1 = 2.
    EXPECT_TRUE(test::waitUntil([&] { return control->count(QStringLiteral("POST"), QStringLiteral("/auth/api/v1/signout")) == 2; }));
}

TEST_F(SignInTest, AVaultMadeThroughTheOnboardingControllerSignsInAndItsPhraseRestoresIt)
{
    OnboardingScope& onboarding = app().feature<OnboardingScope>();
    OnboardingController& controller = onboarding.onboardingController();
    EXPECT_FALSE(onboarding.isOnboarded());
    await(controller.generateVault());
    const QStringList words = controller.state().phrase.value_or(QStringList());
    // Also guards the indexes used below: a missing phrase becomes an empty list and stops the
    // test here.
    ASSERT_EQ(words.size(), 33);
    const QString phrase = words.join(u' ');
    // Keys are zero-based positions in the phrase. One word is typed as shown, one in capitals and
    // one with a leading space, and all three must be accepted.
    const QMap<int, QString> typed{{1, words[1]}, {14, words[14].toUpper()}, {30, QStringLiteral(" ") + words[30]}};
    ASSERT_TRUE(await(controller.verifyEnteredWords(typed)));

    const QString name = QStringLiteral("Noor Al-Amin");
    const QString address = email("noor");
    ASSERT_TRUE(await(controller.beginSignup(name, address)));
    ASSERT_TRUE(await(controller.verifyEmailCode(control->codeSentTo(address))));
    const QString passphrase = QStringLiteral("correct horse 42");
    ASSERT_TRUE(await(controller.secureAndRegister(passphrase)));
    // Kept as a copy because it is compared again after the scope that owns this controller has
    // been replaced.
    const std::optional<QString> userId = controller.state().userId;
    ASSERT_TRUE(userId);
    EXPECT_TRUE(onboarding.isOnboarded());

    ASSERT_TRUE(await(signIn().signIn(passphrase)));
    ASSERT_NE(session().unlocked(), nullptr);
    EXPECT_EQ(session().unlocked()->userId, *userId);
    // The display profile is ready before the sign-up profile is read: wait for both.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !onboarding.profileInfo().isLoading() && !onboarding.signupProfile().isLoading(); }));
    // Only the part before the space is expected: "Noor Al-Amin" gives "Noor".
    EXPECT_EQ(onboarding.profileFirstName(), std::optional<QString>(QStringLiteral("Noor")));

    // A restore on a fresh preference file asks nothing of the services.
    scope = makeScope(env.authBaseUrl);
    control->reset();
    // Fetched anew, as the references taken above belong to the replaced scope.
    OnboardingController& restore = app().feature<OnboardingScope>().onboardingController();
    const QString other = QStringLiteral("another passphrase 7");
    // The phrase brings back the same identity while the passphrase may differ. The new one wraps
    // the secret on this device and is what the next sign-in needs.
    ASSERT_TRUE(await(restore.restoreFromPhrase(other, phrase)));
    EXPECT_EQ(restore.state().userId, userId);
    EXPECT_EQ(control->outbox().size(), 0);
    EXPECT_EQ(signinRequests(), 0);
    ASSERT_TRUE(await(signIn().signIn(other)));
    EXPECT_EQ(session().unlocked()->userId, *userId);
    // Covers the whole flow: the generated handle, the restored one and those of both sign-ins
    // have been given back.
    EXPECT_EQ(api->live, 0);

    // One word changed: refused, nothing stored.
    scope = makeScope(env.authBaseUrl);
    QStringList changed = words;
    // Both words are in the SLIP-39 list, so the count and the vocabulary stay valid and only the
    // checksum can reveal the change. The condition makes sure the word really differs: "academic"
    // becomes "acid", anything else becomes "academic".
    changed[5] = changed[5] == u"academic" ? QStringLiteral("acid") : QStringLiteral("academic");
    OnboardingController& refused = app().feature<OnboardingScope>().onboardingController();
    EXPECT_FALSE(await(refused.restoreFromPhrase(other, changed.join(u' '))));
    EXPECT_EQ(refused.state().error, QStringLiteral("Invalid recovery phrase"));
    EXPECT_FALSE(app().feature<OnboardingScope>().isOnboarded());
    // Reads the preferences through a reopened store, so the check covers what was saved and not
    // just the state in memory.
    EXPECT_FALSE(scope->reopen()->getString(OnboardingKeys::wrappedSecret));
}

TEST_F(SignInTest, ARefusedConnectionAtSignupIsANetworkFailureNamedByItsType)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    scope = makeScope(QStringLiteral("https://127.0.0.1:%1/auth/api/v1").arg(port));
    OnboardingController& controller = app().feature<OnboardingScope>().onboardingController();
    // Works without the service, so the first step to meet the closed port is beginSignup.
    await(controller.generateVault());
    EXPECT_FALSE(await(controller.beginSignup(QStringLiteral("Ana"), email("refused"))));
    const OnboardingState& state = controller.state();
    EXPECT_EQ(state.signupFailure, SignupFailure::network);
    ASSERT_TRUE(state.networkDetail);
    // Only the type name at the front is fixed; the text after it is left open.
    EXPECT_TRUE(state.networkDetail->startsWith(QStringLiteral("HttpConnectionException: ")))
        << state.networkDetail->toStdString();
    // The failure is told through signupFailure alone: the general error stays empty, no code
    // counts as sent, and the controller is free for another try.
    EXPECT_FALSE(state.busy || state.codeSent || state.error);
}
