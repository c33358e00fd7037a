// The professional review page over the customer-surface store of a scope on
// the manual clock, driven through the probe: the empty page, the keyboard
// path to an invitation and its revocation, a reply sent and deleted,
// outside text shown as it is and fetching nothing, Arabic; pictures of an
// expanded row and an open composer in build/shots/review/.
#include "app/router/router.h"
#include "design/snack_messenger.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHostAddress>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTest>

#include <optional>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// One hour in the clock's microseconds: 3600 s times 1,000,000. The value does not fit in 32 bits,
// so the products made with it stay in std::int64_t.
constexpr std::int64_t kMicrosPerHour = 3'600'000'000LL;

// The page shown in the shell with the scopes of the application.
struct Page {
    // Opens the page by its route before the test body runs. The scope takes its preferences and
    // options first, then the probe is built on that scope. A constructor cannot use ASSERT, so a
    // page that fails to show is recorded by EXPECT and the test body still runs.
    explicit Page(const QString& locale = QStringLiteral("en"), bool dark = true, QSize size = {1280, 900})
        : t({{PrefKeys::locale, locale}, {PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light")}},
            [](AppScopeOptions& o) {
                // Reduced motion is set here for the scope and again below as a property of the
                // window.
                o.reduceMotion = true;
                // The copied link begins with this base address; the keyboard test compares the
                // whole link, so the two must change together.
                o.services.linkBaseUrl = QStringLiteral("https://links.example");
            }),
          probe(*t.scope, size)
    {
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        EXPECT_TRUE(probe.idle());
        // The route carries the locale too, so it has to name the same language as the preference
        // given to the scope.
        t.scope->router().go(QStringLiteral("/%1/vault/professional-review").arg(locale));
        EXPECT_TRUE(probe.waitShown(QStringLiteral("professionalReviewHubScreen")));
        EXPECT_TRUE(probe.idle());
    }
    // The store the page itself reads. What a test writes here appears on the page without a
    // reload, and what the page does can be read back here.
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    SnackMessenger& snacks() { return t.scope->registry().get<SnackMessenger>(); }
    // A stored time relative to the manual clock, not to the wall clock: at(-1) is one hour ago
    // and at(24) is a day ahead.
    QString at(std::int64_t hours) const { return demoIsoTime(t.clock->nowMicros() + hours * kMicrosPerHour); }
    // Searches the whole window, dialogs included, on each call. The tests take null to mean that
    // nothing of that name is on screen.
    QQuickItem* visible(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    // An item that is not found reads as "<absent>", so a comparison with a real text or a number
    // fails with a message that tells it from an empty label.
    QString text(const QString& name) const
    {
        QQuickItem* item = visible(name);
        return item ? item->property("text").toString() : QStringLiteral("<absent>");
    }
    // Puts an invitation straight into the store, past the invite dialog. The e-mail and token
    // come from the id: inv_a gives the token tok_inv_a. A negative expiresInHours stores an
    // expiry that has already passed.
    void invite(const QString& id, const QString& status = QStringLiteral("pending"), int expiresInHours = 24)
    {
        DemoReviewInvitation i;
        i.id = id;
        i.ownerId = QStringLiteral("owner");
        i.reviewerEmail = id + QStringLiteral("@example.com");
        i.reviewerName = QStringLiteral("Ada Byron");
        i.token = QStringLiteral("tok_") + id;
        i.scope = {QStringLiteral("will"), QStringLiteral("trust")};
        i.status = status;
        i.expiresAt = at(expiresInHours);
        i.createdAt = at(-1);
        surface().addReviewInvitation(i);
    }
    // Stores an open comment by the reviewer. It has no parentId, so it starts a thread of its
    // own, and its invitationId ties it to the conversation of that invitation.
    void comment(const QString& id, const QString& invitationId, const QString& body)
    {
        DemoReviewComment c;
        c.id = id;
        c.invitationId = invitationId;
        c.entryId = QStringLiteral("entry_") + id;
        c.entryType = QStringLiteral("Will");
        c.body = body;
        c.status = QStringLiteral("open");
        c.reviewerName = QStringLiteral("Ada Byron");
        c.sender = QStringLiteral("reviewer");
        c.createdAt = at(-2);
        c.updatedAt = c.createdAt;
        surface().addReviewComment(c);
    }
    // Focus from the keyboard, then Return.
    void press(const QString& name)
    {
        QQuickItem* item = visible(name);
        // ASSERT returns from this helper alone. The calling test goes on with the failure
        // recorded.
        ASSERT_NE(item, nullptr) << name.toStdString();
        // The reason matters: Qt Quick Controls show visual focus for focus gained by Tab, not for
        // focus gained by a click.
        item->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(probe.window(), Qt::Key_Return);
        EXPECT_TRUE(probe.idle());
    }
    // Climbs from the item with active focus through its parents, so focus on an inner part of a
    // control counts for the control. With no focus at all the loop does not run and the answer is
    // false.
    bool focusedWithin(const QString& name) const
    {
        for (QQuickItem* item = probe.window()->activeFocusItem(); item; item = item->parentItem())
            if (item->objectName() == name)
                return true;
        return false;
    }
    // The accept button stands for the whole dialog, whichever button is pressed afterwards.
    bool dialogShown() const { return visible(QStringLiteral("tavConfirmAccept")) != nullptr; }
    // Takes the object name of a dialog button. It waits for the dialog to open before the click
    // and to close after it, so the store is not read while the question is still on screen.
    void answer(const char* button)
    {
        ASSERT_TRUE(probe.waitFor([&] { return dialogShown(); }));
        probe.click(QString::fromLatin1(button));
        EXPECT_TRUE(probe.waitFor([&] { return !dialogShown(); }));
        EXPECT_TRUE(probe.idle());
    }
    // Reads the title of the notice and dismisses it, so that a later check sees just what came
    // after. With no notice showing it gives an empty string.
    QString takeSnack()
    {
        const QString title = snacks().showing() ? snacks().current().title : QString();
        snacks().dismiss();
        return title;
    }
    // Saves the window as hub-<name>.png. Nothing is compared with an earlier picture; the check
    // is that the file could be written.
    void shot(const QString& name)
    {
        const QString dir = QStringLiteral(TAV_SHOTS_DIR);
        QDir().mkpath(dir);
        // Settles the window first, so that the picture does not catch a layout halfway.
        EXPECT_TRUE(probe.idle());
        ASSERT_TRUE(probe.grab().save(dir + QStringLiteral("/hub-") + name + QStringLiteral(".png")));
    }

    // Declared before the probe on purpose: members are built in this order and destroyed in
    // reverse, and the probe is built on the scope held here.
    TestScope t;
    QuickProbe probe;
};

} // namespace

TEST(ReviewHubPage, NothingStoredShowsZerosAndBothEmptyCards)
{
    Page p;
    EXPECT_EQ(p.text(QStringLiteral("reviewActiveCounterCount")), QStringLiteral("0"));
    EXPECT_EQ(p.text(QStringLiteral("reviewOpenCounterCount")), QStringLiteral("0"));
    EXPECT_NE(p.visible(QStringLiteral("reviewNoInvitations")), nullptr);
    EXPECT_NE(p.visible(QStringLiteral("reviewNoOpenComments")), nullptr);
    EXPECT_EQ(p.visible(QStringLiteral("reviewRecentActivityHeading")), nullptr);

    // Resolved shown with no comment at all: nothing follows the heading.
    p.press(QStringLiteral("reviewToggleResolved"));
    // The same button shows and hides, and its label names what the next press will do.
    EXPECT_EQ(p.text(QStringLiteral("reviewToggleResolved")), QStringLiteral("Hide resolved"));
    // The empty card speaks of open comments, so it goes once resolved ones are asked for, even
    // though the list below stays empty.
    EXPECT_EQ(p.visible(QStringLiteral("reviewNoOpenComments")), nullptr);
    EXPECT_EQ(p.visible(QStringLiteral("reviewComment")), nullptr);
}

TEST(ReviewHubPage, ResolvedCommentsShowDimmedOnlyOnRequest)
{
    Page p;
    p.invite(QStringLiteral("inv_a"), QStringLiteral("accepted"));
    p.comment(QStringLiteral("c1"), QStringLiteral("inv_a"), QStringLiteral("Fixed already."));
    // comment() stores an open comment, so the resolved state is set in a second step.
    p.surface().updateReviewCommentStatus(QStringLiteral("c1"), QStringLiteral("resolved"));
    // A resolved comment does not count as open: the card for no open comments shows although one
    // comment is stored.
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewNoOpenComments")));
    EXPECT_EQ(p.visible(QStringLiteral("reviewComment")), nullptr);

    p.press(QStringLiteral("reviewToggleResolved"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewComment")));
    EXPECT_EQ(p.visible(QStringLiteral("reviewNoOpenComments")), nullptr);
    EXPECT_DOUBLE_EQ(p.visible(QStringLiteral("reviewComment"))->opacity(), 0.7);
    // Reopened from the list: drawn in full, no log line, no notice.
    p.press(QStringLiteral("reviewCommentReopen"));
    EXPECT_TRUE(p.probe.waitFor([&] { return p.visible(QStringLiteral("reviewComment"))->opacity() == 1.0; }));
    // The drawing has changed above; this checks that the store changed with it.
    EXPECT_EQ(p.surface().state().reviewComments.first()->status, QStringLiteral("open"));
    EXPECT_TRUE(p.surface().state().reviewAccessLog.isEmpty());
    EXPECT_FALSE(p.snacks().showing());
}

// From the invite button the keyboard reaches the invitation, opens it, and
// revokes it through the confirmation: cancelled first, then confirmed.
TEST(ReviewHubPage, TheKeyboardOpensAnInvitationAndRevokesIt)
{
    Page p;
    p.invite(QStringLiteral("inv_a"));
    // Rows follow the store through the model and the view, so the test waits for the row before
    // it reads or presses anything in it.
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewInvitationHeader")));
    EXPECT_EQ(p.text(QStringLiteral("reviewActiveCounterCount")), QStringLiteral("1"));
    EXPECT_EQ(p.text(QStringLiteral("reviewStatusPill")).isEmpty(), false);

    // Focus is placed on the invite button by hand, and a single Tab must then land on the row. A
    // focusable item added between the two would break this step.
    p.visible(QStringLiteral("reviewHubInvite"))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(p.probe.window(), Qt::Key_Tab);
    ASSERT_TRUE(p.probe.idle());
    EXPECT_TRUE(p.focusedWithin(QStringLiteral("reviewInvitationHeader")));
    QQuickItem* header = p.visible(QStringLiteral("reviewInvitationHeader"));
    ASSERT_NE(header, nullptr);
    // Having focus is not enough for someone at the keyboard: the header must also report that the
    // focus is to be seen.
    EXPECT_TRUE(header->property("visualFocus").toBool());
    QTest::keyClick(p.probe.window(), Qt::Key_Return);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewInvitationDetails")));
    EXPECT_NE(p.visible(QStringLiteral("reviewCopyLink")), nullptr);

    p.press(QStringLiteral("reviewCopyLink"));
    EXPECT_EQ(p.t.clipboard->text().value_or(QString()), QStringLiteral("https://links.example/review/tok_inv_a"));
    EXPECT_EQ(p.takeSnack(), QStringLiteral("Link copied"));

    // The first round is cancelled and must leave both the status and the notices untouched. The
    // second round then starts from the same pending invitation.
    p.press(QStringLiteral("reviewRevoke"));
    p.answer("tavConfirmCancel");
    EXPECT_EQ(p.surface().state().reviewInvitations.first()->status, QStringLiteral("pending"));
    EXPECT_FALSE(p.snacks().showing());

    p.press(QStringLiteral("reviewRevoke"));
    p.answer("tavConfirmAccept");
    EXPECT_EQ(p.surface().state().reviewInvitations.first()->status, QStringLiteral("revoked"));
    // The pill is waited for because it follows the store; once it reads Revoked, the counter and
    // the buttons are checked at once.
    EXPECT_TRUE(p.probe.waitText(QStringLiteral("reviewStatusPill"), QStringLiteral("Revoked")));
    EXPECT_EQ(p.text(QStringLiteral("reviewActiveCounterCount")), QStringLiteral("0"));
    // A revoked invitation offers neither action any more, though its row stays in the list.
    EXPECT_EQ(p.visible(QStringLiteral("reviewRevoke")), nullptr);
    EXPECT_EQ(p.visible(QStringLiteral("reviewCopyLink")), nullptr);
    EXPECT_EQ(p.takeSnack(), QStringLiteral("Invitation revoked"));
}

// The page is replaced while the question is open: the confirmed
// revocation still reaches the store and says so.
TEST(ReviewHubPage, ARevocationConfirmedAfterThePageWentStillHappens)
{
    Page p;
    p.invite(QStringLiteral("inv_a"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewInvitationHeader")));
    p.press(QStringLiteral("reviewInvitationHeader"));
    p.press(QStringLiteral("reviewRevoke"));
    ASSERT_TRUE(p.probe.waitFor([&] { return p.dialogShown(); }));
    // The route changes with the question still unanswered, so the dialog has to outlive the page
    // that asked it.
    p.t.scope->router().go(QStringLiteral("/en/settings"));
    // Without this wait the answer could arrive while the old page still exists, and the test
    // would not prove what it is for.
    EXPECT_TRUE(p.probe.waitFor([&] { return p.visible(QStringLiteral("professionalReviewHubScreen")) == nullptr; }));
    p.answer("tavConfirmAccept");
    EXPECT_EQ(p.surface().state().reviewInvitations.first()->status, QStringLiteral("revoked"));
    EXPECT_EQ(p.takeSnack(), QStringLiteral("Invitation revoked"));
}

TEST(ReviewHubPage, AReplyIsComposedSentAndDeleted)
{
    Page p;
    p.invite(QStringLiteral("inv_a"), QStringLiteral("accepted"));
    p.comment(QStringLiteral("c1"), QStringLiteral("inv_a"), QStringLiteral("Name an alternate executor."));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewInvitationHeader")));
    p.press(QStringLiteral("reviewInvitationHeader"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewThread")));
    // The page shows the heading in capitals; the model's own text is "Conversation (1)".
    EXPECT_EQ(p.text(QStringLiteral("reviewConversationHeading")), QStringLiteral("CONVERSATION (1)"));
    EXPECT_EQ(p.text(QStringLiteral("reviewAvatar")), QStringLiteral("AB"));

    p.press(QStringLiteral("reviewThreadReply"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewComposer")));
    // The named field is a wrapper. Focus and typing belong to the text area inside it.
    QQuickItem* field = visibleByName(p.visible(QStringLiteral("reviewReplyField")), QStringLiteral("tavInputArea"));
    ASSERT_NE(field, nullptr);
    // Nothing here gives the area focus: the composer has to take it when it opens.
    EXPECT_TRUE(p.probe.waitFor([&] { return field->hasActiveFocus(); }));
    // Blanks alone are not a reply, so the send button must stay disabled and dimmed.
    p.probe.type(field, QStringLiteral("   "));
    EXPECT_TRUE(p.probe.idle());
    QQuickItem* send = p.visible(QStringLiteral("reviewReplySend"));
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_DOUBLE_EQ(send->opacity(), 0.5);
    // The trailing blanks are there to be trimmed; the stored body is compared with "ok" below.
    p.probe.type(field, QStringLiteral("ok  "));
    EXPECT_TRUE(p.probe.waitFor([&] { return send->isEnabled(); }));
    EXPECT_DOUBLE_EQ(send->opacity(), 1.0);
    p.shot(QStringLiteral("en-composer"));
    p.press(QStringLiteral("reviewReplySend"));

    // The newest comment stands first, so this is the reply and not c1. It is taken by value, so
    // it does not depend on the list afterwards.
    const DemoReviewComment reply = p.surface().state().reviewComments.first().value();
    EXPECT_EQ(reply.body, QStringLiteral("ok"));
    EXPECT_EQ(reply.parentId, QStringLiteral("c1"));
    EXPECT_EQ(p.surface().state().reviewAccessLog.first()->action, QStringLiteral("owner_replied"));
    EXPECT_EQ(p.takeSnack(), QStringLiteral("Reply sent"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewReply")));
    EXPECT_EQ(p.visible(QStringLiteral("reviewComposer")), nullptr);
    // A reply is stored open like any comment, so c1 and its reply make two.
    EXPECT_EQ(p.text(QStringLiteral("reviewOpenCounterCount")), QStringLiteral("2"));
    EXPECT_NE(p.probe.byText(QStringLiteral("You")), nullptr);

    // Deleting asks no question: the reply goes on the press itself.
    p.press(QStringLiteral("reviewDeleteReply"));
    EXPECT_TRUE(p.probe.waitHidden(QStringLiteral("reviewReply")));
    EXPECT_EQ(p.surface().state().reviewComments.size(), 1);
    // The one line left is the owner_replied line of the sending. Deleting neither removes it nor
    // adds another.
    EXPECT_EQ(p.surface().state().reviewAccessLog.size(), 1);
    EXPECT_FALSE(p.snacks().showing());
}

// Markup in a stored text shows as its characters and fetches nothing.
TEST(ReviewHubPage, StoredTextIsPlainAndFetchesNothing)
{
    // A listener on this machine stands in for the picture's host: if a label loaded the image,
    // the request would arrive here. With no port given, the system picks a free one.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const QString body = QStringLiteral("<b>x</b><img src=\"http://127.0.0.1:%1/p.png\">").arg(listener.serverPort());
    Page p;
    p.invite(QStringLiteral("inv_a"), QStringLiteral("accepted"));
    p.comment(QStringLiteral("c1"), QStringLiteral("inv_a"), body);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewCommentBody")));
    p.press(QStringLiteral("reviewInvitationHeader"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewLineBody")));
    // The same stored text is drawn in two places, the comment list and the opened conversation,
    // and both must treat it as plain.
    for (const char* name : {"reviewCommentBody", "reviewLineBody"}) {
        QQuickItem* label = p.visible(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->property("text").toString(), body);
        // Qt's Text guesses the format by default and would take this body for rich text, so the
        // format must be set outright.
        EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText));
    }
    EXPECT_TRUE(p.probe.idle());
    // Connections are not accepted in this test, so one made by a label would still be pending.
    // The idle call before gives the event loop time to see it.
    EXPECT_FALSE(listener.hasPendingConnections());
}

TEST(ReviewHubPage, ArabicIsMirrored)
{
    Page p(QStringLiteral("ar"));
    p.invite(QStringLiteral("inv_a"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewInvitationName")));
    QQuickItem* name = p.visible(QStringLiteral("reviewInvitationName"));
    QQuickItem* list = p.visible(QStringLiteral("reviewHubList"));
    ASSERT_TRUE(name && list);
    // The name starts at the right edge.
    EXPECT_EQ(name->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    // The right edge of the name, in the list's coordinates, must lie past the middle of the list.
    EXPECT_GT(name->mapToItem(list, QPointF(name->width(), 0)).x(), list->width() / 2);
}

// Two sizes, two themes and two languages make eight pages, with two pictures from each.
TEST(ReviewHubPictures, ExpandedRowInEnglishAndArabicDarkAndLightWideAndNarrow)
{
    for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
        for (const bool dark : {true, false}) {
            for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")}) {
                // Becomes part of the file name, as in en-1280x900-dark, so no picture overwrites
                // another.
                const QString base = QStringLiteral("%1-%2x%3-%4")
                                         .arg(locale)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                SCOPED_TRACE(base.toStdString());
                // A new page for each combination brings its own scope and store, so rows from one
                // round do not show in the next.
                Page p(locale, dark, size);
                // The accepted one stands first: the store puts the newest first.
                p.invite(QStringLiteral("inv_b"), QStringLiteral("pending"), -1);
                // Added last so that it comes first: the header pressed below must be the one with
                // a conversation, or there would be no thread to reply to.
                p.invite(QStringLiteral("inv_a"), QStringLiteral("accepted"));
                p.comment(QStringLiteral("c1"), QStringLiteral("inv_a"), QStringLiteral("Name an alternate executor."));
                // Gives the page a log line, so that the activity shows in the pictures too.
                p.surface().logReviewAccess(QStringLiteral("began_review"), QStringLiteral("inv_a"),
                                            QStringLiteral("Ada Byron"));
                ASSERT_TRUE(p.probe.waitShown(QStringLiteral("reviewInvitationHeader")));
                p.shot(base + QStringLiteral("-list"));
                p.press(QStringLiteral("reviewInvitationHeader"));
                p.press(QStringLiteral("reviewThreadReply"));
                p.shot(base + QStringLiteral("-expanded"));
            }
        }
    }
}
