// The notification feed over a stand-in service and a manual clock: what it
// shows after the list and the stream's events, its unread count, the read
// marks it sends, and what each build leaves to the next.
#include "features/notifications/data/notifications_controller.h"
#include "session/owner_key_material.h"
#include "session/vault_session.h"
#include "stand_in_notifications.h"
#include "support/manual_clock.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace tav;
using namespace tav::test;

namespace {

// Runs NotificationsController over a session, a clock and a service that the test steers by hand.
// A test sets what the service lists and usually unlocks, then start() makes the controller and
// drains the event loop, so an ungated list has been answered when it returns. Events go in
// through push() and read marks through run() or runAndForget(). Results are read from the items,
// the unread count and the service's request log, whose order counts. Gates and held updates stop
// an answer halfway, so that the state in between can be checked.
const QString kUser = QStringLiteral("00ff");

// The order of the members matters: session is built from clock, and feed comes after the clock,
// session and service it works with, so it is destroyed before them. The transport lambda captures
// this, so a Feed must stay where it was made.
struct Feed {
    ManualClock clock{1'700'000'000'000};
    VaultSessionController session{clock};
    std::shared_ptr<StandInNotificationsTransport> service = std::make_shared<StandInNotificationsTransport>();
    std::unique_ptr<NotificationsController> feed;
    int transportAsked = 0; // the feed of a locked vault makes no client

    void unlock(const QString& user = kUser)
    {
        // May be called again over an open session, which makes the feed build anew even for the
        // same user.
        session.unlock(user, QStringLiteral("a.b.c"), std::make_shared<OwnerKeyMaterial>());
    }
    void start()
    {
        feed = std::make_unique<NotificationsController>(
            session,
            [this] {
                // Counts how often the controller asks for a transport, not how many requests it
                // sends; the locked test needs this to stay 0.
                ++transportAsked;
                return service;
            },
            clock);
        // List and stream are coroutines, so their results show only after the event loop has run.
        drainEvents();
    }
    QList<std::int64_t> ids() const
    {
        QList<std::int64_t> out;
        if (feed->value().hasValue())
            for (const NotificationItem& item : feed->value().value().items)
                out.append(item->id);
        return out;
    }
    // The pointer is into the feed's present items and is meant to be used at once, since a later
    // event or mark may replace the item. The feed must have a value; null means that the id is
    // not listed.
    const LiveNotification* item(std::int64_t id) const
    {
        for (const NotificationItem& item : feed->value().value().items)
            if (item->id == id)
                return item.get();
        return nullptr;
    }
    void push(LiveNotification n, int channel = -1)
    {
        // A negative channel counts from the end: with two streams opened, -1 gives index 2 - 1 =
        // 1, the newest. At least one stream must have been opened.
        service->channels.at(channel < 0 ? service->channels.size() + channel : channel)->push(std::move(n));
        drainEvents();
    }
    void run(QCoro::Task<void> task)
    {
        // Marks answer at once unless held; what they leave queued runs here.
        runAndForget(std::move(task));
        drainEvents();
    }
    // Takes the task by value, so it lives in this coroutine's frame until it is done. Exceptions
    // end here, and a refused mark is seen only through the items and the requests.
    static QCoro::Task<void> ignore(QCoro::Task<void> task)
    {
        try {
            co_await std::move(task);
        } catch (...) {
        }
    }
    // The returned task is dropped on purpose. A QCoro task starts at once and runs on without its
    // handle, so a held mark can wait while the test goes on.
    void runAndForget(QCoro::Task<void> task) { ignore(std::move(task)); }
};

QStringList sent(std::initializer_list<const char*> requests)
{
    QStringList out;
    // The capital U becomes the user id: "update U 1" gives "update 00ff 1". The match is
    // case-sensitive, so the u of "update" stays.
    for (const char* r : requests)
        out.append(QString::fromUtf8(r).replace(QStringLiteral("U"), kUser));
    return out;
}

void throwStatus() { throw NotificationsTransportException(QStringLiteral("update failed: HTTP 500")); }

} // namespace

// From the service's list and the stream's events to the items, the count and
// the requests sent.
TEST(NotificationsFeed, SequencesGiveTheirItemsCountAndRequests)
{
    const auto decodeError = [] { return NotificationDecodeError(NotificationDecodeError::Kind::type, QStringLiteral("x")); };
    const struct {
        const char* name;
        QList<LiveNotification> listed;
        // Runs once the first list is in; an empty function means that the list alone is the case.
        std::function<void(Feed&)> steps;
        QList<std::int64_t> ids;
        int count;
        // The whole log in order, so a request too many fails the case as surely as one missing.
        QStringList requests;
    } cases[] = {
        {"the list in reverse order", {notification(1), notification(2), notification(3)}, {}, {3, 2, 1}, 3,
         sent({"list U", "stream U"})},
        {"the list is not sorted", {notification(5), notification(9), notification(7)}, {}, {7, 9, 5}, 3,
         sent({"list U", "stream U"})},
        {"the first event sorts the whole feed",
         {notification(5), notification(9), notification(7)},
         [](Feed& f) { f.push(notification(6)); },
         {9, 7, 6, 5},
         4,
         sent({"list U", "stream U"})},
        {"an event with a known id replaces that item",
         {notification(1), notification(2), notification(3)},
         [](Feed& f) {
             // The flags are read, archived and important. The item that replaces id 2 is read, so
             // the count goes from 3 to 2 while the ids stay the same.
             f.push(notification(2, true, false, true));
             EXPECT_TRUE(f.item(2)->readAtMs);
             EXPECT_TRUE(f.item(2)->important);
         },
         {3, 2, 1},
         2,
         sent({"list U", "stream U"})},
        {"a new lowest id goes last, after the feed was sorted",
         {notification(5), notification(9), notification(7)},
         [](Feed& f) {
             // This event sorts 5, 9, 7 and 8 into 9, 8, 7, 5. Then 1 goes last, and 7 is replaced
             // in its place by a read one: five items, four of them unread.
             f.push(notification(8));
             f.push(notification(1));
             f.push(notification(7, true));
         },
         {9, 8, 7, 5, 1},
         4,
         sent({"list U", "stream U"})},
        {"read and archived items are not counted",
         {notification(1, true), notification(2, false, true), notification(3), notification(4, true, true)},
         {},
         {4, 3, 2, 1},
         1,
         sent({"list U", "stream U"})},
        {"error events of the stream are skipped",
         {notification(1)},
         [decodeError](Feed& f) {
             // push() of Feed takes only notifications, so the error goes straight into the
             // channel. The next push drains both, and 4 arriving shows that the stream was still
             // read.
             f.service->channels.last()->push(decodeError());
             f.push(notification(4));
         },
         {4, 1},
         2,
         sent({"list U", "stream U"})},
        {"a read mark is set here, then sent",
         {notification(1), notification(2)},
         [](Feed& f) {
             f.run(f.feed->markRead(1));
             // The mark takes its time from the manual clock, which has not moved, so the exact
             // figure can be compared.
             EXPECT_EQ(f.item(1)->readAtMs, std::optional<std::int64_t>(1'700'000'000'000));
         },
         {2, 1},
         1,
         sent({"list U", "stream U", "update U 1"})},
        {"a refused read mark is kept",
         {notification(1), notification(2)},
         [](Feed& f) {
             // Each update throws from here on. Both items stay read, which brings the count to 0,
             // and the second mark is still sent after the first was refused.
             f.service->updateFailure = throwStatus;
             f.run(f.feed->markRead(2));
             f.run(f.feed->markRead(1));
         },
         {2, 1},
         0,
         sent({"list U", "stream U", "update U 2", "update U 1"})},
        {"marking all marks the archived unread item too, and not the read one",
         {notification(1), notification(2, false, true), notification(3, true), notification(4)},
         [](Feed& f) { f.run(f.feed->markAllRead()); },
         {4, 3, 2, 1},
         0,
         sent({"list U", "stream U", "update U 4", "update U 2", "update U 1"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Feed for each case, so neither items nor requests carry over.
        Feed f;
        f.service->listed = c.listed;
        f.unlock();
        f.start();
        // The steps and the checks below read the items, so without a value there is nothing to go
        // on with.
        ASSERT_TRUE(f.feed->value().hasValue());
        if (c.steps)
            c.steps(f);
        EXPECT_EQ(f.ids(), c.ids);
        EXPECT_EQ(f.feed->unreadCount(), c.count);
        EXPECT_EQ(f.service->requests, c.requests);
    }
}

// The list's failures: the exception group gives the unavailable state; an
// answer of the wrong shape gives the error, with no stream opened.
TEST(NotificationsFeed, AFailedListIsUnavailableAndOneOfTheWrongShapeAnError)
{
    Feed f;
    f.service->listed = {notification(1)};
    f.service->listFailure = [] { throw NotificationsTransportException(QStringLiteral("list failed: HTTP 500")); };
    f.unlock();
    f.start();
    ASSERT_TRUE(f.feed->value().hasValue());
    // A failed transport becomes a value with the unavailable flag set and not an error; the
    // second half shows the other way.
    EXPECT_TRUE(f.feed->value().value().unavailable);
    EXPECT_FALSE(f.feed->value().hasError());

    f.service->listFailure = [] { throw NotificationDecodeError(NotificationDecodeError::Kind::type, QStringLiteral("list")); };
    // The session has not changed, so the feed is asked to build again by hand.
    f.feed->rebuild();
    drainEvents();
    EXPECT_TRUE(f.feed->value().hasError());
    EXPECT_FALSE(f.feed->value().isLoading());
    EXPECT_EQ(f.feed->value().errorText(), QStringLiteral("TypeError: list"));
    // The error state counts as 0.
    EXPECT_EQ(f.feed->unreadCount(), 0);
    // Neither list got as far as opening a stream.
    EXPECT_EQ(f.service->requests, sent({"list U", "list U"}));
}

// Locked: the unavailable state, nothing sent, and the marks change nothing;
// events into it change nothing either.
TEST(NotificationsFeed, LockedIsUnavailableAndSendsNothing)
{
    Feed f;
    f.service->listed = {notification(1)};
    f.start();
    ASSERT_TRUE(f.feed->value().hasValue());
    EXPECT_TRUE(f.feed->value().value().unavailable);
    EXPECT_EQ(f.feed->unreadCount(), 0);
    // The marks have to return by themselves while locked; no transport is asked for, so nothing
    // could answer them.
    f.run(f.feed->markRead(1));
    f.run(f.feed->markAllRead());
    EXPECT_EQ(f.ids(), QList<std::int64_t>{});
    EXPECT_EQ(f.service->requests, QStringList{});
    EXPECT_EQ(f.transportAsked, 0);

    // Unlocked, then locked with its stream still delivering.
    f.unlock();
    drainEvents();
    // No second start() is needed: the controller follows the session and builds again on the
    // unlock.
    EXPECT_EQ(f.ids(), QList<std::int64_t>{1});
    // Held here so that it can still be pushed to after the lock has dropped the stream.
    auto channel = f.service->channels.last();
    f.session.lock();
    drainEvents();
    EXPECT_FALSE(channel->open);
    channel->open = true; // a late event of the dropped stream
    channel->push(notification(2));
    drainEvents();
    EXPECT_TRUE(f.feed->value().value().unavailable);
    EXPECT_EQ(f.feed->unreadCount(), 0);
    // Id 1 was listed before the lock, yet its mark is neither applied nor sent.
    f.run(f.feed->markRead(1));
    EXPECT_EQ(f.service->requests, sent({"list U", "stream U"}));
}

// Three unread items, one archived: three requests, each sent once the one
// before has answered, while the count goes 2, 1, 0 at the local marks.
TEST(NotificationsFeed, MarkAllSendsOneRequestAfterAnother)
{
    Feed f;
    f.service->listed = {notification(1), notification(2, false, true), notification(3)};
    f.unlock();
    f.start();
    ASSERT_EQ(f.feed->unreadCount(), 2);
    QList<int> counts;
    // Takes down the count at each signal, so a signal without a change would add a repeated
    // figure and fail the comparison at the end.
    QObject::connect(f.feed.get(), &NotificationsController::unreadCountChanged, [&] { counts.append(f.feed->unreadCount()); });
    f.service->holdUpdates = true;
    f.runAndForget(f.feed->markAllRead());
    drainEvents();
    // mid(2) leaves out the list and stream requests. Only the newest item's mark has gone out,
    // and the rest wait for its answer.
    EXPECT_EQ(f.service->requests.mid(2), sent({"update U 3"}));
    EXPECT_EQ(f.feed->unreadCount(), 1);
    f.service->releaseUpdate();
    drainEvents();
    EXPECT_EQ(f.service->requests.mid(2), sent({"update U 3", "update U 2"}));
    EXPECT_EQ(f.feed->unreadCount(), 1); // the archived one was not counted
    f.service->releaseUpdate();
    drainEvents();
    EXPECT_EQ(f.service->requests.mid(2), sent({"update U 3", "update U 2", "update U 1"}));
    EXPECT_EQ(f.feed->unreadCount(), 0);
    // Answers the last request, so that markAllRead can finish before the end of the test.
    f.service->releaseUpdate();
    drainEvents();
    // The mark on 3 gives 1, the mark on the archived 2 changes no count and sends no signal, and
    // the mark on 1 gives 0.
    EXPECT_EQ(counts, (QList<int>{1, 0}));
    EXPECT_EQ(f.service->requests.size(), 5);
}

// A rebuild: the count stays the previous figure while the list is on its
// way; the old stream's events and a read mark answered late change nothing.
TEST(NotificationsFeed, ARebuildKeepsTheCountAndIgnoresWhatTheOldBuildStarted)
{
    Feed f;
    f.service->listed = {notification(1), notification(2)};
    f.unlock();
    f.start();
    ASSERT_EQ(f.feed->unreadCount(), 2);
    const auto oldChannel = f.service->channels.last();
    // The mark on id 1 is set here at once, but its answer stays out until after the rebuild.
    f.service->holdUpdates = true;
    f.runAndForget(f.feed->markRead(1));
    drainEvents();
    ASSERT_EQ(f.feed->unreadCount(), 1);

    ChangeStream gate;
    // The next list waits until the gate ends, which holds the feed in its loading state for the
    // checks below.
    f.service->listGate = &gate;
    f.service->listed = {notification(1), notification(2), notification(3)};
    f.unlock(); // an unlock over the open session
    drainEvents();
    EXPECT_TRUE(f.feed->value().isLoading());
    // The old build's figure after its local mark, neither the 2 first listed nor the 3 to come.
    EXPECT_EQ(f.feed->unreadCount(), 1);
    // The old stream is closed before the new list has answered, so the two builds never listen
    // together.
    EXPECT_FALSE(oldChannel->open);
    gate.end();
    drainEvents();
    EXPECT_FALSE(f.feed->value().isLoading());
    EXPECT_EQ(f.ids(), (QList<std::int64_t>{3, 2, 1}));
    // The service still lists id 1 as unread, and the new list replaces the local mark: three
    // items, all counted.
    EXPECT_EQ(f.feed->unreadCount(), 3);
    EXPECT_EQ(f.service->openStreams(), 1);

    f.service->releaseUpdate(); // the old build's mark answers
    // Opened by hand to deliver an event that the rebuild should have cut off; id 9 must not
    // appear.
    oldChannel->open = true;
    oldChannel->push(notification(9));
    drainEvents();
    EXPECT_EQ(f.ids(), (QList<std::int64_t>{3, 2, 1}));
    EXPECT_EQ(f.feed->unreadCount(), 3);
    // The late answer belongs to the old build and must not set its mark on the new item.
    EXPECT_FALSE(f.item(1)->readAtMs);
    EXPECT_EQ(f.service->requests, sent({"list U", "stream U", "update U 1", "list U", "stream U"}));
}

// Before the first build completes the count is 0.
TEST(NotificationsFeed, TheCountIsZeroUntilTheFirstListComes)
{
    Feed f;
    ChangeStream gate;
    f.service->listGate = &gate;
    f.service->listed = {notification(1)};
    f.unlock();
    f.start();
    // start() has drained the loop, but the list still waits at the gate.
    EXPECT_TRUE(f.feed->value().isLoading());
    EXPECT_FALSE(f.feed->value().hasValue());
    // There is no earlier build to take a figure from, unlike during a rebuild.
    EXPECT_EQ(f.feed->unreadCount(), 0);
    gate.end();
    drainEvents();
    EXPECT_EQ(f.feed->unreadCount(), 1);
}
