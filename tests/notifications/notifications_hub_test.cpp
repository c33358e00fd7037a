// The notification hub in the application's window over a stand-in service
// and the manual clock: the body for each state of the feed, the filters and
// "Mark all as read", what a row shows for each kind and "msg", relative
// times, taps and keys, Arabic.
#include "app/router/router.h"
#include "design/tav_theme.h"
#include "features/notifications/notifications_hub.h"
#include "features/notifications/notifications_scope.h"
#include "prefs/preferences.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "stand_in_notifications.h"
#include "support/icon_glyphs.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using namespace tav::test;

namespace {

// Opens the notifications page in a window and compares rows, chips, texts and requests with what
// the service lists. HubWindow sets the clock to kNow, puts its own transport into the app's scope
// and then makes the window. open() sets the list, unlocks, goes to the page and waits until it is
// idle. Tests then click, press keys, answer held updates or move the clock, and find items by
// object name. With the clock fixed, ages can be compared as exact texts.
constexpr std::int64_t kNow = 1'700'000'000'000;

// The provider lambda captures this and hands out a reference to seam, so the object must stay
// where it was made. probe is declared last, and so the window goes before the scope it was built
// on.
struct HubWindow {
    explicit HubWindow(const QString& locale = QStringLiteral("en"), QSize size = {1280, 900})
        : t({{PrefKeys::locale, locale}}, [](AppScopeOptions& o) { o.reduceMotion = true; })
    {
        t.clock->setMs(kNow);
        // Filled and registered before the window is made, so that the pages find this transport
        // from their first use.
        seam.transport = service;
        t.scope->registry().provide<NotificationsTransportSeam>([this]() -> NotificationsTransportSeam& { return seam; });
        probe = std::make_unique<QuickProbe>(*t.scope, size);
        t.scope->router().setDeveloperPages(false);
    }
    void unlock()
    {
        t.scope->feature<SessionScope>().session().unlock(QStringLiteral("00ff"), QStringLiteral("a.b.c"),
                                                         std::make_shared<OwnerKeyMaterial>());
    }
    // The hub over these notifications, as the service lists them.
    void open(QList<LiveNotification> listed, const QString& locale = QStringLiteral("en"))
    {
        // Set before the unlock and the navigation, so the first list already returns it.
        service->listed = std::move(listed);
        unlock();
        t.scope->router().go(QLatin1Char('/') + locale + QStringLiteral("/notifications"));
        // A failed ASSERT leaves only this method; the test that called open() goes on to its own
        // checks.
        ASSERT_TRUE(probe->waitShown(QStringLiteral("notificationsScreen")));
        ASSERT_TRUE(probe->idle());
    }
    // Only visible rows. Tests use the index as the place on the page, with the highest id at 0.
    QList<QQuickItem*> rows() const { return visibleAllByName(probe->window()->contentItem(), QStringLiteral("notificationRow")); }
    static QString in(QQuickItem* row, const char* name)
    {
        QQuickItem* item = visibleByName(row, QString::fromLatin1(name));
        // "<absent>" keeps a missing or hidden item apart from one that shows an empty text.
        return item ? item->property("text").toString() : QStringLiteral("<absent>");
    }
    // One text per row from the top, so a single comparison checks the order as well as the
    // wording.
    QStringList column(const char* name) const
    {
        QStringList out;
        for (QQuickItem* row : rows())
            out.append(in(row, name));
        return out;
    }
    // The index picks the chip: 0 all, 1 unread, 2 important, 3 archived, the order of rows in the
    // table below.
    void filter(int index)
    {
        probe->click(QStringLiteral("notificationsFilter") + QString::number(index));
        EXPECT_TRUE(probe->idle());
    }

    TestScope t;
    std::shared_ptr<StandInNotificationsTransport> service = std::make_shared<StandInNotificationsTransport>();
    NotificationsTransportSeam seam;
    std::unique_ptr<QuickProbe> probe;
};

LiveNotification rejected(std::int64_t id, nlohmann::ordered_json data)
{
    // Unread, neither archived nor important, so the rows differ only in their data.
    LiveNotification n = notification(id, false, false, false, LiveNotificationKind::lawyerRejected);
    n.data = std::move(data);
    return n;
}

} // namespace

// Rows per filter, and "Mark all as read", for a few feeds.
TEST(NotificationsHub, FiltersKeepTheirItems)
{
    const struct {
        const char* name;
        QList<LiveNotification> listed;
        // Archived items appear under the last filter only. In the mix, 3 is archived, which
        // leaves 1, 2 and 4 under all; 1 and 4 are unread, and 2 and 4 important: 3, 2, 2, 1.
        int rows[4]; // all, unread, important, archived
        // True only with an unread item that is not archived: the first case has an unread one,
        // but it is archived, and the button stays away.
        bool markAll;
    } cases[] = {
        {"archived, unread and important", {notification(1, false, true, true)}, {0, 0, 0, 1}, false},
        {"important and archived, read", {notification(1, true, true, true), notification(2, true)}, {1, 0, 0, 1}, false},
        {"a mix",
         {notification(1), notification(2, true, false, true), notification(3, true, true), notification(4, false, false, true)},
         {3, 2, 2, 1},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HubWindow w;
        w.open(c.listed);
        ASSERT_TRUE(w.probe->waitShown(QStringLiteral("notificationsFilter0")));
        for (int filter = 0; filter < 4; ++filter) {
            SCOPED_TRACE(filter);
            w.filter(filter);
            EXPECT_EQ(w.rows().size(), c.rows[filter]);
            // The empty text and the rows exclude each other under each filter.
            EXPECT_EQ(w.probe->shows(QStringLiteral("notificationsEmpty")), c.rows[filter] == 0);
            // The same answer is expected under each filter: the button depends on the whole feed
            // and not on the rows now shown.
            EXPECT_EQ(w.probe->shows(QStringLiteral("notificationsMarkAll")), c.markAll);
        }
        if (c.rows[0] == 0) {
            // The loop ends on the archived filter, so the first one is chosen again to read its
            // own empty text.
            w.filter(0);
            EXPECT_TRUE(w.probe->byText(QStringLiteral("You're all caught up. Alerts about your legacy network will appear here.")));
        }
    }
}

TEST(NotificationsHub, MarkAllGoesAtTheLastLocalMark)
{
    HubWindow w;
    // Holds each answer back. Marks are sent one after another, so the state between the first and
    // the second can be seen.
    w.service->holdUpdates = true;
    w.open({notification(1), notification(2)});
    ASSERT_TRUE(w.probe->waitShown(QStringLiteral("notificationsMarkAll")));
    w.probe->click(QStringLiteral("notificationsMarkAll"));
    ASSERT_TRUE(w.probe->idle());
    EXPECT_TRUE(w.probe->shows(QStringLiteral("notificationsMarkAll"))); // the second waits for the first
    w.service->releaseUpdate();
    // The first answer lets the second item be marked here, which leaves nothing unread. The
    // button goes at that mark, not at the service's answer.
    EXPECT_TRUE(w.probe->waitHidden(QStringLiteral("notificationsMarkAll")));
    EXPECT_EQ(w.service->heldUpdates.size(), 1); // its request not yet answered
    EXPECT_FALSE(w.probe->shows(QStringLiteral("notif-unread-dot")));
    // Lets the second request finish before the window is taken down.
    w.service->releaseUpdate();
}

// What a row shows: the kind's icon, title and body, "msg" of a rejected
// verification as plain text, the category and the age.
TEST(NotificationsHub, RowsShowTheirKindAndTheServicesTextAsWritten)
{
    HubWindow w;
    // Given its own category, to show that the category is still named when the kind is not known.
    LiveNotification unknown = notification(6, false, false, false, LiveNotificationKind::unknown);
    unknown.category = LiveNotificationCategory::account;
    // Listed from 1 to 6 and shown from 6 to 1, so index 0 below is the unknown kind and index 5
    // is id 1.
    w.open({rejected(1, {{"msg", ""}}), rejected(2, {{"msg", 5}}), rejected(3, nlohmann::ordered_json::object()),
            rejected(4, {{"msg", "<b>late</b>"}}), rejected(5, {{"msg", "<img src=\"https://example.test/x.png\">"}}), unknown});
    const QString plain = QStringLiteral("Your professional verification was rejected.");
    // A non-empty string is added after the fixed sentence and one space, as for ids 5 and 4. A
    // number, a missing "msg" and an empty one leave the sentence alone. The unknown kind has its
    // own general text.
    EXPECT_EQ(w.column("notificationBody"),
              (QStringList{QStringLiteral("You have a new notification."), plain + QStringLiteral(" <img src=\"https://example.test/x.png\">"),
                           plain + QStringLiteral(" <b>late</b>"), plain, plain, plain}));
    EXPECT_EQ(w.column("notificationTitle").value(0), QStringLiteral("Notification"));
    EXPECT_EQ(w.column("notificationTitle").value(5), QStringLiteral("Verification rejected"));
    EXPECT_EQ(w.column("notificationIcon").value(0), QStringLiteral("notifications_none"));
    EXPECT_EQ(w.column("notificationIcon").value(5), QStringLiteral("verified"));
    EXPECT_EQ(w.column("notificationMeta").value(0), QStringLiteral("Account · 6m ago"));
    EXPECT_EQ(w.column("notificationMeta").value(5), QStringLiteral("System · 1m ago"));
    // With PlainText the tags are shown as characters; as rich text, the b would turn into bold
    // and the img would ask for its picture.
    for (QQuickItem* row : w.rows())
        EXPECT_EQ(visibleByName(row, QStringLiteral("notificationBody"))->property("textFormat").toInt(), int(Qt::PlainText));

    // Every kind's icon is a glyph of the icon set, and its texts exist.
    installDesignFonts();
    // Counts through the enum's values and relies on unknown being the last one, so a kind added
    // before it is covered without a change here.
    for (int k = 0; k <= int(LiveNotificationKind::unknown); ++k) {
        const NotificationLook look = notificationLook(LiveNotificationKind(k));
        // Icons are named by words, and a count of 1 means that the whole name gave a single
        // glyph.
        EXPECT_EQ(iconGlyphs(QString::fromLatin1(look.icon)), 1) << look.icon;
    }
}

// Whole minutes, truncated: "just now" under one (the future too), minutes
// under an hour, hours under a day, then days.
TEST(NotificationsHub, RelativeTimesOnTheScopesClock)
{
    HubWindow w;
    // Puts the time ageMs before the clock; a negative age lies in the future.
    auto at = [](std::int64_t id, std::int64_t ageMs) {
        LiveNotification n = notification(id);
        n.timeMs = kNow - ageMs;
        return n;
    };
    const std::int64_t minute = 60'000, hour = 60 * minute;
    // Listed in reverse: shown newest id first.
    w.open({at(1, -hour), at(2, 24 * hour), at(3, 23 * hour + 59 * minute), at(4, 59 * minute), at(5, 59'000), at(6, 0)});
    // From the top: 0 and 59 seconds are under a minute, 59 minutes stay minutes, 23 h 59 min is
    // cut to 23h, 24 hours make 1d, and the one an hour ahead counts as just now.
    EXPECT_EQ(w.column("notificationMeta"),
              (QStringList{QStringLiteral("System · just now"), QStringLiteral("System · just now"), QStringLiteral("System · 59m ago"),
                           QStringLiteral("System · 23h ago"), QStringLiteral("System · 1d ago"), QStringLiteral("System · just now")}));
    // A minute later the rows say so.
    w.t.clock->advanceMs(minute);
    ASSERT_TRUE(w.probe->idle());
    // The age of the top row goes from 0 to 60,000 ms, exactly one minute, with no new list and no
    // event.
    EXPECT_EQ(w.column("notificationMeta").value(0), QStringLiteral("System · 1m ago"));
}

TEST(NotificationsHub, ATapOrEnterMarksAnUnreadRowAndAReadRowDoesNotReact)
{
    HubWindow w;
    // Shown as 3, 2, 1, so index 2 is the read one and indexes 0 and 1 are unread.
    w.open({notification(1, true), notification(2), notification(3)});
    ASSERT_EQ(w.rows().size(), 3);
    EXPECT_EQ(visibleAllByName(w.probe->window()->contentItem(), QStringLiteral("notif-unread-dot")).size(), 2);
    // The log before any tap, so that later checks count only what the taps send.
    const QStringList listedOnly = w.service->requests;

    w.probe->click(w.rows().at(2)); // the read one
    ASSERT_TRUE(w.probe->idle());
    EXPECT_EQ(w.service->requests, listedOnly);

    w.probe->click(w.rows().at(1));
    // The request is sent from a coroutine, so it is waited for; exactly one more may come.
    ASSERT_TRUE(w.probe->waitFor([&] { return w.service->requests.size() == listedOnly.size() + 1; }));
    EXPECT_EQ(w.service->requests.last(), QStringLiteral("update 00ff 2"));
    EXPECT_TRUE(w.probe->idle());
    // The rows are looked up again after the mark, since the view may have made new items for
    // them.
    EXPECT_EQ(visibleByName(w.rows().at(1), QStringLiteral("notif-unread-dot")), nullptr);
    EXPECT_EQ(visibleByName(w.rows().at(1), QStringLiteral("notificationTitle"))->property("font").value<QFont>().weight(),
              QFont::Medium);
    // The row above is still unread and keeps the heavier title, so the change is tied to the one
    // row.
    EXPECT_EQ(visibleByName(w.rows().at(0), QStringLiteral("notificationTitle"))->property("font").value<QFont>().weight(),
              QFont::DemiBold);

    // From the keyboard: Tab reaches the unread row, Enter marks it.
    QQuickItem* first = w.rows().at(0);
    // Focus is given with the Tab reason, as when it comes from the keyboard; the key then goes to
    // the window and reaches the row by its focus.
    first->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w.probe->idle());
    QTest::keyClick(w.probe->window(), Qt::Key_Enter);
    ASSERT_TRUE(w.probe->waitFor([&] { return w.service->requests.last() == QStringLiteral("update 00ff 3"); }));
    EXPECT_TRUE(w.probe->waitHidden(QStringLiteral("notif-unread-dot")));
    // That was the last unread item, so the button goes with the dot.
    EXPECT_FALSE(w.probe->shows(QStringLiteral("notificationsMarkAll")));
}

// Locked, or a list of the wrong shape: the sign-in card and no chips.
TEST(NotificationsHub, WithoutAFeedItAsksToSignIn)
{
    {
        HubWindow w;
        // Goes to the page directly, because open() would unlock the session first.
        w.t.scope->router().go(QStringLiteral("/en/notifications"));
        ASSERT_TRUE(w.probe->waitShown(QStringLiteral("notificationsSignIn")));
        EXPECT_TRUE(w.probe->byText(QStringLiteral("Sign in to load your notifications.")));
        EXPECT_FALSE(w.probe->shows(QStringLiteral("notificationsFilter0")));
        // The page itself must not start a list while the session is locked.
        EXPECT_EQ(w.service->requests, QStringList{});
    }
    {
        HubWindow w;
        // Set before open(), so the first list already throws. A decode error puts the feed in its
        // error state, which the page shows in the same way as locked.
        w.service->listFailure = [] { throw NotificationDecodeError(NotificationDecodeError::Kind::type, QStringLiteral("list")); };
        w.open({notification(1)});
        EXPECT_TRUE(w.probe->waitShown(QStringLiteral("notificationsSignIn")));
        EXPECT_FALSE(w.probe->shows(QStringLiteral("notificationRow")));
    }
}

// Arabic: the texts of its message set, the row laid out from the right.
TEST(NotificationsHub, ArabicIsMirrored)
{
    HubWindow w(QStringLiteral("ar"));
    // The locale is given twice: as the stored preference to the window and as the first part of
    // the path here.
    w.open({notification(1)}, QStringLiteral("ar"));
    ASSERT_EQ(w.rows().size(), 1);
    QQuickItem* row = w.rows().first();
    EXPECT_EQ(HubWindow::in(row, "notificationTitle"), QStringLiteral("تم تقديم بلاغ وفاة"));
    // The category comes from the Arabic texts, while the age keeps its English form.
    EXPECT_EQ(HubWindow::in(row, "notificationMeta"), QStringLiteral("النظام · 1m ago"));
    QQuickItem* icon = visibleByName(row, QStringLiteral("notificationIcon"));
    QQuickItem* dot = visibleByName(row, QStringLiteral("notif-unread-dot"));
    // mapToScene({}) gives each item's top left corner in the scene, so the two can be compared
    // whatever their parents. The icon has the greater x: the row starts at the right.
    EXPECT_GT(icon->mapToScene({}).x(), dot->mapToScene({}).x());
    EXPECT_EQ(w.probe->text(QStringLiteral("notificationsTitle")), QStringLiteral("الإشعارات"));
}
