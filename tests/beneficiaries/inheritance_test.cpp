// The inheritance service and its live values: the settings read once and
// saved through the store, a save made during the first read, the service of
// each session, the live settings after a save, a signed-in owner's settings
// across sessions, and what a failed save writes to the log.
#include "features/auth/auth_scope.h"
#include "features/auth/sign_in_controller.h"
#include "features/beneficiaries/beneficiaries_scope.h"
#include "features/beneficiaries/delivery_settings_store.h"
#include "features/beneficiaries/inheritance_service.h"
#include "platform/preference_store.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/logged_messages.h"
#include "support/services_scope.h"
#include "support/test_owner.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QCoroSignal>
using namespace tav;
using tav::test::await;
using tav::test::TestScope;

namespace {

DeliverySettings withDays(std::int64_t days) { return DeliverySettings().copyWith({.releaseWindowDays = days}); }

// A store whose reads answer what the test says, when it says, counted; and
// whose persists fail with a text that quotes the settings when told to.
class StandInStore : public DeliverySettingsStore {
public:
    // The base class gets empty owner keys. Both overrides work on the fields below and do not
    // call the base, so no settings in these tests depend on those keys.
    explicit StandInStore(PreferenceStore& prefs, Clock& clock)
        : DeliverySettingsStore(prefs, clock, OwnerKeys(), std::nullopt, {}, {})
    {
    }
    QCoro::Task<std::optional<DeliverySettings>> read() override
    {
        // Counted before any waiting, so a read that is still held already shows in the count.
        ++reads;
        // The flag is looked at once, as the read starts. Clearing it later does not free a
        // waiting read; only the signal from `release` does.
        if (holdReads)
            co_await qCoro(&release, &ChangeStream::ended);
        // Taken after the wait, so a held read gives the answer as it stands on release, not as it
        // stood when the read began.
        co_return answer;
    }
    QCoro::Task<void> persist(DeliverySettings settings) override
    {
        // Thrown before the append, so refused settings do not reach `persisted`. The message
        // carries the encoded settings on purpose: the log test needs a text that would leak if it
        // were written out.
        if (failPersists)
            throw FormatException(QStringLiteral("cannot store ") + encodeDeliverySettings(settings));
        persisted.append(settings);
        co_return;
    }

    int reads = 0;
    bool holdReads = false;
    bool failPersists = false;
    // A read must already be waiting when this ends. A signal is not remembered, so a read that
    // starts waiting afterwards would miss it.
    ChangeStream release;
    // Empty until a test sets it, in which case a read reports that nothing is stored.
    std::optional<DeliverySettings> answer;
    QList<DeliverySettings> persisted;
};

// The members are built in the order written: the store borrows the scope's preferences and clock,
// and the service shares the store. Moving `t` below them would hand out references to things not
// yet built.
struct ServiceTest : ::testing::Test {
    TestScope t;
    std::shared_ptr<StandInStore> store =
        std::make_shared<StandInStore>(t.scope->registry().get<PreferenceStore>(), *t.clock);
    std::shared_ptr<MockInheritanceService> service = std::make_shared<MockInheritanceService>(store);
};

} // namespace

TEST_F(ServiceTest, SectionsAndBeneficiariesAreFixed)
{
    EXPECT_TRUE(await(service->beneficiaries()).isEmpty());
    const QList<InheritableSection> sections = await(service->sections());
    QStringList ids;
    for (const InheritableSection& section : sections)
        ids.append(section.sectionId);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("personal-identification"), QStringLiteral("legal-financial-documents"),
                                QStringLiteral("assets-digital-access"), QStringLiteral("home-possessions"),
                                QStringLiteral("memories-personal-notes")}));
    // Position 1 is legal-financial-documents in the order checked above.
    EXPECT_TRUE(sections.at(1).sensitive);
}

TEST_F(ServiceTest, TheStoreIsReadOnceAndNotAfterASave)
{
    store->answer = withDays(9);
    EXPECT_EQ(await(service->deliverySettings()), withDays(9));
    // The second call must come from memory; the count of one below would be two otherwise.
    EXPECT_EQ(await(service->deliverySettings()), withDays(9));
    EXPECT_EQ(store->reads, 1);

    // A new service has no settings of its own yet, but it shares the store, whose count stands at
    // 1. Saving first must make its later read skip the store: going there would give 9 days
    // instead of 4 and raise the count to 2.
    auto fresh = std::make_shared<MockInheritanceService>(store);
    await(fresh->saveDeliverySettings(withDays(4)));
    EXPECT_EQ(await(fresh->deliverySettings()), withDays(4));
    EXPECT_EQ(store->reads, 1);
    EXPECT_EQ(store->persisted, QList<DeliverySettings>{withDays(4)});
}

// Each read answers a copy: the service's own settings keep their texts.
TEST_F(ServiceTest, EveryReadAnswersTheSettingsWithTheirTexts)
{
    const DeliverySettings saved = DeliverySettings().copyWith(
        {.triggerDetails = QStringLiteral("letter from my doctor"), .preferredNotary = QStringLiteral("Étude Roux")});
    await(service->saveDeliverySettings(saved));
    // Asked twice because a read that moved the texts out of the service would still pass the
    // first time and come back with empty texts the second.
    EXPECT_EQ(await(service->deliverySettings()), saved);
    EXPECT_EQ(await(service->deliverySettings()), saved);
}

TEST_F(ServiceTest, ASaveMadeDuringTheFirstReadStays)
{
    store->answer = withDays(9);
    store->holdReads = true;
    std::optional<DeliverySettings> firstAnswer;
    // The lambda is named and kept in the test because a coroutine lambda reaches its captures
    // through the closure object. Called as a temporary, it would resume after that object was
    // gone.
    const auto ask = [&]() -> QCoro::Task<void> { firstAnswer = co_await service->deliverySettings(); };
    // The task is not awaited. A QCoro task starts running when called, so it gets as far as the
    // held read and then hands control back, leaving the first read open for the steps below.
    ask();
    // A second caller during the read gets the current settings at once.
    EXPECT_EQ(await(service->deliverySettings()), DeliverySettings());
    // The save lands while the store's answer of 9 days is still on its way. When the read is let
    // go, that late answer must not replace the 2 days.
    await(service->saveDeliverySettings(withDays(2)));
    store->release.end();
    ASSERT_TRUE(test::waitUntil([&] { return firstAnswer.has_value(); }));
    EXPECT_EQ(*firstAnswer, withDays(2));
    EXPECT_EQ(await(service->deliverySettings()), withDays(2));
    // Three callers asked, one of them in the middle of the read, and the store still saw a single
    // read.
    EXPECT_EQ(store->reads, 1);
}

TEST_F(ServiceTest, AFailedSaveLogsOnlyTheFailuresTypeAndKeepsTheSettings)
{
    store->failPersists = true;
    // Must exist before the save, since it has to be in place when the line is written.
    test::LoggedMessages log;
    const DeliverySettings secret = DeliverySettings().copyWith({.preferredNotary = QStringLiteral("Maître Secret")});
    // The failure still reaches the caller as well as the log.
    EXPECT_THROW(await(service->saveDeliverySettings(secret)), FormatException);
    const QStringList lines = log.startingWith(QStringLiteral("[delivery-settings]"));
    ASSERT_EQ(lines.size(), 1);
    // The exception's text is longer than its type name and quotes the notary, so a line ending
    // right after the type shows that the text was left out.
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(": FormatException"))) << lines.first().toStdString();
    EXPECT_FALSE(lines.first().contains(QStringLiteral("Secret")));
    // A failed save does not roll back: the service goes on answering the new settings although
    // the store refused them.
    EXPECT_EQ(await(service->deliverySettings()), secret);
}

namespace {

// The scope's service against the real core, with an owner's session opened
// and closed by hand.
struct ScopeTest : ::testing::Test {
    // `owner` is declared after `t`, so the scope is complete before the owner is made.
    ScopeTest() : owner(test::makeOwner(*test::realCore())) {}

    BeneficiariesScope& beneficiaries() { return t.scope->feature<BeneficiariesScope>(); }
    VaultSessionController& session() { return t.scope->feature<SessionScope>().session(); }
    void unlock() { session().unlock(owner.userId, QStringLiteral("token"), owner.keys); }
    // Fetches the service on each call rather than keeping it, so the answer comes from the
    // session of that moment.
    DeliverySettings current() { return await(beneficiaries().inheritanceService()->deliverySettings()); }

    TestScope t{{}, [](AppScopeOptions& o) { o.coreLib = test::realCore(); }};
    test::TestOwner owner;
};

} // namespace

TEST_F(ScopeTest, EachSessionHasItsOwnServiceWhichReadsTheStoreAgain)
{
    unlock();
    // Holding this pointer keeps the first service alive, so the comparison after sign-out cannot
    // be fooled by a new service placed at the same address.
    const std::shared_ptr<InheritanceService> first = beneficiaries().inheritanceService();
    await(first->saveDeliverySettings(withDays(6)));
    EXPECT_TRUE(t.scope->registry().get<PreferenceStore>().contains(DeliverySettingsKeys::stored));

    // Locked, the sealed value reads as the defaults; a save changes memory only.
    session().signOut();
    EXPECT_NE(beneficiaries().inheritanceService(), first);
    EXPECT_EQ(current(), DeliverySettings());
    // The stored text is kept to show that the save made while locked leaves it exactly as it was.
    const QString sealed = *t.scope->registry().get<PreferenceStore>().getString(DeliverySettingsKeys::stored);
    await(beneficiaries().inheritanceService()->saveDeliverySettings(withDays(1)));
    EXPECT_EQ(t.scope->registry().get<PreferenceStore>().getString(DeliverySettingsKeys::stored), sealed);

    unlock();
    // Six days can only come from the store: the locked service held 1, and a service without a
    // readable value would give the defaults.
    EXPECT_EQ(current(), withDays(6));

    // A plain value reads as itself while locked.
    session().signOut();
    // Written straight to the preferences, past the service. It is seen because the service of
    // this locked session has not read yet; after a first read it would answer from memory.
    await(t.scope->registry().get<PreferenceStore>().setString(DeliverySettingsKeys::stored,
                                                                encodeDeliverySettings(withDays(8))));
    EXPECT_EQ(current(), withDays(8));
}

TEST_F(ScopeTest, TheLiveSettingsFollowSavesAndNewSessions)
{
    unlock();
    // The same query object is watched across both saves, the sign-out and the second unlock, so
    // it has to follow the change of service by itself.
    LiveQuery<DeliverySettings>& live = beneficiaries().deliverySettings();
    ASSERT_TRUE(test::waitUntil([&] { return live.value().hasValue(); }));
    EXPECT_EQ(live.value().value(), DeliverySettings());

    await(beneficiaries().inheritanceService()->saveDeliverySettings(withDays(3)));
    // `hasValue` comes first because the query may be between values while it reloads, and `value`
    // is only asked for once there is one.
    ASSERT_TRUE(test::waitUntil([&] { return live.value().hasValue() && live.value().value() == withDays(3); }));
    // A second save shows that the query still listens after its first update.
    await(beneficiaries().inheritanceService()->saveDeliverySettings(withDays(5)));
    ASSERT_TRUE(test::waitUntil([&] { return live.value().hasValue() && live.value().value() == withDays(5); }));

    session().signOut();
    ASSERT_TRUE(test::waitUntil([&] { return live.value().hasValue() && live.value().value() == DeliverySettings(); }));
    unlock();
    ASSERT_TRUE(test::waitUntil([&] { return live.value().hasValue() && live.value().value() == withDays(5); }));
}

namespace {
// Adds nothing to its base; it gives the test below a suite name of its own.
class SignedInSettings : public test::ServicesScopeTest {};
} // namespace

TEST_F(SignedInSettings, SettingsSavedInASignedInSessionReadBackAfterSigningInAgain)
{
    start();
    const RegisteredOwner owner = signInNewOwner(QStringLiteral("Ada"), freshAddress(QStringLiteral("settings")));
    BeneficiariesScope& beneficiaries = app().feature<BeneficiariesScope>();
    await(beneficiaries.inheritanceService()->saveDeliverySettings(withDays(12)));

    app().feature<SessionScope>().session().signOut();
    // The defaults here show that the 12 days did not linger in memory, so the last check has to
    // get them from the store.
    EXPECT_EQ(await(beneficiaries.inheritanceService()->deliverySettings()), DeliverySettings());
    // Stops the test on failure, because without a session the next read would answer the defaults
    // and hide the real cause.
    ASSERT_TRUE(await(app().feature<AuthScope>().signInController().signIn(owner.passphrase)));
    EXPECT_EQ(await(beneficiaries.inheritanceService()->deliverySettings()), withDays(12));
}
