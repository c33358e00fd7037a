// The assistant page in the application's window over a vault in memory
// behind an unlocked session, driven from the keyboard: a question and its
// answer, a pasted passport read into the review sheet and saved, the
// notices of a blank, an over-long and an empty read, and a save refused by a
// locked vault. Pictures go to build/shots/assistant/.
#include "app/router/router.h"
#include "assistant_window.h"
#include "features/assistant/scribe_service.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::await;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// Two machine-readable lines of 44 characters under a plain heading. The length is part of the
// passport format, so an edit must keep it.
const QString kPassport = QStringLiteral("Passport\n"
                                         "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\n"
                                         "L898902C37UTO7408122F1204159ZE184226B<<<<<10\n");

class AssistantUi : public test::AssistantWindowTest {
protected:
    void SetUp() override { start(QStringLiteral("en")); }

    // Builds a new scope and window and leaves the page shown and at rest. SetUp has already done
    // this in English, so a test for another language calls it again before its first step. A
    // failed ASSERT in here ends this function; gtest skips the test body after that in SetUp, but
    // not when the body made the call.
    void start(const QString& locale, const QString& theme = QStringLiteral("dark"), QSize size = {1280, 900})
    {
        makeScope(locale, theme, true);
        probe = std::make_unique<QuickProbe>(*t->scope, size);
        t->scope->router().setDeveloperPages(false);
        activate();
        t->scope->router().go(QLatin1Char('/') + locale + QStringLiteral("/assistant"));
        ASSERT_TRUE(probe->waitShown(QStringLiteral("assistantScreen")));
        ASSERT_TRUE(probe->idle());
    }

    QQuickItem* documentArea() const { return test::assistantDocumentArea(*probe); }
    void pasteAndRead(const QString& text) { test::pasteAndRead(*probe, text); }
    // This name hides the base class's two-argument function, so the call has to be qualified. The
    // directory comes from the build as a macro.
    void shot(const QString& name) { AssistantWindowTest::shot(QStringLiteral(TAV_SHOTS_DIR), name); }
};

} // namespace

TEST_F(AssistantUi, AQuestionTypedAndSubmittedShowsItsAnswer)
{
    // The vault is empty at the start, which explains the zero and why neither the renewals nor
    // the contradictions have a panel.
    EXPECT_EQ(probe->text(QStringLiteral("assistantReadiness")), QStringLiteral("0%"));
    EXPECT_FALSE(probe->shows(QStringLiteral("assistantAnswer")));
    EXPECT_FALSE(probe->shows(QStringLiteral("assistantRenewalsPanel")));
    EXPECT_FALSE(probe->shows(QStringLiteral("assistantContradictionsPanel")));
    probe->type(QStringLiteral("assistantQuestion"), QStringLiteral("what is missing?"));
    press(Qt::Key_Return);
    ASSERT_TRUE(probe->waitText(QStringLiteral("assistantAnswer"),
                                QStringLiteral("Here is what is still missing:\nFinish your Identity details\n"
                                               "Finish your Contact details\nFinish your Legal anchors details\n"
                                               "Finish your Government IDs details")));
    // The box keeps its question; the send button answers too.
    EXPECT_EQ(probe->text(QStringLiteral("assistantQuestion")), QStringLiteral("what is missing?"));
    tabTo(QStringLiteral("assistantAsk"));
    // Quick Controls sets visualFocus when the focus came by keyboard, so this checks that the
    // focus ring is drawn, beyond having the focus.
    EXPECT_TRUE(probe->property(QStringLiteral("assistantAsk"), "visualFocus").toBool());
    // Back to the question, then select all and delete: the box kept its text, and typing straight
    // away would add to the old question.
    QTest::keyClick(probe->window(), Qt::Key_Backtab);
    QTest::keyClick(probe->window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(probe->window(), Qt::Key_Backspace);
    probe->type(QStringLiteral("assistantQuestion"), QStringLiteral("how complete am I?"));
    tabTo(QStringLiteral("assistantAsk"));
    // Space presses the focused button, the second way to submit after Return in the box.
    press(Qt::Key_Space);
    ASSERT_TRUE(probe->waitText(QStringLiteral("assistantAnswer"),
                                QStringLiteral("Your vault is 0% filled in. That measures the details you have "
                                               "entered, not legal validity.")));
    shot(QStringLiteral("answer_en_dark"));
    // Tab leaves the page's last control for the window's others, and comes back.
    tabTo(QStringLiteral("assistantRead"));
    // The question box comes before the button on the page, so reaching it by Tab means going once
    // round the window.
    tabTo(QStringLiteral("assistantQuestion"));
}

TEST_F(AssistantUi, APastedPassportOpensTheReviewAndSavingFilesOneEntry)
{
    pasteAndRead(kPassport);
    ASSERT_TRUE(probe->waitShown(QStringLiteral("proposalReviewHeading")));
    ASSERT_TRUE(probe->idle());
    // The type is proposed ticked, while the number is marked sensitive and waits for the user to
    // tick it. The test leaves both as they are, and the saved entry below depends on that.
    EXPECT_TRUE(tickState(probe->require(QStringLiteral("proposalTick_documentType"))));
    EXPECT_FALSE(tickState(probe->require(QStringLiteral("proposalTick_documentNumber"))));
    EXPECT_TRUE(probe->shows(QStringLiteral("proposalSensitive_documentNumber")));
    shot(QStringLiteral("sheet_en_dark"));
    tabTo(QStringLiteral("proposalReviewSave"));
    press(Qt::Key_Return);
    EXPECT_TRUE(noticeShows(QStringLiteral("Saved to your vault.")));
    ASSERT_TRUE(probe->waitHidden(QStringLiteral("proposalReviewHeading")));
    // One press of Save must make one entry; this counts the create calls that reached the
    // repository.
    ASSERT_EQ(repository->creates(), 1);
    // A fresh read of the section finds it with the confirmed values.
    const SectionListing listing = await(repository->inner->entriesForSection(QStringLiteral("personal-identification")));
    ASSERT_EQ(listing.entries.size(), 1);
    EXPECT_EQ(listing.entries[0].title, QStringLiteral("Passport"));
    EXPECT_EQ(listing.entries[0].data.value(QStringLiteral("documentType")), QStringLiteral("Passport"));
    // The unticked field is absent altogether, not stored as an empty value.
    EXPECT_FALSE(listing.entries[0].data.contains(QStringLiteral("documentNumber")));
    // The box keeps its text, and the focus comes back to it.
    EXPECT_EQ(documentArea()->property("text").toString(), kPassport);
    // Focus returns after the sheet has closed, possibly a moment later, hence the wait.
    EXPECT_TRUE(probe->waitFor([&] { return documentArea()->hasActiveFocus(); }));
}

TEST_F(AssistantUi, ABlankBoxDoesNothingAndATooLongTextSaysSoWithGroupedNumbers)
{
    pasteAndRead(QStringLiteral("   \n  "));
    // Nothing is expected to appear, so there is no event to wait for; letting the window come to
    // rest first gives a late notice or sheet the chance to show.
    ASSERT_TRUE(probe->idle());
    EXPECT_FALSE(snacks().showing());
    EXPECT_FALSE(sheetOpen());

    // One character over the limit, the smallest text that must be refused. It is also the number
    // the notice has to show, 150,001.
    pasteAndRead(QString(kScribeDocumentLimit + 1, u'a'));
    EXPECT_TRUE(noticeShows(QStringLiteral("That text is too long for me to read: 150,001 characters, and my limit "
                                           "is 150,000. Paste a smaller part and I will read it.")));
    // The button has to be usable again before the next text is read; the old notice is then
    // cleared away.
    ASSERT_TRUE(probe->waitProperty(QStringLiteral("assistantRead"), "enabled", true));
    snacks().dismiss();
    // Read it works again.
    pasteAndRead(kPassport);
    ASSERT_TRUE(probe->waitShown(QStringLiteral("proposalReviewHeading")));
}

TEST_F(AssistantUi, InFrenchTheTooLongNoticeGroupsTheFrenchWay)
{
    start(QStringLiteral("fr"));
    pasteAndRead(QString(kScribeDocumentLimit + 1, u'a'));
    // French groups thousands with the narrow no-break space U+202F, where the English notice has
    // a comma. An ordinary space would fail the comparison.
    EXPECT_TRUE(noticeShows(QStringLiteral("Ce texte est trop long pour être lu : 150\u202f001 caractères, alors que "
                                           "la limite est de 150\u202f000. Collez une partie plus courte et je la "
                                           "lirai.")));
}

// Differs from the blank box, which stays silent: here there was text to read, so the user is told
// that no field was found.
TEST_F(AssistantUi, ATextWithNothingToReadGivesItsNoticeAndNoSheet)
{
    pasteAndRead(QStringLiteral("lorem ipsum"));
    EXPECT_TRUE(noticeShows(
        QStringLiteral("I could not read any fields from that document. You can still add it yourself.")));
    // The notice may come before the page has finished, so the sheet is looked for once all is at
    // rest.
    ASSERT_TRUE(probe->idle());
    EXPECT_FALSE(sheetOpen());
}

TEST_F(AssistantUi, ASaveTheVaultRefusesKeepsTheSheetAndLockingClosesIt)
{
    pasteAndRead(kPassport);
    ASSERT_TRUE(probe->waitShown(QStringLiteral("proposalReviewHeading")));
    // Set after the sheet is open, so that reading the document succeeds and the save alone is
    // refused.
    repository->refuse = true;
    tabTo(QStringLiteral("proposalReviewSave"));
    press(Qt::Key_Return);
    EXPECT_TRUE(noticeShows(QStringLiteral("Could not save. Please try again.")));
    ASSERT_TRUE(probe->idle());
    EXPECT_TRUE(sheetOpen());
    // The sheet stays with its button enabled, so the user can try again without pasting and
    // ticking anew.
    EXPECT_TRUE(probe->property(QStringLiteral("proposalReviewSave"), "enabled").toBool());
    // Locked, the vault's gate takes the page's place: the sheet goes with it
    // and nothing is saved.
    t->scope->feature<SessionScope>().session().lock();
    // Page and sheet are waited for separately, since the sheet might otherwise outlive the page
    // it was opened from.
    ASSERT_TRUE(probe->waitHidden(QStringLiteral("assistantScreen")));
    ASSERT_TRUE(probe->waitHidden(QStringLiteral("proposalReviewHeading")));
    // The repository underneath can still be read after the lock, and its empty section shows that
    // the refused save left nothing behind.
    EXPECT_TRUE(await(repository->inner->entriesForSection(QStringLiteral("personal-identification"))).entries.isEmpty());
}

TEST_F(AssistantUi, InArabicTheAnswerAndTheSheetReadRightToLeft)
{
    // The narrow window and the light theme add a second layout to the pictures, beside the wide
    // dark one of the English tests.
    start(QStringLiteral("ar"), QStringLiteral("light"), {700, 900});
    probe->type(QStringLiteral("assistantQuestion"), QStringLiteral("ما الذي ينقص؟"));
    press(Qt::Key_Return);
    ASSERT_TRUE(probe->waitShown(QStringLiteral("assistantAnswer")));
    // Compares the opening sentence alone, enough to show that the Arabic question was understood
    // as asking what is missing.
    EXPECT_TRUE(probe->text(QStringLiteral("assistantAnswer")).startsWith(QStringLiteral("إليك ما لا يزال ناقصًا:")))
        << probe->text(QStringLiteral("assistantAnswer")).toStdString();
    shot(QStringLiteral("answer_ar_light"));
    // The passport text is the same Latin one in each language, so the sheet sets left-to-right
    // values inside a right-to-left page.
    pasteAndRead(kPassport);
    ASSERT_TRUE(probe->waitShown(QStringLiteral("proposalReviewHeading")));
    shot(QStringLiteral("sheet_ar_light"));
}
