// The live values the pages read: the re-query rule, and the vault scope
// following the session against the local services.
#include "app/app_scope.h"
#include "bindings/core_lib.h"
#include "emulator/services_fixture.h"
#include "platform/preference_store.h"
#include "platform/secure_http/http_client_factory.h"
#include "session/session_scope.h"
#include "support/test_owner.h"
#include "support/test_scope.h"
#include "support/wait_until.h"
#include "vaultdata/attachments/attachment_pipeline.h"
#include "vaultdata/export/vault_export_service.h"
#include "vaultdata/transport/assets_transport.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace tav;
using tav::test::await;
using tav::test::waitUntil;

// Each query returns its own number, so the value tells which query answered last, and the two
// counters tell whether any overlapped.
TEST(LiveQuery, OneQueryPerEventInOrderAndOneAtATime)
{
    ChangeStream changes;
    LiveQuery<int> live;
    int started = 0;
    int running = 0;
    int mostAtOnce = 0;
    live.follow(
        [&]() -> QCoro::Task<int> {
            const int mine = ++started;
            mostAtOnce = std::max(mostAtOnce, ++running);
            // Keeps the first query open while the three events arrive; without a pause it could
            // be over before them and nothing would have to wait.
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            --running;
            co_return mine;
        },
        &changes);
    EXPECT_TRUE(live.value().isLoading());
    // Three events while the first query runs: three more queries, after it.
    changes.send();
    changes.send();
    changes.send();
    // One query from follow() and one for each of the three events make 4; merging the waiting
    // events into one query would stop at 2.
    ASSERT_TRUE(waitUntil([&] { return live.value().hasValue() && live.value().value() == 4; }));
    // A fifth query would start as the fourth answers.
    test::drainEvents();
    EXPECT_EQ(started, 4);
    EXPECT_EQ(mostAtOnce, 1);
}

TEST(LiveQuery, AFailureEndsIt)
{
    ChangeStream changes;
    LiveQuery<int> live;
    int calls = 0;
    live.follow(
        [&]() -> QCoro::Task<int> {
            if (++calls == 2)
                throw std::runtime_error("offline");
            co_return calls;
        },
        &changes);
    ASSERT_TRUE(waitUntil([&] { return live.value().hasValue(); }));
    changes.send();
    ASSERT_TRUE(waitUntil([&] { return live.value().hasError(); }));
    EXPECT_EQ(live.value().errorText(), QStringLiteral("offline"));
    // Both ways to start a query are tried after the end, and the count of 2 below shows that
    // neither did.
    changes.send();
    live.requery();
    // A query would start at the event or the requery.
    test::drainEvents();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(live.ended());
}

TEST(LiveQuery, AFailureGivenEndsItWithoutAQueryUntilTheNextFollow)
{
    ChangeStream changes;
    LiveQuery<int> live;
    int calls = 0;
    // Kept by name so the same query can be followed twice; its count goes on across both, which
    // tells a new answer from the old one.
    const auto query = [&]() -> QCoro::Task<int> { co_return ++calls; };
    live.follow(query, &changes);
    ASSERT_TRUE(waitUntil([&] { return live.value().hasValue(); }));

    live.fail(QStringLiteral("locked"));
    EXPECT_TRUE(live.ended());
    EXPECT_EQ(live.value().errorText(), QStringLiteral("locked"));
    // It no longer follows the stream it had, nor runs the query it had.
    changes.send();
    live.requery();
    test::drainEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(live.value().hasError());

    // Following again clears the failure and the ended state. The value 2 comes from a new query,
    // as the earlier one answered 1.
    live.follow(query, &changes);
    ASSERT_TRUE(waitUntil([&] { return live.value().hasValue(); }));
    EXPECT_EQ(live.value().value(), 2);
    EXPECT_FALSE(live.ended());
}

TEST(LiveQuery, OneThatKeepsFollowingShowsAFailureAndLoadsAgainOnTheNextEventOrRequery)
{
    ChangeStream changes;
    LiveQuery<int> live;
    int calls = 0;
    bool failing = true;
    live.follow(
        [&]() -> QCoro::Task<int> {
            // Failed runs count too: run 1 fails, run 2 answers 2 after the event, run 3 fails,
            // and run 4 answers 4 after the requery.
            ++calls;
            if (failing)
                throw std::runtime_error("offline");
            co_return calls;
        },
        &changes, LiveQuery<int>::OnFailure::KeepFollowing);
    ASSERT_TRUE(waitUntil([&] { return live.value().hasError(); }));
    EXPECT_FALSE(live.ended());
    failing = false;
    changes.send();
    ASSERT_TRUE(waitUntil([&] { return live.value().hasValue(); }));
    EXPECT_EQ(live.value().value(), 2);

    // A failure again, then a requery without any event.
    failing = true;
    changes.send();
    ASSERT_TRUE(waitUntil([&] { return live.value().hasError(); }));
    failing = false;
    live.requery();
    ASSERT_TRUE(waitUntil([&] { return live.value().hasValue() && live.value().value() == 4; }));
    test::drainEvents();
    EXPECT_EQ(calls, 4);
}

namespace {

// Sets up a whole application scope over the local services and the real core, with an owner whose
// keys are made for each test. Members are destroyed in reverse order, so the scope goes before
// the core, the keys and the folder it was built with.
class VaultScopeTest : public test::LocalServicesTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, as the options below read env.
        LocalServicesTest::SetUp();
        core = test::openCore(QStringLiteral(TAV_REAL_CORE));
        const test::TestOwner owner = test::makeOwner(*core);
        keys = owner.keys;
        userId = owner.userId;

        AppScopeOptions options;
        options.coreLib = core;
        options.services.assetsBaseUrl = env.assetsBaseUrl;
        options.http = std::make_shared<HttpClientFactory>(env.securityContext(), Pinset());
        scope = std::make_unique<AppScope>(PreferenceStore::fromValues(dir.filePath(QStringLiteral("p.json")), {}),
                                           options);
    }

    // Looked up in the scope on each call, so neither this nor vault() may be used once a test has
    // reset the scope.
    VaultSessionController& session() { return scope->feature<SessionScope>().session(); }
    VaultScope& vault() { return scope->feature<VaultScope>(); }
    // The token and the session name the same user, so the service lists that owner's assets;
    // unlocking again after a sign-out starts a new session with the same keys.
    void unlock() { session().unlock(userId, control->token(userId), keys); }

    QTemporaryDir dir;
    std::shared_ptr<CoreLib> core;
    OwnerKeys keys;
    QString userId;
    std::unique_ptr<AppScope> scope;
};

const QString kHome = QStringLiteral("home-possessions");

} // namespace

TEST_F(VaultScopeTest, LockedUnlockedAndBackFollowingTheSession)
{
    VaultScope& v = vault();
    EXPECT_TRUE(v.locked());
    // The reference is taken while locked and used through each later session: the live value
    // stays the same object and follows whichever session is open.
    LiveQuery<SectionListing>& home = v.sectionEntries(kHome);
    ASSERT_TRUE(waitUntil([&] { return home.value().hasError(); }));
    EXPECT_EQ(home.value().errorText(), VaultLockedException().text());
    ASSERT_TRUE(waitUntil([&] { return v.healthScore().hasError(); }));

    unlock();
    EXPECT_FALSE(v.locked());
    ASSERT_TRUE(waitUntil([&] { return home.value().hasValue(); }));
    EXPECT_TRUE(home.value().value().entries.isEmpty());

    const VaultEntry made = await(v.repository()->create(NewVaultEntry{QStringLiteral("edit-home-item"), kHome,
                                                                       QStringLiteral("Sofa"), {}, {}}));
    ASSERT_TRUE(waitUntil([&] { return home.value().hasValue() && home.value().value().entries.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return v.healthScore().hasValue() && v.healthScore().value().filled == 1; }));
    // A value still loading or failed counts as an empty list here, so the wait goes on until the
    // new entry shows.
    EXPECT_TRUE(waitUntil([&] { return v.recentActivity().value().valueOrNull().value_or(QList<VaultEntry>{}).size() == 1; }));

    // The entry-by-id value keeps what it first read.
    LiveQuery<std::optional<VaultEntry>>& byId = v.entryById(made.id);
    ASSERT_TRUE(waitUntil([&] { return byId.value().hasValue(); }));
    await(v.repository()->update(made.id, {}, {}, QStringLiteral("Old sofa")));
    // The section's listing follows the same change: once it shows the new
    // title, the entry-by-id value has had its chance to follow too.
    ASSERT_TRUE(waitUntil([&] {
        return home.value().hasValue() && home.value().value().entries.size() == 1 &&
               home.value().value().entries.first().title == QStringLiteral("Old sofa");
    }));
    EXPECT_EQ(byId.value().value()->title, QStringLiteral("Sofa"));

    // Another session: the old repository is disposed, its stream ends.
    std::shared_ptr<VaultRepository> old = v.repository();
    session().signOut();
    // The test's own pointer keeps the repository alive past the sign-out, so its stream can still
    // be asked.
    EXPECT_TRUE(old->changes().isEnded());
    EXPECT_TRUE(v.locked());
    ASSERT_TRUE(waitUntil([&] { return home.value().hasError(); }));

    // A token of another user sees none of the owner's assets.
    const QString stranger = QString(64, u'a');
    // The keys stay the owner's, so the empty listing is due to the token's user and not to
    // entries that fail to open.
    session().unlock(stranger, control->token(stranger), keys);
    ASSERT_TRUE(waitUntil([&] { return home.value().hasValue(); }));
    EXPECT_TRUE(home.value().value().entries.isEmpty());

    // The owner again: the entry is there, as last saved.
    unlock();
    ASSERT_TRUE(waitUntil([&] { return home.value().hasValue() && home.value().value().entries.size() == 1; }));
    EXPECT_EQ(home.value().value().entries.first().title, QStringLiteral("Old sofa"));
}

TEST_F(VaultScopeTest, ASaveWhoseUploadFailsAfterTheDeleteLeavesThePreviousVersionStored)
{
    unlock();
    const VaultEntry made =
        await(vault().repository()->create(NewVaultEntry{QStringLiteral("edit-home-item"),
                                                         kHome,
                                                         QStringLiteral("Clock"),
                                                         {{QStringLiteral("itemName"), QStringLiteral("Clock")}},
                                                         {}}));
    // The next part sent is the new version's, after the stored one is deleted.
    control->force(test::ServicesControl::Forced(QStringLiteral("PUT"),
                                                 QStringLiteral("/assets/api/v1/assets/uploads/"), 500,
                                                 QStringLiteral("disk on fire"))
                       .byPrefix());
    // A plain try block rather than EXPECT_THROW, since the message is checked too; an update that
    // returns normally is reported by ADD_FAILURE.
    try {
        await(vault().repository()->update(made.id, {}, {{QStringLiteral("itemName"), QStringLiteral("Broken clock")}},
                                           QStringLiteral("Broken clock")));
        ADD_FAILURE() << "the save did not fail";
    } catch (const AssetsTransportException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("uploadChunk failed: HTTP 500 disk on fire"));
    }
    // One delete shows that the failure struck after the stored version was gone, so what is read
    // below had to be stored again.
    EXPECT_EQ(control->count(QStringLiteral("DELETE"), QStringLiteral("/assets/api/v1/assets/") + made.id), 1);

    // A new session reads the previous version from the services.
    session().signOut();
    // Signing out and in gives a repository with nothing cached; the old one could answer from
    // memory.
    unlock();
    EXPECT_EQ(await(vault().repository()->entryById(made.id)), std::optional<VaultEntry>(made));
    const SectionListing listing = await(vault().repository()->entriesForSection(kHome));
    ASSERT_EQ(listing.entries.size(), 1);
    EXPECT_EQ(listing.entries.first().title, QStringLiteral("Clock"));
}

TEST_F(VaultScopeTest, AReadStillRunningWhenTheScopeGoesIsRefusedAsLocked)
{
    unlock();
    await(vault().repository()->create(
        NewVaultEntry{QStringLiteral("edit-home-item"), kHome, QStringLiteral("Desk"), {}, {}}));
    // A new session's repository has to download what it lists.
    session().signOut();
    unlock();
    // A QCoro task runs at once up to its first suspension, so the read is under way before the
    // scope is reset; await only collects its outcome.
    auto running = vault().repository()->entriesForSection(kHome);
    scope.reset(); // the session goes with it; the running read keeps its repository
    EXPECT_THROW(await(std::move(running)), VaultLockedException);
}

TEST_F(VaultScopeTest, ThePipelineAndTheExportFollowTheSession)
{
    VaultScope& v = vault();
    EXPECT_EQ(v.attachmentPipeline(), nullptr);
    // The export service exists while locked too, just without a pipeline, and building an export
    // then fails with the locked error.
    ASSERT_NE(v.vaultExportService(), nullptr);
    EXPECT_FALSE(v.vaultExportService()->hasAttachmentPipeline());
    EXPECT_THROW(await(v.vaultExportService()->buildExportJson({}, std::nullopt, {})), VaultLockedException);

    unlock();
    // Held to the end, so the comparison after the next unlock is with a living object; a freed
    // one's address could be given to its successor and look equal.
    const std::shared_ptr<AttachmentPipeline> pipeline = v.attachmentPipeline();
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(pipeline->ownerId(), userId);
    EXPECT_TRUE(v.vaultExportService()->hasAttachmentPipeline());
    // The final 5 is the length of "hello" in bytes. The reference returned here is all the
    // download below needs to give the same bytes back.
    const AttachmentRef ref = await(pipeline->upload(QStringLiteral("note.txt"), QStringLiteral("text/plain"), {},
                                                     std::make_unique<MemoryByteSource>("hello", 2), 5));
    EXPECT_EQ(await(pipeline->download(ref)), QByteArray("hello"));

    const std::shared_ptr<VaultExportService> unlockedExport = v.vaultExportService();
    session().signOut();
    EXPECT_EQ(v.attachmentPipeline(), nullptr);
    // The service is replaced as well, so one fetched while unlocked is not the one the scope
    // hands out after the sign-out.
    EXPECT_NE(v.vaultExportService(), unlockedExport);
    EXPECT_FALSE(v.vaultExportService()->hasAttachmentPipeline());
    unlock();
    EXPECT_NE(v.attachmentPipeline(), pipeline);
}
