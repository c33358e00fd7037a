// The professional review page as a newly registered owner uses it, signed in
// against the local services with the real core: from the side panel to the
// empty page, an invitation made in the dialog, its link copied, its
// revocation; the business dashboard's review card following each step.
#include "app/router/router.h"
#include "features/dashboard/dashboard_scope.h"
#include "support/signed_in_page.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::visibleByName;

namespace {

// Adds keyboard and lookup helpers to the signed-in fixture, which provides the probe, the scope
// and the running application.
class ReviewHubServicesTest : public test::SignedInPageTest {
protected:
    QQuickItem* visible(const QString& name) const { return visibleByName(probe->window()->contentItem(), name); }
    // Focus from the keyboard, then Return.
    void press(const QString& name)
    {
        // Waits for the item instead of expecting it at once, so the presses in the dialog can
        // follow one another without a wait between the steps. A failure leaves this helper, not
        // the test.
        ASSERT_TRUE(probe->waitShown(name)) << name.toStdString();
        visible(name)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(probe->window(), Qt::Key_Return);
        EXPECT_TRUE(probe->idle());
    }
    // Takes the name of the field as a whole and types into the input line inside it, which is the
    // part that accepts text.
    void retype(const QString& name, const QString& text)
    {
        QQuickItem* field = visible(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        QQuickItem* line = visibleByName(field, QStringLiteral("tavInputLine"));
        ASSERT_NE(line, nullptr);
        line->forceActiveFocus(Qt::TabFocusReason);
        probe->type(line, text);
        EXPECT_TRUE(probe->idle());
    }
    // Reads the number inside a named counter of the dashboard card; a number that is not found
    // gives an empty string, which matches no count.
    QString stat(const QString& name) const
    {
        QQuickItem* item = visibleByName(visible(name), QStringLiteral("countStatNumber"));
        return item ? item->property("text").toString() : QString();
    }
    DemoSurfaceController& surface() { return app().feature<SurfaceScope>().demoSurface(); }
};

} // namespace

TEST_F(ReviewHubServicesTest, FromTheSidePanelToAnInvitationRevoked)
{
    window();
    // Puts the vault into its business context before the route is opened, since the review card
    // is looked for on that dashboard.
    app().feature<DashboardScope>().vaultContext().set(VaultContext::pelloryPro);
    app().router().go(QStringLiteral("/en/vault"));
    // Pages reached by a change of route get this longer limit here; steps within a page use the
    // probe's default.
    ASSERT_TRUE(probe->waitShown(QStringLiteral("professionalReviewCard"), 10000));
    // With no invitation yet, the card offers to make one. The same button is looked for again at
    // the end.
    EXPECT_TRUE(probe->shows(QStringLiteral("reviewCardInvite")));

    probe->click(QStringLiteral("navTile_shellNavProfessionalReview"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("professionalReviewHubScreen"), 10000));
    // The click on the side panel must change the route as well, not just the content.
    EXPECT_EQ(app().router().location(), QStringLiteral("/en/vault/professional-review"));
    EXPECT_TRUE(probe->waitShown(QStringLiteral("reviewNoInvitations")));
    EXPECT_TRUE(probe->shows(QStringLiteral("reviewNoOpenComments")));

    press(QStringLiteral("reviewHubInvite"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("inviteReviewerScroll")));
    retype(QStringLiteral("reviewInviteName"), QStringLiteral("Sylvie Girard"));
    retype(QStringLiteral("reviewInviteEmail"), QStringLiteral("sylvie@girard.example"));
    // Two steps forward, then send, then done. The second press of the same name acts on the step
    // the first one opened.
    press(QStringLiteral("reviewInviteNext"));
    press(QStringLiteral("reviewInviteNext"));
    press(QStringLiteral("reviewInviteSend"));
    press(QStringLiteral("reviewInviteDone"));
    // The dialog must be gone before the list is read, so that what follows is looked up on the
    // page itself.
    ASSERT_TRUE(probe->waitHidden(QStringLiteral("inviteReviewerScroll")));

    ASSERT_TRUE(probe->waitShown(QStringLiteral("reviewInvitationHeader")));
    EXPECT_EQ(probe->text(QStringLiteral("reviewInvitationName")), QStringLiteral("Sylvie Girard"));
    EXPECT_EQ(probe->text(QStringLiteral("reviewStatusPill")), QStringLiteral("Pending"));
    EXPECT_EQ(probe->text(QStringLiteral("reviewActiveCounterCount")), QStringLiteral("1"));

    // The dashboard's card counts it and leads back.
    app().router().go(QStringLiteral("/en/vault"));
    // With a live invitation the card shows its counts.
    ASSERT_TRUE(probe->waitShown(QStringLiteral("reviewCardStats"), 10000));
    EXPECT_EQ(stat(QStringLiteral("reviewActiveStat")), QStringLiteral("1"));
    probe->reveal(visible(QStringLiteral("professionalReviewCard")));
    // The card is itself the way back to the review page.
    probe->click(QStringLiteral("professionalReviewCard"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("reviewInvitationHeader"), 10000));

    // The page was left and opened again, so the row has to be expanded before its buttons can be
    // pressed.
    press(QStringLiteral("reviewInvitationHeader"));
    press(QStringLiteral("reviewCopyLink"));
    // The token was made when the invitation was sent and cannot be known beforehand, so it is
    // read from the store.
    const QString token = surface().state().reviewInvitations.first()->token;
    // Just the end of the link is compared; the address before it belongs to the setup of the
    // services.
    EXPECT_TRUE(scope->clipboard->text().value_or(QString()).endsWith(QStringLiteral("/review/") + token));

    press(QStringLiteral("reviewRevoke"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("tavConfirmAccept")));
    probe->click(QStringLiteral("tavConfirmAccept"));
    EXPECT_TRUE(probe->waitText(QStringLiteral("reviewStatusPill"), QStringLiteral("Revoked")));
    EXPECT_EQ(probe->text(QStringLiteral("reviewActiveCounterCount")), QStringLiteral("0"));
    // The button goes with the live status, so an invitation cannot be revoked twice from here.
    EXPECT_FALSE(probe->shows(QStringLiteral("reviewRevoke")));

    // The dashboard's card has followed: one invitation, none live.
    app().router().go(QStringLiteral("/en/vault"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("professionalReviewCard"), 10000));
    // Back to the offer of the first step: a revoked invitation does not count as live, though it
    // is still stored.
    EXPECT_TRUE(probe->shows(QStringLiteral("reviewCardInvite")));
}
