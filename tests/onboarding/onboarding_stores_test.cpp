// The onboarding, at-rest and sign-up profile stores and the onboarding scope
// against the real core and a real preference file.
#include "bindings/core_vault.h"
#include "core/scope_registry.h"
#include "features/account/account_scope.h"
#include "features/onboarding/at_rest_store.h"
#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/onboarding/onboarding_store.h"
#include "platform/keystore/keystore.h"
#include "platform/preference_store.h"
#include "session/session_scope.h"
#include "support.h"
#include "support/read_only_folder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest/QTest>

using namespace tav;
using tav::test::await;
using tav::test::failureText;
using tav::test::ReadOnlyFolder;
using tav::test::realCore;
using tav::test::TestScope;

namespace {

const QString kPassphrase = QStringLiteral("Correct horse battery staple 7!");

// Passed to TestScope so that its scope works on the same bound core as handles and ciphertexts
// made directly through realCore().
void withRealCore(AppScopeOptions& options) { options.coreLib = realCore(); }

// One owner: a master secret, its identity, the key set a session opened
// with the owner's own keys carries, and the phrase.
struct Owner {
    MasterSecretHandle handle;
    DerivedIdentity identity;
    // Shared by pointer: a test that wants to alter the keys must copy the material first, or it
    // changes this owner for later uses too.
    OwnerKeys keys;
    QString phrase;
};

Owner makeOwner(OnboardingApi& api)
{
    const MasterSecretHandle handle = await(api.generateMasterSecret());
    const DerivedIdentity identity = await(api.deriveIdentity(handle));
    // The public half comes from the identity and the secret half from a separate derivation. Both
    // must use the same handle, since what is sealed to the public keys opens only with the
    // matching secret ones.
    auto keys = std::make_shared<OwnerKeyMaterial>();
    keys->x25519Pk = identity.x25519Pub;
    keys->mlkemPk = identity.mlkemPub;
    keys->secret = await(api.deriveSecretKeys(handle));
    return Owner{handle, identity, keys, await(api.masterRecoveryPhrase(handle))};
}

// The base64 text of a sign-up profile sealed to the owner as onboarding seals it.
QString sealedProfile(OnboardingApi& api, const Owner& owner, const QByteArray& json)
{
    const SealedPii sealed =
        await(api.sealToIdentity(localProfileAad(owner.identity.ed25519Pub), owner.identity, json));
    // Three layers, undone in reverse when reading: the sealed JSON, the envelope around it, and
    // padded base64 in the standard alphabet, the only form that decodeStoredBase64 accepts.
    return QString::fromLatin1(encodePiiEnvelope(sealed).toBase64());
}

// Missing keys are left out rather than stored as empty, so the size of the result tells how many
// of the five values exist. The sealed profile is not among them, as it is written by a separate
// call.
QHash<QString, QString> onboardingValues(PreferenceStore& store)
{
    QHash<QString, QString> values;
    for (const QString& key : {OnboardingKeys::wrappedSecret, OnboardingKeys::ed25519Pub, OnboardingKeys::x25519Pub,
                               OnboardingKeys::mlkemPub, OnboardingKeys::atRestTier})
        if (const auto value = store.getString(key))
            values.insert(key, *value);
    return values;
}

// A file that cannot be opened gives the same empty result as an empty one. A check that some text
// is absent therefore needs other evidence that the file was written.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An API whose every operation fails but the at-rest wrap, which gives `wrap`.
class StandInApi final : public OnboardingApi {
public:
    // Without a co_return this is a plain function, so the exception leaves the call itself rather
    // than the task. Inside await(...) a test sees no difference.
    QCoro::Task<MasterSecretHandle> generateMasterSecret() override { throw unused(); }
    QCoro::Task<QString> masterRecoveryPhrase(MasterSecretHandle) override { throw unused(); }
    QCoro::Task<bool> verifyPhrase(MasterSecretHandle, QString) override { throw unused(); }
    QCoro::Task<MasterSecretHandle> restoreFromPhrase(QString, QString) override { throw unused(); }
    QCoro::Task<DerivedIdentity> deriveIdentity(MasterSecretHandle) override { throw unused(); }
    QCoro::Task<SecretKeys> deriveSecretKeys(MasterSecretHandle) override { throw unused(); }
    QCoro::Task<QByteArray> signChallenge(MasterSecretHandle, QByteArray) override { throw unused(); }
    QCoro::Task<QByteArray> wrapAtRest(MasterSecretHandle, QString) override
    {
        // The count shows whether the passphrase wrap was reached at all, which the error alone
        // does not prove.
        ++wraps;
        co_return wrap;
    }
    QCoro::Task<MasterSecretHandle> unwrapAtRest(QByteArray, QString) override { throw unused(); }
    QCoro::Task<SealedPii> sealToIdentity(QByteArray, DerivedIdentity, QByteArray) override { throw unused(); }
    QCoro::Task<QStringList> slip39Wordlist() override { throw unused(); }
    // Does nothing, so it can be called with the null handles that the tests pass alongside this
    // API.
    void disposeHandle(const MasterSecretHandle&) override {}

    // Left empty by default, which is the case of a wrap that returns no ciphertext.
    QByteArray wrap;
    int wraps = 0;

private:
    static StateError unused() { return StateError(QStringLiteral("not part of this test")); }
};

// A keystore of a hardware tier that records the reasons it was asked with.
class StandInKeystore final : public HardwareKeystore {
public:
    // Reporting a hardware tier is what steers AtRestStore away from the passphrase wrap.
    KeystoreTier tier() const override { return KeystoreTier::tpm; }
    QCoro::Task<QByteArray> getOrCreateKek(const QString& reason) const override
    {
        // Recorded before the refusal, so a request that is then refused is counted too.
        reasons.append(reason);
        if (refuse)
            throw StateError(QStringLiteral("the user said no"));
        co_return QByteArray(32, 'k');
    }
    // Mutable because getOrCreateKek is const in the interface and still has to record its calls.
    mutable QStringList reasons;
    bool refuse = false;
};

} // namespace

TEST(AtRestStore, StoresTheFiveValuesAndNeverThePassphraseOrThePhrase)
{
    TestScope t({}, withRealCore);
    OnboardingScope& onboarding = t.scope->feature<OnboardingScope>();
    // Besides checking the start, this first read makes the scope keep the answer false, which is
    // what the check after persisting relies on.
    EXPECT_FALSE(onboarding.isOnboarded());
    const Owner owner = makeOwner(onboarding.onboardingApi());
    await(onboarding.atRestStore().secureAndPersist(owner.handle, owner.identity, kPassphrase));
    // persistSealedProfile takes the raw envelope bytes, so the base64 text from the helper is
    // decoded first.
    await(onboarding.onboardingStore().persistSealedProfile(decodeStoredBase64(
        sealedProfile(onboarding.onboardingApi(), owner, R"({"name":"Amira Haddad","email":"amira@example.org"})"))));

    // Kept until invalidated, as the onboarding controller does once secured.
    EXPECT_FALSE(onboarding.isOnboarded());
    onboarding.invalidateIsOnboarded();
    EXPECT_TRUE(onboarding.isOnboarded());

    // The file, read as a new run reads it.
    auto reopened = t.reopen();
    OnboardingStore stored(*reopened);
    EXPECT_TRUE(stored.isOnboarded());
    EXPECT_EQ(reopened->getString(OnboardingKeys::atRestTier), QStringLiteral("passphraseFallback"));
    EXPECT_EQ(stored.ed25519Pub(), owner.identity.ed25519Pub);
    EXPECT_EQ(decodeStoredBase64(*reopened->getString(OnboardingKeys::x25519Pub)), owner.identity.x25519Pub);
    EXPECT_EQ(decodeStoredBase64(*reopened->getString(OnboardingKeys::mlkemPub)), owner.identity.mlkemPub);
    // The wrap is checked by unwrapping it and deriving the identity again, which proves that the
    // stored bytes restore this owner. The dereference relies on isOnboarded() above, which is
    // true only when a wrapped secret is present.
    const MasterSecretHandle unwrapped =
        await(onboarding.onboardingApi().unwrapAtRest(*stored.wrappedSecret(), kPassphrase));
    EXPECT_EQ(await(onboarding.onboardingApi().deriveIdentity(unwrapped)).userId(), owner.identity.userId());

    const QByteArray file = fileBytes(t.prefsPath());
    EXPECT_FALSE(file.contains(kPassphrase.toUtf8()));
    const QStringList words = owner.phrase.split(u' ');
    // Pairs of neighbouring words are searched, since a single short word could turn up by chance
    // in base64 text. The separators cover words run together, a plain phrase, lists and a JSON
    // array; 33 words give 32 pairs and, with six separators, 192 searches.
    for (int i = 0; i + 1 < words.size(); ++i)
        for (const char* separator : {"", " ", ",", "\",\"", "\n", "-"})
            EXPECT_FALSE(file.contains((words[i] + QLatin1String(separator) + words[i + 1]).toUtf8()))
                << words[i].toStdString() << separator << words[i + 1].toStdString();
}

TEST(AtRestStore, AFailedWriteLeavesTheFileWithTheFiveOldValues)
{
    TestScope t({}, withRealCore);
    OnboardingScope& onboarding = t.scope->feature<OnboardingScope>();
    const Owner first = makeOwner(onboarding.onboardingApi());
    await(onboarding.atRestStore().secureAndPersist(first.handle, first.identity, kPassphrase));
    const QHash<QString, QString> before = onboardingValues(*t.reopen());
    // Stops here unless all five values are on disk; otherwise the last comparison could pass with
    // two empty or partial sets.
    ASSERT_EQ(before.size(), 5);

    // A second owner has a different secret and different keys, so even one value replaced by a
    // partial write would show in the comparison.
    const Owner second = makeOwner(onboarding.onboardingApi());
    {
        ReadOnlyFolder guard(t.dir.path());
        // Some users, an administrator for instance, may write despite the permission. The write
        // would then succeed and the test would prove nothing, so it is skipped.
        if (!guard.readOnly())
            GTEST_SKIP() << "this file system cannot make a folder read-only for this user";
        EXPECT_THROW(await(onboarding.atRestStore().secureAndPersist(second.handle, second.identity, kPassphrase)),
                     PreferenceWriteException);
    }
    // Read from the file again after the guard's block has ended, and not from the scope's store
    // in memory, because the promise is about what a new run finds.
    EXPECT_EQ(onboardingValues(*t.reopen()), before);
}

TEST(AtRestStore, AnEmptyWrapAndAHardwareTierStoreNothing)
{
    const DerivedIdentity identity{QByteArray(32, 'e'), QByteArray(32, 'x'), QByteArray(1568, 'm')};
    {
        TestScope t;
        StandInApi api; // wraps to nothing
        t.scope->registry().provide<OnboardingApi>([&]() -> OnboardingApi& { return api; });
        OnboardingScope& onboarding = t.scope->feature<OnboardingScope>();
        EXPECT_EQ(failureText<StateError>(
                      onboarding.atRestStore().secureAndPersist(MasterSecretHandle(nullptr), identity, kPassphrase)),
                  QStringLiteral("StateError: refusing to persist: at-rest wrap returned no ciphertext (tier "
                                 "passphraseFallback) — never write unprotected key material"));
        // The wrap did run once, so the refusal rests on its empty result and comes before
        // anything is stored.
        EXPECT_EQ(api.wraps, 1);
        // Neither the values in memory nor the disk may show a trace; public keys alone would
        // already be a half-finished onboarding.
        EXPECT_TRUE(t.scope->preferences().keys().isEmpty());
        EXPECT_FALSE(QFile::exists(t.prefsPath()));
    }
    {
        TestScope t;
        StandInApi api;
        // Not empty, so the failure below cannot be the refusal of an empty wrap.
        api.wrap = QByteArray("wrapped");
        StandInKeystore keystore;
        t.scope->registry().provide<OnboardingApi>([&]() -> OnboardingApi& { return api; });
        t.scope->registry().provide<HardwareKeystore>([&]() -> HardwareKeystore& { return keystore; });
        OnboardingScope& onboarding = t.scope->feature<OnboardingScope>();
        EXPECT_EQ(failureText<UnimplementedError>(
                      onboarding.atRestStore().secureAndPersist(MasterSecretHandle(nullptr), identity, kPassphrase)),
                  QStringLiteral("UnimplementedError: Hardware-KEK at-rest wrap (tier tpm) is not wired yet: needs "
                                 "wrap_at_rest_kek FFI + native keystore shim (T-055). Fallback tier (passphrase) is "
                                 "the live path."));
        // One entry means that the keystore was asked exactly once, and before the
        // UnimplementedError was thrown.
        EXPECT_EQ(keystore.reasons, QStringList{QStringLiteral("Unlock your Testavia vault key")});

        // The keystore's own refusal passes unchanged.
        keystore.refuse = true;
        // Getting StateError instead of UnimplementedError confirms the order: the key is
        // requested first, and a refusal there ends the operation.
        EXPECT_THROW(await(
                         onboarding.atRestStore().secureAndPersist(MasterSecretHandle(nullptr), identity, kPassphrase)),
                     StateError);
        // Zero after both attempts: a hardware tier that fails does not fall back to the
        // passphrase wrap without notice.
        EXPECT_EQ(api.wraps, 0);
        EXPECT_TRUE(t.scope->preferences().keys().isEmpty());
    }
}

TEST(EncryptedSignupProfileStore, ReadsTheProfileOnlyWithTheOwnersKeysAndGivesTheEmptyOneOnAnyOtherFailure)
{
    FfiOnboardingApi api(*realCore());
    const Owner owner = makeOwner(api);
    const QString ownerKey = QString::fromLatin1(owner.identity.ed25519Pub.toBase64());
    const QString good = sealedProfile(api, owner, R"({"name":"Élodie Martin","email":"elodie@example.org"})");
    QByteArray flipped = decodeStoredBase64(good);
    // The third byte from the end lies in the ciphertext, so the envelope still decodes and it is
    // the core that has to refuse.
    flipped[flipped.size() - 3] = char(flipped.at(flipped.size() - 3) ^ 0x20);

    // The signIn case is an unlocked session whose secret keys are empty, unlike locked, which has
    // no keys at all.
    enum class Session { locked, owner, signIn };
    // An empty expected profile has several causes, which the last column helps to separate.
    // "AgAAAAA=" is valid base64 for 2, 0, 0, 0, 0, so the envelope's version check stops it
    // before the core is asked. A member of the wrong type discards the whole profile, even a good
    // e-mail beside it, whereas a JSON null only counts as absent. In the row that is not UTF-8,
    // 0xC3 opens a two-byte sequence that 0x28 cannot continue.
    const struct {
        const char* name;
        std::optional<QString> sealed; // nothing: no profile stored
        std::optional<QString> key;    // nothing: no Ed25519 key stored
        Session session;
        SignupProfile expected;
        bool opens; // whether the core is asked to open
    } cases[] = {
        {"no unlocked session", good, ownerKey, Session::locked, {}, false},
        {"unlocked with the owner's keys",
         good,
         ownerKey,
         Session::owner,
         {QStringLiteral("Élodie Martin"), QStringLiteral("elodie@example.org")},
         true},
        {"a JSON null name",
         sealedProfile(api, owner, R"({"name":null,"email":"e@x"})"),
         ownerKey,
         Session::owner,
         {std::nullopt, QStringLiteral("e@x")},
         true},
        {"no members", sealedProfile(api, owner, R"({})"), ownerKey, Session::owner, {}, true},
        {"a number as name",
         sealedProfile(api, owner, R"({"name":5,"email":"e@x"})"),
         ownerKey,
         Session::owner,
         {},
         true},
        {"an e-mail that is a list",
         sealedProfile(api, owner, R"({"name":"A","email":["e@x"]})"),
         ownerKey,
         Session::owner,
         {},
         true},
        {"not an object", sealedProfile(api, owner, R"(["Élodie"])"), ownerKey, Session::owner, {}, true},
        {"not UTF-8",
         sealedProfile(api, owner, QByteArray("{\"name\":\"\xC3\x28\"}")),
         ownerKey,
         Session::owner,
         {},
         true},
        {"a flipped byte", QString::fromLatin1(flipped.toBase64()), ownerKey, Session::owner, {}, true},
        {"not an envelope", QStringLiteral("AgAAAAA="), ownerKey, Session::owner, {}, false},
        {"a session of sign-in, without secret keys", good, ownerKey, Session::signIn, {}, true},
        {"no profile stored", std::nullopt, ownerKey, Session::owner, {}, false},
        {"no owner key stored", good, std::nullopt, Session::owner, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QHash<QString, PreferenceStore::Value> values;
        if (c.sealed)
            values.insert(OnboardingKeys::sealedProfile, *c.sealed);
        if (c.key)
            values.insert(OnboardingKeys::ed25519Pub, *c.key);
        auto preferences = PreferenceStore::fromValues(QStringLiteral("/nonexistent/p.json"), values);
        OnboardingStore store(*preferences);
        VaultSessionState session = VaultSessionLocked{};
        if (c.session != Session::locked) {
            // A copy for each row, because the signIn row clears the secret keys and would
            // otherwise take them from every row after it.
            auto keys = std::make_shared<OwnerKeyMaterial>(*owner.keys);
            if (c.session == Session::signIn)
                keys->secret = SecretKeys();
            session = VaultSessionUnlocked{owner.identity.userId(), QStringLiteral("a.b.c"), keys, {}, std::nullopt};
        }
        int opened = 0;
        const bindings::vault::OpenItemFn open = bindings::vault::openItemFn(*realCore());
        // Wraps the real function only to count calls, and counts before forwarding so that failed
        // openings are included. The arguments must keep their order: X25519 secret key, ML-KEM
        // secret key, wrapped key, associated data, ciphertext.
        EncryptedSignupProfileStore reader(store, session,
                                           [&](QByteArray a, QByteArray b, QByteArray c2, QByteArray d, QByteArray e) {
                                               ++opened;
                                               return open(std::move(a), std::move(b), std::move(c2), std::move(d),
                                                           std::move(e));
                                           });
        EXPECT_EQ(await(reader.read()), c.expected);
        EXPECT_EQ(opened, c.opens ? 1 : 0);
    }

    // A stored value that is not base64 fails the read, with or without a session.
    for (const auto& [key, value] : {std::pair{OnboardingKeys::sealedProfile, QStringLiteral("AQ")},
                                     std::pair{OnboardingKeys::ed25519Pub, QStringLiteral("not base64")}}) {
        QHash<QString, PreferenceStore::Value> values{{OnboardingKeys::sealedProfile, good},
                                                      {OnboardingKeys::ed25519Pub, ownerKey}};
        // Inserting replaces the good value under that key, so each round has exactly one
        // malformed value.
        values.insert(key, value);
        auto preferences = PreferenceStore::fromValues(QStringLiteral("/nonexistent/p.json"), values);
        OnboardingStore store(*preferences);
        // The session is locked, which alone would give the empty profile. That the read throws
        // shows that the stored values are decoded before the session can end it.
        EncryptedSignupProfileStore reader(store, VaultSessionLocked{}, bindings::vault::openItemFn(*realCore()));
        EXPECT_THROW(await(reader.read()), FormatException) << key.toStdString();
    }
}

TEST(OnboardingScope, TheDisplayProfileFollowsTheSession)
{
    // Separate from the scope's own API, because the sealed profile must exist before the scope is
    // created with it as a starting value.
    FfiOnboardingApi api(*realCore());
    const Owner owner = makeOwner(api);
    TestScope t({{OnboardingKeys::ed25519Pub, QString::fromLatin1(owner.identity.ed25519Pub.toBase64())},
                 {OnboardingKeys::sealedProfile,
                  sealedProfile(api, owner, R"({"name":"  Amira Haddad ","email":" amira@example.org "})")}},
                withRealCore);
    VaultSessionController& session = t.scope->feature<SessionScope>().session();
    OnboardingScope& onboarding = t.scope->feature<OnboardingScope>();
    // The display profile is ready before the sign-up profile is read: wait for both.
    const auto settle = [&] {
        // qWaitFor runs the event loop, which lets the pending reads finish, and returns false if
        // they have not within 5000 milliseconds.
        return QTest::qWaitFor(
            [&] { return !onboarding.profileInfo().isLoading() && !onboarding.signupProfile().isLoading(); }, 5000);
    };

    // Locked: no display profile at all.
    ASSERT_TRUE(settle());
    // Having a value that is nothing differs from still loading: the profile was worked out and
    // there is none to show.
    ASSERT_TRUE(onboarding.profileInfo().hasValue());
    EXPECT_EQ(onboarding.profileInfo().value(), std::nullopt);
    EXPECT_EQ(onboarding.profileFirstName(), std::nullopt);

    // Kept only to compare addresses. Unlocking gives the scope another store, so this pointer
    // must not be dereferenced afterwards.
    const SignupProfileStore* lockedStore = &onboarding.signupProfileStore();
    session.unlock(owner.identity.userId(), QStringLiteral("a.b.c"), owner.keys);
    EXPECT_NE(&onboarding.signupProfileStore(), lockedStore);
    ASSERT_TRUE(settle());
    // The sign-up profile keeps its spaces exactly as sealed; trimming happens only on the way to
    // the display profile below.
    EXPECT_EQ(onboarding.signupProfile().value(),
              (SignupProfile{QStringLiteral("  Amira Haddad "), QStringLiteral(" amira@example.org ")}));
    ASSERT_TRUE(onboarding.profileInfo().value().has_value());
    EXPECT_EQ(onboarding.profileInfo().value()->fullName, QStringLiteral("Amira Haddad"));
    EXPECT_EQ(onboarding.profileInfo().value()->email, QStringLiteral("amira@example.org"));
    EXPECT_EQ(onboarding.profileFirstName(), QStringLiteral("Amira"));

    // The account's first name comes before the sign-up name, at once.
    AccountProfile account;
    account.firstName = QStringLiteral(" Mira ");
    // Attached before saving, since a signal sent during the save would otherwise be missed.
    QSignalSpy changed(&onboarding, &OnboardingScope::profileInfoChanged);
    test::await(t.scope->feature<AccountScope>().accountProfile().save(account));
    EXPECT_GE(changed.count(), 1);
    // No settle() comes before this line on purpose: the new name must be there as soon as the
    // save has finished.
    EXPECT_EQ(onboarding.profileFirstName(), QStringLiteral("Mira"));
    // The full name follows too: the account's trimmed name replaces "Amira Haddad" and is not
    // combined with the sign-up surname.
    EXPECT_EQ(onboarding.profileInfo().value()->fullName, QStringLiteral("Mira"));

    // Signed out: the name goes at once.
    session.signOut();
    // Checked before waiting, so that a name kept on display while the profile reloads would fail
    // here.
    EXPECT_EQ(onboarding.profileFirstName(), std::nullopt);
    ASSERT_TRUE(settle());
    EXPECT_EQ(onboarding.profileInfo().value(), std::nullopt);
}
