// The notification feed of a signed-in owner against the local services and
// the real core: what reaches the feed and the shell's badge, and the one
// stream each session state keeps open.
#include "app/shell/shell_scope.h"
#include "features/auth/auth_scope.h"
#include "features/auth/sign_in_controller.h"
#include "features/notifications/data/notifications_controller.h"
#include "features/notifications/notifications_scope.h"
#include "session/session_scope.h"
#include "support/signed_in_page.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace tav;
using tav::test::await;
using tav::test::waitUntil;

namespace {

// Takes a signed-in app through locks, unlocks, a sign-out and a change of owner, and compares the
// feed, the badge and the services' stream counts after each step. Notifications are added at the
// services through control and come back by the open stream or by the next list. A test therefore
// waits for following() before it adds what the stream should bring. The first read of the unread
// count makes the feed, so the tests begin with it, and owner keeps the first user's id when the
// session changes.
class NotificationsFeedLiveTest : public test::SignedInPageTest {
protected:
    void SetUp() override
    {
        SignedInPageTest::SetUp();
        owner = userOfSession();
    }
    // Dereferences the unlocked session, so it may be called only while one is open.
    QString userOfSession() { return app().feature<SessionScope>().session().unlocked()->userId; }
    ShellState& shell() { return app().feature<ShellScope>().state(); }
    NotificationsController& feed() { return app().feature<NotificationsScope>().feed(); }
    // Counts stream requests, closed ones included: it never falls, while openNotificationStreams
    // drops when a connection closes. The two together tell a reopened stream from one that
    // stayed.
    qint64 streamsOpened(const QString& user) const
    {
        return control->count(QStringLiteral("GET"), QStringLiteral("/notifications/api/v1/notifications/stream/") + user);
    }
    qint64 add(const QString& user, const char* type)
    {
        return control->addNotification(user, {{QStringLiteral("type"), QString::fromLatin1(type)}})
            .value(QStringLiteral("id"))
            .toInteger();
    }
    QList<std::int64_t> ids()
    {
        // Empty both for a feed with no items and for one without a value, so an empty result
        // alone does not prove that the list came.
        QList<std::int64_t> out;
        if (feed().value().hasValue())
            for (const NotificationItem& item : feed().value().value().items)
                out.append(item->id);
        return out;
    }
    bool signIn(const QString& passphrase = QStringLiteral("correct horse 42"))
    {
        return await(app().feature<AuthScope>().signInController().signIn(passphrase));
    }
    // The feed has listed and its one stream is open at the services.
    ::testing::AssertionResult following(const QString& user)
    {
        // Exactly one, so a second stream left open by an earlier state keeps this waiting until
        // it closes, and fails it if it never does.
        if (!waitUntil([&] { return !feed().value().isLoading() && control->openNotificationStreams(user) == 1; }))
            return ::testing::AssertionFailure() << "open streams: " << control->openNotificationStreams(user);
        return ::testing::AssertionSuccess();
    }

    QString owner;
};

} // namespace

TEST_F(NotificationsFeedLiveTest, AnAddedNotificationReachesTheFeedAndTheBadge)
{
    EXPECT_EQ(shell().unreadNotifications(), 0); // the first read makes the feed
    ASSERT_TRUE(following(owner));
    EXPECT_EQ(streamsOpened(owner), 1);
    // Made after the feed has settled, so signals from the first load are not in the count.
    QSignalSpy told(&shell(), &ShellState::unreadChanged);
    const qint64 id = control->addNotification(owner, {{QStringLiteral("type"), QStringLiteral("DEATH_REPORTED")},
                                                       {QStringLiteral("important"), true}})
                          .value(QStringLiteral("id"))
                          .toInteger();
    // Nothing lists again here: the notification has to come by the stream that following() saw
    // open.
    EXPECT_TRUE(waitUntil([&] { return shell().unreadNotifications() == 1; }));
    EXPECT_GE(told.count(), 1);
    ASSERT_EQ(ids(), QList<std::int64_t>{id});
    EXPECT_EQ(feed().value().value().items.first()->type, LiveNotificationKind::deathReported);
    EXPECT_TRUE(feed().value().value().items.first()->important);
}

TEST_F(NotificationsFeedLiveTest, EachSessionStateKeepsAtMostOneStream)
{
    // Read for its effect only: it makes the feed.
    shell().unreadNotifications();
    ASSERT_TRUE(following(owner));
    add(owner, "INHERITANCE_RECEIVED");
    ASSERT_TRUE(waitUntil([&] { return shell().unreadNotifications() == 1; }));

    // Locked on expiry: no badge, and the stream is closed.
    app().feature<SessionScope>().session().lock();
    // Read without waiting: the badge has to be 0 as soon as lock() returns, while the connection
    // may take longer to close.
    EXPECT_EQ(shell().unreadNotifications(), 0);
    EXPECT_TRUE(waitUntil([&] { return control->openNotificationStreams(owner) == 0; }));

    // Unlocked again: exactly one stream, and what is stored listed.
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(following(owner));
    // The one added before the lock is still unread at the services and comes back with the list.
    EXPECT_EQ(shell().unreadNotifications(), 1);
    EXPECT_EQ(streamsOpened(owner), 2);

    // An unlock over the open session: still one.
    ASSERT_TRUE(signIn());
    // The old stream is still open right after signIn, and following() could pass on it. Waiting
    // for the third request first makes sure that the new one is meant.
    EXPECT_TRUE(waitUntil([&] { return streamsOpened(owner) == 3; }));
    ASSERT_TRUE(following(owner));

    // Signed out: no badge, no stream, and the revoked token opens none.
    app().feature<AuthScope>().signOut();
    EXPECT_EQ(shell().unreadNotifications(), 0);
    EXPECT_TRUE(waitUntil([&] { return control->openNotificationStreams(owner) == 0; }));
    // Runs what the sign-out left queued, so that a stream request started by it would show in the
    // count below.
    test::drainEvents();
    EXPECT_EQ(streamsOpened(owner), 3);

    // Added while locked: listed at the next unlock.
    const qint64 late = add(owner, "LAWYER_APPROVED");
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(following(owner));
    // One from before the lock and one added while signed out make 2, and the later one stands at
    // index 0.
    EXPECT_EQ(shell().unreadNotifications(), 2);
    EXPECT_EQ(ids().value(0), late);
}

TEST_F(NotificationsFeedLiveTest, AnotherOwnerSeesOnlyTheirOwn)
{
    shell().unreadNotifications();
    ASSERT_TRUE(following(owner));
    add(owner, "DEATH_APPROVED");
    ASSERT_TRUE(waitUntil([&] { return shell().unreadNotifications() == 1; }));

    signInNewOwner(QStringLiteral("Nora"), freshAddress(QStringLiteral("notifications-other")));
    const QString other = userOfSession();
    ASSERT_NE(other, owner);
    ASSERT_TRUE(following(other));
    EXPECT_TRUE(waitUntil([&] { return control->openNotificationStreams(owner) == 0; }));
    EXPECT_EQ(shell().unreadNotifications(), 0);
    // The count skips read and archived items, so the empty list is checked as well as the 0.
    EXPECT_EQ(ids(), QList<std::int64_t>{});
    const qint64 theirs = add(other, "LAWYER_REJECTED");
    add(owner, "DEATH_REJECTED");
    EXPECT_TRUE(waitUntil([&] { return shell().unreadNotifications() == 1; }));
    // A count of 1 may be read before an event for the first owner could arrive; draining gives
    // such an event its chance before the ids are compared.
    test::drainEvents();
    EXPECT_EQ(ids(), QList<std::int64_t>{theirs});
    for (const NotificationItem& item : feed().value().value().items)
        EXPECT_EQ(item->userId, other);
}
