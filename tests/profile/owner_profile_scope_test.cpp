// The merged owner profile of the onboarding scope over a vault in memory, a
// stand-in sign-up profile store and the scope's manual clock: the
// personal-profile lookup (which entry, how often, one at a time), its
// retries after a failure, the sign-up profile that neither holds back nor
// fails the merge, and the locked vault.
#include "features/account/account_scope.h"
#include "features/onboarding/onboarding_scope.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "support/memory_vault_repository.h"
#include "support/test_scope.h"
#include "support/wait_until.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/vault_scope.h"

#include <QCoroSignal>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace tav;
using tav::test::await;
using tav::test::drainEvents;
using tav::test::waitUntil;

namespace {

const QString kPersonal = SectionIds::personalIdentification;
const QString kProfileSchema = QStringLiteral("edit-personal-profile");

// A vault in memory whose personal-identification listings the test counts,
// holds until released, or fails.
class HeldRepository final : public VaultRepository {
public:
    explicit HeldRepository(std::shared_ptr<MemoryVaultRepository> inner) : m_inner(std::move(inner)) {}

    int lookups = 0;    // listings of the personal-identification section asked
    int running = 0;    // of those, not yet answered
    int mostAtOnce = 0;
    int failNext = 0;   // listings still to fail
    bool hold = false;  // listings wait for release.send()
    ChangeStream release;

    // A change of the vault, as a write of an entry of another section.
    void touch() { m_changes.send(); }

    QCoro::Task<SectionListing> entriesForSection(QString sectionId) override
    {
        if (sectionId != kPersonal)
            co_return co_await m_inner->entriesForSection(sectionId);
        ++lookups;
        ++running;
        mostAtOnce = std::max(mostAtOnce, running);
        if (hold)
            co_await qCoro(&release, &ChangeStream::event);
        if (failNext > 0) {
            --failNext;
            --running;
            throw VaultStateError(QStringLiteral("the listing failed"));
        }
        SectionListing listing = co_await m_inner->entriesForSection(sectionId);
        --running;
        co_return listing;
    }
    QCoro::Task<std::optional<VaultEntry>> entryById(QString id) override { return m_inner->entryById(id); }
    QCoro::Task<VaultEntry> create(NewVaultEntry entry) override
    {
        VaultEntry made = co_await m_inner->create(std::move(entry));
        m_changes.send();
        co_return made;
    }
    QCoro::Task<VaultEntry> update(QString id, QList<AttachmentRef> a, EntryData d, QString t) override
    {
        VaultEntry made = co_await m_inner->update(id, a, d, t);
        m_changes.send();
        co_return made;
    }
    QCoro::Task<void> remove(QString id) override
    {
        co_await m_inner->remove(id);
        m_changes.send();
    }
    QCoro::Task<QHash<QString, int>> sectionCounts() override { return m_inner->sectionCounts(); }
    QCoro::Task<QList<VaultEntry>> recentActivity() override { return m_inner->recentActivity(); }
    // Stays usable after a lock: the next unlock is given it again.
    void dispose() override {}

private:
    std::shared_ptr<MemoryVaultRepository> m_inner;
};

// What the stand-in sign-up store reads: the profile, after release.send()
// while held, or a failure.
struct SignupScript {
    SignupProfile profile;
    bool hold = false;
    bool fail = false;
    ChangeStream release;
};

class ScriptedSignupStore final : public SignupProfileStore {
public:
    explicit ScriptedSignupStore(SignupScript& script) : m_script(script) {}
    QCoro::Task<SignupProfile> read() override
    {
        if (m_script.hold)
            co_await qCoro(&m_script.release, &ChangeStream::event);
        if (m_script.fail)
            throw std::runtime_error("the sealed profile is damaged");
        co_return m_script.profile;
    }

private:
    SignupScript& m_script;
};

VaultEntry entry(const QString& id, const QString& section, const QString& schema, EntryData data, int day)
{
    VaultEntry e;
    e.id = id;
    e.sectionId = section;
    e.schemaSlug = schema;
    e.title = id;
    e.data = std::move(data);
    e.createdAt = e.updatedAt = LocalDateTime::of(2026, 3, day, 12);
    return e;
}

EntryData named(const char* legalFullName)
{
    return EntryData{{QStringLiteral("legalFullName"), QString::fromUtf8(legalFullName)}};
}

class OwnerProfileScope : public ::testing::Test {
protected:
    void build(QList<VaultEntry> entries = {})
    {
        vault = std::make_shared<HeldRepository>(std::make_shared<MemoryVaultRepository>(std::move(entries), t.clock));
        vaultSeam.make = [this](const VaultSessionUnlocked&) { return vault; };
        signupSeam.make = [this](const VaultSessionState&) { return std::make_shared<ScriptedSignupStore>(signup); };
        t.scope->registry().provide<VaultRepositorySeam>([this]() -> VaultRepositorySeam& { return vaultSeam; });
        t.scope->registry().provide<SignupProfileStoreSeam>([this]() -> SignupProfileStoreSeam& { return signupSeam; });
        spy = std::make_unique<QSignalSpy>(&onboarding(), &OnboardingScope::profileInfoChanged);
        onboarding().profileInfo(); // the merge follows its sources from here on
    }
    void unlock()
    {
        t.scope->feature<SessionScope>().session().unlock(QStringLiteral("00ff"), QStringLiteral("a.b.c"),
                                                         std::make_shared<OwnerKeyMaterial>());
    }
    void lock() { t.scope->feature<SessionScope>().session().signOut(); }
    void signupArrivesLate(bool fails);

    OnboardingScope& onboarding() { return t.scope->feature<OnboardingScope>(); }
    const AsyncValue<std::optional<ProfileInfo>>& merged() { return onboarding().profileInfo(); }
    const LiveQuery<std::optional<EntryData>>& lookup() { return *onboarding().personalProfileEntry(); }
    // The merged full name once the profile is ready; "<none>" without one.
    QString fullName()
    {
        const auto& value = merged();
        if (value.isLoading() || value.hasError() || !value.hasValue() || !value.value())
            return QStringLiteral("<none>");
        return value.value()->fullName;
    }
    bool settled()
    {
        return waitUntil([this] { return !merged().isLoading() && vault->running == 0; });
    }

    std::shared_ptr<HeldRepository> vault;
    VaultRepositorySeam vaultSeam;
    SignupProfileStoreSeam signupSeam;
    SignupScript signup;
    std::unique_ptr<QSignalSpy> spy;
    // Last, so that the scope goes first: held reads never resume into what
    // the test has let go.
    test::TestScope t;
};

} // namespace

TEST_F(OwnerProfileScope, TheNewestPersonalProfileEntryOfItsSectionIsMerged)
{
    build({entry(QStringLiteral("older"), kPersonal, kProfileSchema, named("Ana Ruiz"), 1),
           entry(QStringLiteral("newer"), kPersonal, kProfileSchema, named("Ana Ruiz Ortega"), 2),
           entry(QStringLiteral("passport"), kPersonal, QStringLiteral("passport"), named("Wrong Passport"), 5),
           entry(QStringLiteral("elsewhere"), QStringLiteral("memories-personal-notes"), kProfileSchema,
                 named("Wrong Section"), 6)});
    unlock();
    ASSERT_TRUE(settled());
    EXPECT_EQ(fullName(), QStringLiteral("Ana Ruiz Ortega"));
    EXPECT_EQ(merged().value()->initials(), QStringLiteral("AO"));
}

TEST_F(OwnerProfileScope, EachChangeOfTheVaultIsOneMoreLookupAndNeverTwoRunAtOnce)
{
    build({entry(QStringLiteral("p"), kPersonal, kProfileSchema, named("Ana Ruiz"), 1)});
    unlock();
    ASSERT_TRUE(settled());
    EXPECT_EQ(vault->lookups, 1);

    // A write of an unrelated entry: exactly one more lookup.
    await(vault->create(NewVaultEntry{QStringLiteral("note"), QStringLiteral("memories-personal-notes"),
                                      QStringLiteral("n"), {}, {}}));
    drainEvents();
    EXPECT_EQ(vault->lookups, 2);

    // Three changes while a lookup is held: each answered after it, in turn.
    vault->hold = true;
    vault->touch();
    ASSERT_TRUE(waitUntil([&] { return vault->running == 1; }));
    vault->touch();
    vault->touch();
    vault->touch();
    drainEvents();
    EXPECT_EQ(vault->lookups, 3);
    for (int answered = 1; answered <= 3; ++answered) {
        vault->release.send();
        ASSERT_TRUE(waitUntil([&] { return vault->lookups == 3 + answered && vault->running == 1; }));
    }
    vault->release.send();
    ASSERT_TRUE(waitUntil([&] { return vault->running == 0; }));
    drainEvents();
    EXPECT_EQ(vault->lookups, 6);
    EXPECT_EQ(vault->running, 0);
    EXPECT_EQ(vault->mostAtOnce, 1);
}

TEST_F(OwnerProfileScope, AFailedLookupIsRetriedAfterTheRuleSWaitsThenGivesUp)
{
    build({entry(QStringLiteral("p"), kPersonal, kProfileSchema, named("Ana Ruiz"), 1)});
    AccountProfile account;
    account.firstName = QStringLiteral("Léa");
    await(t.scope->feature<AccountScope>().accountProfile().save(account));
    vault->failNext = 11; // the first lookup and all ten retries
    unlock();
    ASSERT_TRUE(waitUntil([&] { return vault->lookups == 1 && vault->running == 0; }));
    drainEvents();

    const int waits[] = {200, 400, 800, 1600, 3200, 6400, 6400, 6400, 6400, 6400};
    int retry = 0;
    for (const int wait : waits) {
        ++retry;
        SCOPED_TRACE(retry);
        // Pending, and the merge shows what is known: the account's name.
        EXPECT_TRUE(lookup().value().isLoading());
        EXPECT_TRUE(lookup().retrying());
        EXPECT_EQ(fullName(), QStringLiteral("Léa"));
        t.clock->advanceMs(wait - 1);
        drainEvents();
        EXPECT_EQ(vault->lookups, retry);
        t.clock->advanceMs(1);
        drainEvents();
        EXPECT_EQ(vault->lookups, retry + 1);
    }
    // Failed after the tenth retry, and not run again.
    EXPECT_TRUE(lookup().value().hasError());
    EXPECT_FALSE(lookup().retrying());
    t.clock->advanceMs(60'000);
    drainEvents();
    EXPECT_EQ(vault->lookups, 11);
    EXPECT_EQ(fullName(), QStringLiteral("Léa"));

    // The next write of the vault is not followed: the failure ended the
    // lookups until the next repository.
    vault->touch();
    drainEvents();
    EXPECT_EQ(vault->lookups, 11);
}

TEST_F(OwnerProfileScope, ARetryThatSucceedsMergesTheEntryWithOneRedraw)
{
    build({entry(QStringLiteral("p"), kPersonal, kProfileSchema, named("Ana Ruiz Ortega"), 1)});
    signup.profile = {QStringLiteral("Ana María Ruiz"), QStringLiteral("ana@example.org")};
    vault->failNext = 3; // the fourth run answers
    unlock();
    ASSERT_TRUE(waitUntil([&] { return vault->lookups == 1 && vault->running == 0 && !merged().isLoading(); }));
    ASSERT_TRUE(waitUntil([&] { return fullName() == QStringLiteral("Ana María Ruiz"); }));
    spy->clear();
    t.clock->advanceMs(200);
    drainEvents();
    t.clock->advanceMs(400);
    drainEvents();
    EXPECT_EQ(fullName(), QStringLiteral("Ana María Ruiz"));
    EXPECT_EQ(spy->count(), 0);
    t.clock->advanceMs(800);
    ASSERT_TRUE(waitUntil([&] { return vault->lookups == 4 && vault->running == 0; }));
    drainEvents();
    EXPECT_EQ(fullName(), QStringLiteral("Ana Ruiz Ortega"));
    EXPECT_EQ(spy->count(), 1);
    EXPECT_FALSE(lookup().retrying());
    EXPECT_TRUE(lookup().value().hasValue());
}

TEST_F(OwnerProfileScope, ANewSessionStartsTheRetriesOverAndNoOldTimerFiresIntoIt)
{
    build({entry(QStringLiteral("p"), kPersonal, kProfileSchema, named("Ana Ruiz"), 1)});
    vault->failNext = 100;
    unlock();
    ASSERT_TRUE(waitUntil([&] { return vault->lookups == 1 && vault->running == 0; }));
    t.clock->advanceMs(200); // the first retry, which fails: the next waits 400 ms
    drainEvents();
    ASSERT_EQ(vault->lookups, 2);
    t.clock->advanceMs(300); // 100 ms before the old session's retry

    lock();
    drainEvents();
    EXPECT_EQ(fullName(), QStringLiteral("<none>"));
    EXPECT_EQ(t.clock->activeTimers(), 0u) << "the waiting retry is cancelled";
    unlock();
    // At once: one lookup of the new session, which fails and waits 200 ms.
    ASSERT_TRUE(waitUntil([&] { return vault->lookups == 3 && vault->running == 0; }));
    drainEvents();
    t.clock->advanceMs(150); // the old retry would have run by now
    drainEvents();
    EXPECT_EQ(vault->lookups, 3);
    t.clock->advanceMs(50);
    drainEvents();
    EXPECT_EQ(vault->lookups, 4);

    // Again, and this time the new session's lookup answers.
    vault->failNext = 0;
    lock();
    unlock();
    ASSERT_TRUE(settled());
    EXPECT_EQ(fullName(), QStringLiteral("Ana Ruiz"));
    EXPECT_FALSE(lookup().retrying());
}

TEST_F(OwnerProfileScope, LockedThereIsNoProfileAndTheVaultIsNotRead)
{
    build({entry(QStringLiteral("p"), kPersonal, kProfileSchema, named("Ana Ruiz"), 1)});
    AccountProfile account;
    account.firstName = QStringLiteral("Léa");
    account.lastName = QStringLiteral("Moreau");
    await(t.scope->feature<AccountScope>().accountProfile().save(account));
    drainEvents();
    ASSERT_TRUE(merged().hasValue());
    EXPECT_EQ(merged().value(), std::nullopt);
    EXPECT_EQ(vault->lookups, 0);

    unlock();
    ASSERT_TRUE(settled());
    EXPECT_EQ(fullName(), QStringLiteral("Léa Moreau"));
    const int before = vault->lookups;
    vault->failNext = 100;
    vault->touch();
    drainEvents(); // a failed lookup, its retry waiting
    lock();
    t.clock->advanceMs(60'000);
    vault->touch();
    drainEvents();
    EXPECT_EQ(vault->lookups, before + 1);
    EXPECT_EQ(merged().value(), std::nullopt);
    EXPECT_EQ(onboarding().profileFirstName(), std::nullopt);
}

// The sign-up profile is read after the merge is ready: held, then answered
// (or failed), the merge takes the other sources meanwhile, never loading or
// failing for it.
void OwnerProfileScope::signupArrivesLate(bool fails)
{
    build();
    signup.profile = {QStringLiteral("Amira Haddad"), QStringLiteral("amira@example.org")};
    signup.hold = true;
    signup.fail = fails;
    unlock();
    AccountProfile account;
    account.firstName = QStringLiteral("Léa");
    account.phone = QStringLiteral("+33 6");
    await(t.scope->feature<AccountScope>().accountProfile().save(account));
    ASSERT_TRUE(waitUntil([&] { return !merged().isLoading() && vault->running == 0; }));
    ASSERT_TRUE(onboarding().signupProfile().isLoading());
    ASSERT_FALSE(merged().hasError());
    ASSERT_TRUE(merged().value().has_value());
    EXPECT_EQ(merged().value()->fullName, QStringLiteral("Léa"));
    EXPECT_EQ(merged().value()->email, QString());
    EXPECT_EQ(merged().value()->phone, QStringLiteral("+33 6"));

    signup.release.send();
    ASSERT_TRUE(waitUntil([&] { return !onboarding().signupProfile().isLoading(); }));
    EXPECT_EQ(onboarding().signupProfile().hasError(), fails);
    ASSERT_FALSE(merged().hasError());
    ASSERT_TRUE(merged().value().has_value());
    EXPECT_EQ(merged().value()->email, fails ? QString() : QStringLiteral("amira@example.org"));
    EXPECT_EQ(merged().value()->fullName, QStringLiteral("Léa"));
}

TEST_F(OwnerProfileScope, ASignupProfileStillLoadingIsMergedOnceItArrives) { signupArrivesLate(false); }

TEST_F(OwnerProfileScope, AFailedSignupProfileCountsAsEmpty) { signupArrivesLate(true); }
