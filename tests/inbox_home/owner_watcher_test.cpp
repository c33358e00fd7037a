/*
 * Checks how unread owner notifications become short notices and are then marked as read.
 * Notifications come either from the stored surface document or from a simulated contact change.
 * The watcher on a page inside the shell announces them through the SnackMessenger and marks them
 * in the DemoSurfaceController. The tests follow both ends: Notices collects the texts shown, and
 * a signal spy counts the changes to the list. Recorder and spy have to be attached before the
 * step they observe, since neither sees what happened earlier.
 */
#include "support.h"

#include "design/snack_messenger.h"
#include "features/inbox/owner_activity_watcher.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace tav;
using namespace tav::test;

namespace {

QJsonObject notification(const QString& id, const QString& type, const QString& name, bool read = false,
                         const QJsonValue& changedFields = QJsonValue::Undefined)
{
    // The recipient id is built from the notification's own, so "n1" belongs to "r-n1". All share
    // one creation time, so the order expected of the notices rests on their place in the list.
    QJsonObject n{{QStringLiteral("id"), id},
                  {QStringLiteral("type"), type},
                  {QStringLiteral("recipientId"), QStringLiteral("r-") + id},
                  {QStringLiteral("recipientName"), name},
                  {QStringLiteral("createdAt"), QStringLiteral("2025-03-05T10:00:00.000Z")},
                  {QStringLiteral("read"), read}};
    // Undefined means that the key is left out altogether. A JSON null would still be inserted.
    if (!changedFields.isUndefined())
        n.insert(QStringLiteral("changedFields"), changedFields);
    return n;
}

QHash<QString, PreferenceStore::Value> withNotifications(const QJsonArray& list)
{
    // No notification refers to the one recipient stored here, so the names in the notices come
    // from recipientName.
    return {{customerSurfaceKey, surfaceDocument({{QStringLiteral("ownerNotifications"), list},
                                                  {QStringLiteral("recipients"),
                                                   QJsonArray{recipient(QStringLiteral("r-1"), QStringLiteral("Ana Ruiz"))}}})}};
}

// The notices of the messenger in the order they show, each followed to its
// end on the scope's clock.
struct Notices {
    explicit Notices(InboxApp& app) : app(app), messenger(app.t.scope->registry().get<SnackMessenger>())
    {
        // Every change that leaves a notice showing adds one line, so a notice announced twice
        // would be listed twice.
        QObject::connect(&messenger, &SnackMessenger::changed, &messenger, [this] {
            if (messenger.showing())
                seen.append(messenger.current().title + QStringLiteral(" | ") + messenger.current().body);
        });
    }
    // Runs the pending work first, then moves the clock by one display time per notice until none
    // is left. The limit of 10 keeps a notice that never ends from hanging the test. The result
    // holds everything since construction, not only what is new since the last call.
    QStringList drain()
    {
        EXPECT_TRUE(app.probe.idle());
        for (int i = 0; i < 10 && messenger.showing(); ++i)
            app.t.clock->advanceMs(SnackMessenger::kSnackShowFor.count());
        return seen;
    }
    // Both references point into the app, which therefore has to be declared before this object.
    InboxApp& app;
    SnackMessenger& messenger;
    QStringList seen;
};

// Reads the live state of the controller, in list order.
QStringList unreadIds(InboxApp& app)
{
    QStringList ids;
    for (const auto& n : app.t.scope->feature<SurfaceScope>().demoSurface().state().ownerNotifications)
        if (!n->read)
            ids.append(n->id);
    return ids;
}

DemoRecipient deeRecipient()
{
    // Callers go on with the id of the record that addRecipient returns, not with the one set
    // here.
    DemoRecipient r;
    r.id = QStringLiteral("r-9");
    r.name = QStringLiteral("Dee");
    return r;
}

TEST(OwnerActivityWatcher, AnnouncesEachUnreadOneNewestFirstAndMarksThemOnce)
{
    // Listed newest first. The last one is already read and must give neither a notice nor an
    // entry in handled().
    InboxApp app(withNotifications({
        notification(QStringLiteral("n3"), QStringLiteral("beneficiary_revoked"), QStringLiteral("Cy")),
        notification(QStringLiteral("n2"), QStringLiteral("beneficiary_updated_contact"), QStringLiteral("Bo"), false,
                     QStringLiteral("phone, email")),
        notification(QStringLiteral("n1"), QStringLiteral("beneficiary_registered"), QStringLiteral("Al")),
        notification(QStringLiteral("n0"), QStringLiteral("beneficiary_registered"), QStringLiteral("Old"), true),
    }));
    Notices notices(app);
    DemoSurfaceController& store = app.t.scope->feature<SurfaceScope>().demoSurface();
    // Attached before the page opens, because the marking happens during the visit.
    QSignalSpy marks(&store, &DemoSurfaceController::ownerNotificationsChanged);
    app.go(QStringLiteral("/en/vault"));
    EXPECT_EQ(notices.drain(),
              (QStringList{
                  "Cy has revoked their beneficiary account | Items designated to Cy will not be deliverable. "
                  "Re-invite them or assign the items to someone else.",
                  "Bo updated their contact information | Updated: phone, email.",
                  "Al has registered as your beneficiary | You can now designate items to Al.",
              }));
    // Three notifications but one signal: they are marked together, not one by one.
    EXPECT_EQ(marks.count(), 1);
    EXPECT_TRUE(unreadIds(app).isEmpty());
    auto* watcher = qobject_cast<OwnerActivityWatcher*>(app.visible(QStringLiteral("ownerActivityWatcher")));
    ASSERT_TRUE(watcher);
    // The watcher remembers the ids it has dealt with; "n0" is absent because it was read from the
    // start.
    EXPECT_EQ(watcher->handled(), (QSet<QString>{"n1", "n2", "n3"}));
}

TEST(OwnerActivityWatcher, UnlistedTypesAreMarkedWithoutANotice)
{
    // The unknown type is marked although it has no text to show. Left unread, it would come up
    // again on every later pass.
    InboxApp app(withNotifications({
        notification(QStringLiteral("n2"), QStringLiteral("beneficiary_waved"), QStringLiteral("Bo")),
        notification(QStringLiteral("n1"), QStringLiteral("beneficiary_updated_contact"), QStringLiteral("")),
    }));
    Notices notices(app);
    app.go(QStringLiteral("/en/inbox"));
    // No name: the texts without one; no changed fields: the fixed body.
    EXPECT_EQ(notices.drain(),
              QStringList{" updated their contact information | Their new details are saved on the recipient row."});
    EXPECT_TRUE(unreadIds(app).isEmpty());
}

TEST(OwnerActivityWatcher, TwoBuildsBeforeThePassAnnounceEachOnce)
{
    InboxApp app;
    app.go(QStringLiteral("/en/inbox"));
    Notices notices(app);
    auto* watcher = qobject_cast<OwnerActivityWatcher*>(app.visible(QStringLiteral("ownerActivityWatcher")));
    ASSERT_TRUE(watcher);
    DemoSurfaceController& store = app.t.scope->feature<SurfaceScope>().demoSurface();
    // Added before the spy is attached, so that only the contact update and the marking are
    // counted.
    const QString dee = store.addRecipient(deeRecipient()).id;
    QSignalSpy marks(&store, &DemoSurfaceController::ownerNotificationsChanged);
    // The change is one build; two more follow before the event loop runs.
    store.simulateBeneficiaryContactUpdate(dee, {QStringLiteral("email")});
    // Each build sees the same notification still unread, as the pass that marks it has not run
    // yet. Without the record of handled ids, the three builds could announce it three times.
    watcher->build();
    watcher->build();
    EXPECT_EQ(notices.drain(), QStringList{"Dee updated their contact information | Updated: email."});
    EXPECT_EQ(marks.count(), 2); // the new notification, then one mark
}

TEST(OwnerActivityWatcher, OutsideTheShellNothingRunsUntilTheNextFramedPage)
{
    InboxApp app;
    // This page has no shell around it, and with it no watcher.
    app.go(QStringLiteral("/en/onboarding"));
    ASSERT_FALSE(app.shows(QStringLiteral("vaultShell")));
    Notices notices(app);
    DemoSurfaceController& store = app.t.scope->feature<SurfaceScope>().demoSurface();
    const QString dee = store.addRecipient(deeRecipient()).id;
    store.simulateBeneficiaryContactUpdate(dee, {QStringLiteral("phone")});
    // The notification is in the list, but nobody announces or marks it. It stays unread and is
    // not lost.
    EXPECT_TRUE(notices.drain().isEmpty());
    EXPECT_EQ(unreadIds(app).size(), 1);

    app.go(QStringLiteral("/en/inbox"));
    // Entering a page with the shell catches up on what arrived before, not just on new changes.
    EXPECT_EQ(notices.drain(), QStringList{"Dee updated their contact information | Updated: phone."});
    EXPECT_TRUE(unreadIds(app).isEmpty());
}

TEST(OwnerActivityWatcher, AReadNotificationGivesNoNoticeAndNoMark)
{
    InboxApp app(withNotifications(
        {notification(QStringLiteral("n1"), QStringLiteral("beneficiary_registered"), QStringLiteral("Al"), true)}));
    Notices notices(app);
    DemoSurfaceController& store = app.t.scope->feature<SurfaceScope>().demoSurface();
    QSignalSpy marks(&store, &DemoSurfaceController::ownerNotificationsChanged);
    app.go(QStringLiteral("/en/vault"));
    EXPECT_TRUE(notices.drain().isEmpty());
    // With nothing unread the controller is not asked to mark, so listeners get no needless change
    // signal.
    EXPECT_EQ(marks.count(), 0);
}

} // namespace
