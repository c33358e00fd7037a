/*
 * Drives the death-report page in the real root view: a test builds a stored document, opens the
 * page by its route, types and presses by object name, then checks what is on screen and what the
 * lifecycle service holds. The stages run from an empty notice or a picker of owners, through the
 * form and a confirmation, to the thanks. Filing takes 500 ms of the test's clock, so a test has
 * to advance that clock before it looks for the result. ReportApp carries the shared steps, and
 * the last test saves pictures of the stages.
 */
#include "support.h"

#include "features/lifecycle/lifecycle_scope.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>

using namespace tav;
using namespace tav::test;

namespace {

// These name the field wrappers, not the text inputs inside them; input() steps from one to the
// other.
const QString kCertificate = QStringLiteral("reportDeathCertificate");
const QString kRelationship = QStringLiteral("reportDeathRelationship");
const QString kAccount = QStringLiteral("reportDeathAccount");

// The report page over a store document, on the manual clock.
struct ReportApp : InboxApp {
    // The locale goes only into the route: "fr" opens /fr/report-death, while the stored locale
    // stays en unless prefs bring their own.
    explicit ReportApp(QHash<QString, PreferenceStore::Value> prefs, const QString& locale = QStringLiteral("en"),
                       QSize size = {1280, 900})
        : InboxApp(std::move(prefs), size)
    {
        go(QStringLiteral("/%1/report-death").arg(locale));
    }

    LifecycleService& service() { return t.scope->feature<LifecycleScope>().lifecycleService(); }
    // Asks the service and not the page, so a test can prove that nothing was filed whatever the
    // page shows.
    QList<DeathReport> reports() { return await(service().deathReports()); }

    // Gives the item held in the wrapper's `input` property, the one that takes the keys. A field
    // that is not on screen records a failure and gives null, so the callers need the form to be
    // showing.
    QQuickItem* input(const QString& field) const
    {
        QQuickItem* item = visible(field);
        EXPECT_NE(item, nullptr) << field.toStdString();
        return item ? item->property("input").value<QQuickItem*>() : nullptr;
    }
    void type(const QString& field, const QString& text)
    {
        probe.reveal(input(field));
        probe.type(input(field), text);
    }
    // The text as it stands in the input, outer spaces included, which lets a test tell it from
    // the trimmed value that is filed.
    QString typed(const QString& field) const { return input(field)->property("text").toString(); }
    QString error(const QString& field) const { return visible(field)->property("errorText").toString(); }
    // False for a hidden button as well as for a disabled one; a test that cares about the
    // difference also asks shows().
    bool enabled(const QString& name) const { return visible(name) && visible(name)->isEnabled(); }
    // The form can be taller than the window, so the button is revealed before the click; click()
    // by itself makes no such call.
    void press(const QString& name)
    {
        probe.reveal(visible(name));
        click(name);
    }
    // The account comes last, which leaves the focus in the last field. The keyboard test counts
    // on that when it presses Tab next.
    void fill(const QString& certificate, const QString& relationship, const QString& account)
    {
        type(kCertificate, certificate);
        type(kRelationship, relationship);
        type(kAccount, account);
    }
    // Everything filled and confirmed, the filing not yet pressed.
    void readyToFile()
    {
        // The outer spaces are deliberate: one test expects them back in the inputs, another
        // expects "cert-2025.pdf" and "son" in the filed report.
        fill(QStringLiteral("  cert-2025.pdf "), QStringLiteral(" son "), QStringLiteral("In his sleep."));
        press(QStringLiteral("reportDeathSubmit"));
        EXPECT_TRUE(shows(QStringLiteral("reportDeathConfirm")));
    }
};

// The filed report is expected to name Lina Haddad, whom no test here types, so the name has to
// come from this stored document.
QHash<QString, PreferenceStore::Value> oneOwner()
{
    return fixture(QStringLiteral("inbox_invitations.json"));
}

// The three stages exclude each other: without an owner the notice shows, with one the form opens
// at once, and with two the page waits for a choice.
TEST(ReportDeath, TheStageFollowsTheOwners)
{
    const struct {
        const char* name;
        QHash<QString, PreferenceStore::Value> prefs;
        bool noOwners;
        // Counts the rows of the picker, not the owners: a single owner gives 0, because no picker
        // is shown.
        int rows;
        bool form;
    } cases[] = {
        {"no viewer", withSurface({}), true, 0, false},
        {"a viewer with no owner", withSurface(invitedBy(QStringLiteral("Mary"), 0)), true, 0, false},
        {"one owner", oneOwner(), false, 0, true},
        {"two owners", fixture(QStringLiteral("inbox_two_owners.json")), false, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportApp app(c.prefs);
        EXPECT_EQ(app.shows(QStringLiteral("reportDeathNoOwners")), c.noOwners);
        EXPECT_EQ(app.shows(QStringLiteral("reportDeathPicker")), c.rows > 0);
        EXPECT_EQ(app.shows(QStringLiteral("reportDeathFormCard")), c.form);
        // Counts all the matching labels, where shows() would be content with one row.
        EXPECT_EQ(visibleAllByName(app.probe.window()->contentItem(), QStringLiteral("reportDeathOwnerAdded")).size(),
                  c.rows);
    }
}

TEST(ReportDeath, ARowOfThePickerLeadsToTheForm)
{
    ReportApp app(fixture(QStringLiteral("inbox_two_owners.json")));
    // Newest invitation first, its time as stored.
    EXPECT_EQ(app.text(QStringLiteral("reportDeathOwnerAdded")), QStringLiteral("Added you on 2025-03-05T10:00:00.000Z"));
    // Row names count from 0, so this is the second of the two owners. Choosing a row opens the
    // form, not yet the confirmation.
    app.click(QStringLiteral("reportDeathOwner_1"));
    EXPECT_FALSE(app.shows(QStringLiteral("reportDeathPicker")));
    EXPECT_TRUE(app.shows(QStringLiteral("reportDeathFormCard")));
    EXPECT_FALSE(app.shows(QStringLiteral("reportDeathConfirm")));
}

TEST(ReportDeath, ErrorsShowAtThePressAndStayWhileTyping)
{
    ReportApp app(oneOwner());
    const QString required = QStringLiteral("Please complete this field.");
    EXPECT_EQ(app.error(kCertificate), QString());
    // Three spaces count as empty, so this field gets the same error as the certificate that was
    // never touched.
    app.type(kRelationship, QStringLiteral("   "));
    app.type(kAccount, QStringLiteral("It was sudden."));
    EXPECT_EQ(app.error(kCertificate), QString());
    app.press(QStringLiteral("reportDeathSubmit"));
    EXPECT_EQ(app.error(kCertificate), required);
    EXPECT_EQ(app.error(kRelationship), required);
    EXPECT_EQ(app.error(kAccount), QString());
    EXPECT_FALSE(app.shows(QStringLiteral("reportDeathConfirm")));
    // Typing does not clear an error; the next press does.
    app.type(kCertificate, QStringLiteral("c-1"));
    EXPECT_EQ(app.error(kCertificate), required);
    app.press(QStringLiteral("reportDeathSubmit"));
    EXPECT_EQ(app.error(kCertificate), QString());
    EXPECT_EQ(app.error(kRelationship), required);
    EXPECT_FALSE(app.shows(QStringLiteral("reportDeathConfirm")));
    app.type(kRelationship, QStringLiteral("son"));
    app.press(QStringLiteral("reportDeathSubmit"));
    EXPECT_EQ(app.error(kRelationship), QString());
    EXPECT_TRUE(app.shows(QStringLiteral("reportDeathConfirm")));
    // Passing the checks only opens the confirmation; nothing reaches the service until the
    // separate filing button is pressed.
    EXPECT_TRUE(app.reports().isEmpty());
}

TEST(ReportDeath, NotYetKeepsTheTexts)
{
    ReportApp app(oneOwner());
    app.readyToFile();
    app.press(QStringLiteral("reportDeathNotYet"));
    EXPECT_FALSE(app.shows(QStringLiteral("reportDeathConfirm")));
    // The inputs still hold their outer spaces, so the trimming is done on the filed copy and not
    // on the page.
    EXPECT_EQ(app.typed(kCertificate), QStringLiteral("  cert-2025.pdf "));
    EXPECT_EQ(app.typed(kRelationship), QStringLiteral(" son "));
    EXPECT_EQ(app.typed(kAccount), QStringLiteral("In his sleep."));
    EXPECT_TRUE(app.reports().isEmpty());
}

TEST(ReportDeath, FilingWaitsHalfASecondThenThanks)
{
    ReportApp app(oneOwner(), QStringLiteral("fr"));
    app.readyToFile();
    app.press(QStringLiteral("reportDeathFile"));
    // All three buttons are off while the filing waits, so a second press cannot file twice or go
    // back halfway.
    for (const char* button : {"reportDeathSubmit", "reportDeathNotYet", "reportDeathFile"})
        EXPECT_FALSE(app.enabled(QString::fromUtf8(button))) << button;
    // The wait is tried from both sides of its limit: after 499 ms the confirmation still stands,
    // and 1 ms more, 500 in all, brings the thanks.
    app.t.clock->advanceMs(499);
    EXPECT_TRUE(app.probe.idle());
    EXPECT_TRUE(app.shows(QStringLiteral("reportDeathConfirm")));
    EXPECT_FALSE(app.enabled(QStringLiteral("reportDeathFile")));
    app.t.clock->advanceMs(1);
    // The page may need further turns of the event loop after the clock has moved, so the thanks
    // are waited for and not read at once.
    EXPECT_TRUE(app.probe.waitShown(QStringLiteral("reportDeathDone")));
    EXPECT_FALSE(app.shows(QStringLiteral("reportDeathFormCard")));
    const QList<DeathReport> reports = app.reports();
    // ASSERT and not EXPECT, since the lines below index reports[0] and need it to exist.
    ASSERT_EQ(reports.size(), 1);
    // Trimmed, with the viewer's name; the account stays on the page.
    EXPECT_EQ(reports[0].certificateRef, QStringLiteral("cert-2025.pdf"));
    EXPECT_EQ(reports[0].relationship, QStringLiteral("son"));
    EXPECT_EQ(reports[0].reporterName, QStringLiteral("Lina Haddad"));
    EXPECT_EQ(reports[0].status, DeathReportStatus::reported);
    // The reports watched elsewhere are asked again.
    DeathReports& watched = app.t.scope->feature<LifecycleScope>().deathReports();
    // The watched list reloads in its own time, so it is polled. The && matters: value() may be
    // read only once hasValue() is true.
    EXPECT_TRUE(app.probe.waitFor([&] { return watched.value().hasValue() && watched.value().value().size() == 1; }));

    // The app was opened under /fr, and the button has to lead to the inbox under the same prefix.
    app.press(QStringLiteral("reportDeathBackToInbox"));
    EXPECT_EQ(app.t.scope->router().location(), QStringLiteral("/fr/inbox"));
    // Coming back starts afresh.
    app.go(QStringLiteral("/fr/report-death"));
    EXPECT_TRUE(app.shows(QStringLiteral("reportDeathFormCard")));
    EXPECT_EQ(app.typed(kCertificate), QString());
}

TEST(ReportDeath, LeavingDuringTheFilingChangesNothingOnThePage)
{
    ReportApp app(oneOwner());
    app.readyToFile();
    app.press(QStringLiteral("reportDeathFile"));
    // The page is left before the clock moves, so the filing ends with no page to show it. It must
    // still produce its one report, and must not navigate away from the inbox.
    app.go(QStringLiteral("/en/inbox"));
    EXPECT_FALSE(app.shows(QStringLiteral("reportDeathScreen")));
    app.t.clock->advanceMs(500);
    EXPECT_TRUE(app.probe.waitFor([&] { return app.reports().size() == 1; }));
    EXPECT_TRUE(app.probe.idle());
    EXPECT_EQ(app.t.scope->router().location(), QStringLiteral("/en/inbox"));
    app.go(QStringLiteral("/en/report-death"));
    // A filing that ended while the page was closed must not show its thanks on a page opened
    // later.
    EXPECT_FALSE(app.shows(QStringLiteral("reportDeathDone")));
    EXPECT_TRUE(app.shows(QStringLiteral("reportDeathFormCard")));
}

TEST(ReportDeath, TheKeyboardFilesAReport)
{
    ReportApp app(fixture(QStringLiteral("inbox_two_owners.json")), QStringLiteral("ar"));
    // Focus is given as if Tab had reached the row, and Return then chooses it in place of a
    // click.
    app.visible(QStringLiteral("reportDeathOwner_0"))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(app.probe.window(), Qt::Key_Return);
    EXPECT_TRUE(app.probe.waitShown(QStringLiteral("reportDeathFormCard")));
    app.fill(QStringLiteral("ref"), QStringLiteral("ابن"), QStringLiteral("..."));
    // From the last field, Tab reaches the submit button.
    QTest::keyClick(app.probe.window(), Qt::Key_Tab);
    EXPECT_TRUE(app.probe.waitFocus(QStringLiteral("reportDeathSubmit")));
    QTest::keyClick(app.probe.window(), Qt::Key_Space);
    EXPECT_TRUE(app.probe.waitShown(QStringLiteral("reportDeathConfirm")));
    QTest::keyClick(app.probe.window(), Qt::Key_Tab);
    // The Tab order puts the way back before the filing: submit, not yet, file.
    EXPECT_TRUE(app.probe.waitFocus(QStringLiteral("reportDeathNotYet")));
    QTest::keyClick(app.probe.window(), Qt::Key_Tab);
    EXPECT_TRUE(app.probe.waitFocus(QStringLiteral("reportDeathFile")));
    // Return files here while Space pressed the submit button above, so both activation keys are
    // tried.
    QTest::keyClick(app.probe.window(), Qt::Key_Return);
    app.t.clock->advanceMs(500);
    EXPECT_TRUE(app.probe.waitShown(QStringLiteral("reportDeathDone")));
    ASSERT_EQ(app.reports().size(), 1);
    EXPECT_EQ(app.reports()[0].relationship, QStringLiteral("ابن"));
    // Mirrored: the text starts at the right.
    EXPECT_EQ(app.visible(QStringLiteral("reportDeathDoneTitle"))->property("effectiveHorizontalAlignment").toInt(),
              int(Qt::AlignRight));
}

TEST(ReportDeath, FromTheInboxAndBack)
{
    // The window is this tall so that click(), which does not reveal its target first, can reach
    // the link in the inbox.
    ReportApp app(oneOwner(), QStringLiteral("en"), {1280, 2600});
    // The constructor has already opened the report page, so the test moves to the inbox to come
    // in by the link.
    app.go(QStringLiteral("/en/inbox"));
    app.click(QStringLiteral("inboxReportPassing"));
    EXPECT_TRUE(app.probe.waitShown(QStringLiteral("reportDeathFormCard")));
    app.readyToFile();
    app.press(QStringLiteral("reportDeathFile"));
    app.t.clock->advanceMs(500);
    EXPECT_TRUE(app.probe.waitShown(QStringLiteral("reportDeathBackToInbox")));
    app.press(QStringLiteral("reportDeathBackToInbox"));
    EXPECT_EQ(app.t.scope->router().location(), QStringLiteral("/en/inbox"));
    EXPECT_TRUE(app.shows(QStringLiteral("inboxReportPassing")));
}

// Pictures for a look, in build/shots/report_death/.
TEST(ReportDeathPictures, Stages)
{
    const QString dir = QStringLiteral(TAV_SHOTS_DIR);
    QDir().mkpath(dir);
    for (const QString locale : {QStringLiteral("en"), QStringLiteral("ar")}) {
        ReportApp app(oneOwner(), locale, {1280, 1100});
        // Pressing on the untouched form brings out the errors for the first picture; the same app
        // then goes on to the other two stages.
        app.press(QStringLiteral("reportDeathSubmit"));
        // Only the saving is checked: save() gives false when the file cannot be written, and the
        // picture is compared with nothing.
        EXPECT_TRUE(app.probe.grab().save(dir + QStringLiteral("/errors_%1.png").arg(locale)));
        app.fill(QStringLiteral("certificate.pdf"), QStringLiteral("daughter"), QStringLiteral("Peacefully, at home."));
        app.press(QStringLiteral("reportDeathSubmit"));
        EXPECT_TRUE(app.probe.grab().save(dir + QStringLiteral("/confirm_%1.png").arg(locale)));
        app.press(QStringLiteral("reportDeathFile"));
        app.t.clock->advanceMs(500);
        EXPECT_TRUE(app.probe.waitShown(QStringLiteral("reportDeathDone")));
        EXPECT_TRUE(app.probe.grab().save(dir + QStringLiteral("/done_%1.png").arg(locale)));
    }
}

} // namespace
