// The proposal review sheet in an offscreen window over an inline host, its
// saves through the scope's committer over a repository in memory (or the
// locked one): ticks, chips, the notices, a failed save, one commit for two
// presses, display names through the overlay, the masked box in the
// accessible tree, the keyboard. Pictures go to build/shots/review_sheet/.
#include "design/snack_messenger.h"
#include "features/assistant/assistant_scope.h"
#include "features/assistant/field_policy.h"
#include "features/assistant/proposal_review.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "l10n/schema_i18n.h"
#include "navigation/page_scopes.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "assistant_window.h"
#include "support/accessible_texts.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QJSEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::await;
using tav::test::HeldRepository;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// The window stands in for an app page. openSheet creates a fresh sheet for each call, and the
// counter rises only after open() has returned, so a creation that fails in script leaves it
// unchanged and the test can tell. The sheet destroys itself on closing, which is what lets a test
// wait for its model to disappear.
const QByteArray kHost = R"(
import QtQuick
import QtQuick.Controls
import Testavia.Design
import Testavia.Features.Assistant
import Testavia.L10n
import Testavia.Navigation
ApplicationWindow {
    id: window
    visible: true
    color: TavTheme.palette.background
    property int opened: 0
    // Set by the test: what a page would be given by the router.
    property PageScopes scopes
    function openSheet(proposal) {
        const sheet = sheetComponent.createObject(window, {proposal: proposal, scopes: window.scopes});
        sheet.open();
        opened += 1;
    }
    Component {
        id: sheetComponent
        ProposalReviewSheet {
            onClosed: destroy()
        }
    }
}
)";

const QString kIdentity = QStringLiteral("edit-identity-document");

// Builds one row the way a scan would hand it over, with defaults for a plain suggested value.
// Confidence follows the review state: a suggested row gets high, any other medium, so a test sets
// only the review. Rows for ambiguous dates pass their readings in alternates, in the order of the
// chips.
FieldProposal proposalOf(const QString& key, const QString& value, ProposalReview review = ProposalReview::suggested,
                         bool sensitive = false, QStringList alternates = {})
{
    // The pointer is used without a check below, so the slug has to name a schema that exists.
    const EntrySchemaPtr schema = schemaBySlug(kIdentity);
    FieldProposal p;
    p.schemaSlug = kIdentity;
    p.sectionId = schema->sectionId;
    p.fieldKey = key;
    // A key the schema doesn't hold becomes its own label, which lets a test build a row for such
    // a key without following a null field.
    p.fieldLabel = schema->field(key) ? schema->field(key)->label : key;
    p.value = value;
    p.review = review;
    p.confidence = review == ProposalReview::suggested ? ProposalConfidence::high : ProposalConfidence::medium;
    p.sensitive = sensitive;
    p.alternates = std::move(alternates);
    p.documentTitle = QStringLiteral("Pasted document");
    p.sourceText = QStringLiteral("line");
    return p;
}

// Wraps rows in the document that the sheet takes as its input. An empty row list is valid and
// gives the sheet its empty line; safe holds the labels of fields that are named to the user but
// not read.
DocumentProposal identityProposal(QList<FieldProposal> rows, QStringList safe = {})
{
    return DocumentProposal{QStringLiteral("Pasted document"), kIdentity, QStringLiteral("Identity document"),
                            std::move(rows), std::move(safe)};
}

// The issue date reads as 12 March or 3 December, so it produces two chips. In the second zone
// line the character after L898902C3 is 7, while the specimen's correct check digit is 6, so the
// document number arrives as a value to check and starts unticked.
const QString kPassport = QStringLiteral("Passport\nIssue date: 12/03/2020\n"
                                         "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\n"
                                         "L898902C37UTO7408122F1204159ZE184226B<<<<<10\n");

// Each test begins with an unlocked vault in English and the dark theme. A test that needs another
// locale, theme, size or a locked vault calls start again, which replaces the scope and the window
// before any sheet is opened.
class ReviewSheet : public test::AssistantWindowTest {
protected:
    void SetUp() override { start(QStringLiteral("en")); }

    // The order matters: the scope comes first because the probe builds its window from it, then
    // the window receives its page scopes, and only then is it activated for keyboard input.
    void start(const QString& locale, const QString& theme = QStringLiteral("dark"), bool unlocked = true,
               QSize size = {1280, 900})
    {
        makeScope(locale, theme, unlocked);
        probe = std::make_unique<QuickProbe>(*t->scope, kHost, size);
        PageScopes& scopes = t->scope->registry().get<PageScopes>();
        // The page scopes belong to the registry. Marking them as owned by C++ keeps the QML
        // engine's garbage collector from deleting them once script holds a reference.
        QJSEngine::setObjectOwnership(&scopes, QJSEngine::CppOwnership);
        // openSheet copies this property into each sheet at creation, so it must be set before the
        // first call of open.
        probe->window()->setProperty("scopes", QVariant::fromValue(&scopes));
        activate();
    }

    // Returns once the heading is visible and the window has settled, so callers can read rows at
    // once. The assertions here leave only this method; a caller that must stop as well has to
    // check for a fatal failure itself.
    void open(const DocumentProposal& proposal)
    {
        const int before = probe->window()->property("opened").toInt();
        QMetaObject::invokeMethod(probe->window(), "openSheet", Q_ARG(QVariant, QVariant::fromValue(proposal)));
        // Compares with the count taken before the call, because several sheets can be opened in
        // one window and an absolute number would not fit them all.
        ASSERT_EQ(probe->window()->property("opened").toInt(), before + 1);
        ASSERT_TRUE(probe->waitShown(QStringLiteral("proposalReviewHeading")));
        ASSERT_TRUE(probe->idle());
    }

    // Runs the text through the scope's own scribe service instead of building rows by hand, so
    // the review states, alternates and values are the ones the feature really proposes. It needs
    // a started scope and blocks until the task is done.
    DocumentProposal passport()
    {
        return await(t->scope->feature<AssistantScope>().scribe().service().propose(
            ScribeDocument{QStringLiteral("Pasted document"), kPassport}));
    }

    // Saves one row while the repository holds the create, then closes the
    // sheet from the keyboard and waits until its state is gone.
    void closeWhileSaving()
    {
        // A suggested row starts ticked, so Save has something to write without another click.
        open(identityProposal({proposalOf(QStringLiteral("placeOfIssue"), QStringLiteral("Oslo"))}));
        // The gate has to exist before the click: a create that finds no gate runs straight
        // through, and there would be no save in progress to close the sheet on.
        repository->hold();
        probe->click(QStringLiteral("proposalReviewSave"));
        // The repository records the entry before it waits at the gate, so a count of one means
        // the save is under way and suspended there.
        ASSERT_TRUE(probe->waitFor([&] { return repository->creates() == 1; }));
        press(Qt::Key_Escape);
        ASSERT_TRUE(probe->waitHidden(QStringLiteral("proposalReviewHeading")));
        // A hidden heading is not enough, since the sheet is destroyed after it closes. Waiting
        // for the model to go makes sure that the rest of the save runs without it.
        ASSERT_TRUE(probe->waitFor([&] { return probe->window()->findChild<ProposalReviewModel*>() == nullptr; }));
    }

    QString box(const QString& key) const { return probe->text(QStringLiteral("proposalBox_") + key); }
    // Hides the base method of the same name and supplies the output directory, so tests pass just
    // the picture's name.
    void shot(const QString& name) { AssistantWindowTest::shot(QStringLiteral(TAV_SHOTS_DIR), name); }
};

} // namespace

// With no row ticked, Save answers with a notice and leaves the sheet open, so the user can still
// tick something. The two rows differ in sensitivity to show that the sensitive mark is separate
// from the check mark.
TEST_F(ReviewSheet, OnlyRowsToCheckOpenUntickedAndSavingNothingKeepsItOpen)
{
    open(identityProposal({proposalOf(QStringLiteral("documentNumber"), QStringLiteral("X123"), ProposalReview::needsReview, true),
                           proposalOf(QStringLiteral("expiryDate"), QStringLiteral("2030-01-01"), ProposalReview::needsReview)}));
    EXPECT_FALSE(tickState(probe->require(QStringLiteral("proposalTick_documentNumber"))));
    EXPECT_FALSE(tickState(probe->require(QStringLiteral("proposalTick_expiryDate"))));
    EXPECT_TRUE(probe->shows(QStringLiteral("proposalCheck_expiryDate")));
    EXPECT_FALSE(probe->shows(QStringLiteral("proposalSensitive_expiryDate")));
    EXPECT_TRUE(probe->shows(QStringLiteral("proposalSensitive_documentNumber")));
    EXPECT_FALSE(probe->shows(QStringLiteral("proposalReviewEmpty")));
    EXPECT_FALSE(probe->shows(QStringLiteral("proposalReviewSafeMode")));
    EXPECT_EQ(probe->text(QStringLiteral("proposalOrigin_expiryDate")), QStringLiteral("From Pasted document"));

    // The button is enabled although nothing is ticked; it is the existence of rows, not of ticks,
    // that makes it usable here.
    probe->click(QStringLiteral("proposalReviewSave"));
    EXPECT_TRUE(noticeShows(QStringLiteral("Nothing selected to save.")));
    // Settling first gives a wrongly closing sheet or a stray create the time to show up before
    // the next two checks.
    ASSERT_TRUE(probe->idle());
    EXPECT_TRUE(sheetOpen());
    EXPECT_EQ(repository->creates(), 0);

    // Esc closes it without saving.
    probe->require(QStringLiteral("proposalTick_expiryDate"))->forceActiveFocus(Qt::TabFocusReason);
    // Ticking a row first makes the Escape below meaningful: the sheet now holds something that
    // could be saved, and still no create may follow.
    press(Qt::Key_Space);
    EXPECT_TRUE(probe->waitFor([&] { return tickState(probe->require(QStringLiteral("proposalTick_expiryDate"))); }));
    press(Qt::Key_Escape);
    EXPECT_TRUE(probe->waitHidden(QStringLiteral("proposalReviewHeading")));
    EXPECT_EQ(repository->creates(), 0);
}

// A document without readable fields still tells the user what happened and which fields are left
// to them.
TEST_F(ReviewSheet, NoRowsButSafeModeLabelsShowTheEmptyLineThePanelAndADisabledSave)
{
    open(identityProposal({}, safeModeFieldLabels(kIdentity)));
    EXPECT_TRUE(probe->shows(QStringLiteral("proposalReviewEmpty")));
    EXPECT_EQ(probe->text(QStringLiteral("proposalReviewEmpty")),
              QStringLiteral("I could not read any fields from that document. You can still add it yourself."));
    EXPECT_TRUE(probe->shows(QStringLiteral("proposalReviewSafeMode")));
    EXPECT_EQ(probe->text(QStringLiteral("proposalReviewSafeTitle")), QStringLiteral("I will not read these"));
    EXPECT_EQ(probe->text(QStringLiteral("proposalReviewSafeLabel")), QStringLiteral("Access instructions"));
    // Without rows there is nothing to tick, so Save is disabled, unlike a sheet whose rows are
    // all unticked, where it stays enabled and answers with a notice.
    EXPECT_FALSE(probe->property(QStringLiteral("proposalReviewSave"), "enabled").toBool());
    EXPECT_EQ(probe->text(QStringLiteral("proposalReviewHeading")), QStringLiteral("Filing as: Identity document"));
}

TEST_F(ReviewSheet, TheSecondChipFromTheKeyboardTicksTheRowAndIsSaved)
{
    // Kept in a variable so that the ticks can be compared with the review state of each proposed
    // row.
    const DocumentProposal proposal = passport();
    open(proposal);
    // The suggested rows start ticked, those to check do not.
    for (const FieldProposal& p : proposal.proposals)
        EXPECT_EQ(tickState(probe->require(QStringLiteral("proposalTick_") + p.fieldKey)),
                  p.review == ProposalReview::suggested)
            << p.fieldKey.toStdString();
    EXPECT_FALSE(tickState(probe->require(QStringLiteral("proposalTick_issueDate"))));
    // The line quotes the date as it stands in the document. The chips spell out both readings,
    // day first and then month first, so 12/03/2020 gives March 12 and December 3.
    EXPECT_EQ(probe->text(QStringLiteral("proposalAlternates_issueDate")),
              QStringLiteral("12/03/2020 can be read more than one way. Pick the correct date:"));
    EXPECT_EQ(probe->text(QStringLiteral("proposalChip_issueDate_0")), QStringLiteral("March 12, 2020"));
    EXPECT_EQ(probe->text(QStringLiteral("proposalChip_issueDate_1")), QStringLiteral("December 3, 2020"));

    // Gives the keyboard walk a fixed starting point among the rows; from here on the test uses
    // keys alone, through to the save.
    probe->require(QStringLiteral("proposalTick_documentType"))->forceActiveFocus(Qt::TabFocusReason);
    tabTo(QStringLiteral("proposalChip_issueDate_1"));
    press(Qt::Key_Space);
    // The chip shows the date in words, but the box receives the ISO form 2020-12-03, which is
    // also what reaches the entry.
    ASSERT_TRUE(probe->waitFor([&] { return box(QStringLiteral("issueDate")) == QStringLiteral("2020-12-03"); }));
    // Picking a reading settles the doubt, so the row ticks itself without a separate press on its
    // box.
    EXPECT_TRUE(tickState(probe->require(QStringLiteral("proposalTick_issueDate"))));
    EXPECT_TRUE(probe->property(QStringLiteral("proposalChip_issueDate_1"), "chosen").toBool());
    EXPECT_FALSE(probe->property(QStringLiteral("proposalChip_issueDate_0"), "chosen").toBool());
    // Choosing the chosen chip again changes nothing.
    press(Qt::Key_Space);
    // The second press changes nothing, so there is no new state to wait for; the window is left
    // to settle before the box is read again.
    ASSERT_TRUE(probe->idle());
    EXPECT_EQ(box(QStringLiteral("issueDate")), QStringLiteral("2020-12-03"));

    shot(QStringLiteral("passport_chosen_en"));
    tabTo(QStringLiteral("proposalReviewSave"));
    press(Qt::Key_Return);
    EXPECT_TRUE(noticeShows(QStringLiteral("Saved to your vault.")));
    ASSERT_TRUE(probe->waitHidden(QStringLiteral("proposalReviewHeading")));
    ASSERT_EQ(repository->creates(), 1);
    // A reference into the repository's list, good for as long as no further create is appended.
    const NewVaultEntry& made = repository->made.first();
    EXPECT_EQ(made.data.value(QStringLiteral("issueDate")), QStringLiteral("2020-12-03"));
    EXPECT_EQ(made.data.value(QStringLiteral("documentType")), QStringLiteral("Passport"));
    EXPECT_FALSE(made.data.contains(QStringLiteral("documentNumber"))); // to check, left unticked
    // The title is not the document's own, which is "Pasted document".
    EXPECT_EQ(made.title, QStringLiteral("Passport"));
}

// An emptied row that is still ticked counts as a selection, so the save goes ahead, writes
// nothing and closes the sheet. The notice is the same as with no ticks, but there the sheet stays
// open.
TEST_F(ReviewSheet, AnEmptiedTickedBoxSavesNothingAndCloses)
{
    open(identityProposal({proposalOf(QStringLiteral("placeOfIssue"), QStringLiteral("Oslo"))}));
    QQuickItem* input = probe->require(QStringLiteral("proposalBox_placeOfIssue"));
    input->forceActiveFocus(Qt::TabFocusReason);
    // Select all and one Backspace clear the box whatever its length.
    QTest::keyClick(probe->window(), Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Backspace);
    ASSERT_TRUE(probe->waitFor([&] { return box(QStringLiteral("placeOfIssue")).isEmpty(); }));
    // Emptying the text leaves the tick alone, and this test depends on it: an unticked row would
    // take the path that keeps the sheet open.
    EXPECT_TRUE(tickState(probe->require(QStringLiteral("proposalTick_placeOfIssue"))));
    probe->click(QStringLiteral("proposalReviewSave"));
    EXPECT_TRUE(noticeShows(QStringLiteral("Nothing selected to save.")));
    EXPECT_TRUE(probe->waitHidden(QStringLiteral("proposalReviewHeading")));
    EXPECT_EQ(repository->creates(), 0);
}

// The repository holds the first create, so the second press is certain to arrive while the save
// is still running.
TEST_F(ReviewSheet, TwoPressesMakeOneCommit)
{
    open(identityProposal({proposalOf(QStringLiteral("placeOfIssue"), QStringLiteral("Oslo"))}));
    repository->hold();
    probe->click(QStringLiteral("proposalReviewSave"));
    ASSERT_TRUE(probe->waitFor([&] { return repository->creates() == 1; }));
    EXPECT_TRUE(probe->waitProperty(QStringLiteral("proposalReviewSave"), "enabled", false));
    // Pressed again while the first save runs: by mouse and through the model.
    probe->click(QStringLiteral("proposalReviewSave"));
    // The model is looked up by type below the window, which works while a single sheet is open.
    auto* review = probe->window()->findChild<ProposalReviewModel*>();
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(review->saving());
    // Calls the model directly because the disabled button stops the mouse click before it gets
    // there. This shows that the model itself also ignores a save during a save.
    review->save();
    // A second create would be recorded before it waits at the gate, so settling here lets it show
    // in the final count.
    ASSERT_TRUE(probe->idle());
    repository->release();
    EXPECT_TRUE(noticeShows(QStringLiteral("Saved to your vault.")));
    EXPECT_TRUE(probe->waitHidden(QStringLiteral("proposalReviewHeading")));
    EXPECT_EQ(repository->creates(), 1);
}

TEST_F(ReviewSheet, ASheetClosedWhileSavingShowsNoNotice)
{
    // The helper's assertions return only from the helper; without this wrapper the test would run
    // on and call release with no gate in place.
    ASSERT_NO_FATAL_FAILURE(closeWhileSaving());
    repository->release();
    // The count rises after the inner create has returned, so the entry was written even though
    // the sheet was gone.
    ASSERT_TRUE(probe->waitFor([&] { return repository->completed == 1; }));
    // An absent notice proves little unless the window has had time to show one.
    ASSERT_TRUE(probe->idle());
    EXPECT_FALSE(snacks().showing());
}

// Success after closing stays silent, but a failure must still reach the user, who would otherwise
// believe the entry was saved.
TEST_F(ReviewSheet, ASheetClosedWhileASaveFailsStillSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(closeWhileSaving());
    // A held create looks at this flag again when the gate opens, so it has to be set before the
    // release.
    repository->refuse = true;
    repository->release();
    EXPECT_TRUE(noticeShows(QStringLiteral("Could not save. Please try again.")));
    // The refusal is thrown before the inner create starts, so nothing counts as completed.
    EXPECT_EQ(repository->completed, 0);
}

TEST_F(ReviewSheet, ALockedVaultKeepsTheSheetWithItsTicksAndTexts)
{
    // Starts over with a locked vault, replacing the scope and window made by SetUp.
    start(QStringLiteral("en"), QStringLiteral("dark"), false);
    // One row starts ticked and one unticked, so the test can change both a text and a tick and
    // see each survive the failure.
    open(identityProposal({proposalOf(QStringLiteral("placeOfIssue"), QStringLiteral("Oslo")),
                           proposalOf(QStringLiteral("issuingAuthority"), QStringLiteral("Police"), ProposalReview::needsReview)}));
    probe->require(QStringLiteral("proposalBox_placeOfIssue"))->forceActiveFocus(Qt::TabFocusReason);
    // Moves the caret behind "Oslo", so the typed characters are appended and the box ends as
    // "Oslo city".
    press(Qt::Key_End);
    // The std::string keeps the literal's closing null character out of the loop, so no extra key
    // is sent.
    for (const char c : std::string(" city"))
        QTest::keyClick(probe->window(), c);
    probe->click(QStringLiteral("proposalTick_issuingAuthority"));
    probe->click(QStringLiteral("proposalReviewSave"));
    EXPECT_TRUE(noticeShows(QStringLiteral("Could not save. Please try again.")));
    ASSERT_TRUE(probe->idle());
    EXPECT_TRUE(sheetOpen());
    EXPECT_EQ(box(QStringLiteral("placeOfIssue")), QStringLiteral("Oslo city"));
    EXPECT_TRUE(tickState(probe->require(QStringLiteral("proposalTick_placeOfIssue"))));
    EXPECT_TRUE(tickState(probe->require(QStringLiteral("proposalTick_issuingAuthority"))));
    // Save is enabled again after the failure, so the user can retry with the same rows.
    EXPECT_TRUE(probe->property(QStringLiteral("proposalReviewSave"), "enabled").toBool());
}

TEST_F(ReviewSheet, RefusedKeysAreNamedInTheClosingNoticeInArabic)
{
    start(QStringLiteral("ar"));
    // The first row can be saved; the other two are refused by their keys, whatever their values
    // are.
    open(identityProposal({proposalOf(QStringLiteral("placeOfIssue"), QStringLiteral("Oslo")),
                           proposalOf(QStringLiteral("deliveryPreference"), QStringLiteral("Share")),
                           proposalOf(QStringLiteral("organDonor"), QStringLiteral("yes"))}));
    EXPECT_EQ(probe->text(QStringLiteral("proposalReviewHeading")), QStringLiteral("الحفظ ضمن: ") +
                                                                        loadSchemaI18n(QStringLiteral("ar")).tr(
                                                                            entryConfigKey(kIdentity, QStringLiteral("title")),
                                                                            QStringLiteral("Identity document")));
    probe->click(QStringLiteral("proposalReviewSave"));
    const SchemaI18n ar = loadSchemaI18n(QStringLiteral("ar"));
    // The names follow the order of the rows and are joined by the Arabic comma. organDonor has no
    // display name, so its key appears as it is.
    const QString names = proposalFieldName(ar, kIdentity, QStringLiteral("deliveryPreference")) + QStringLiteral("، ") +
                          QStringLiteral("organDonor");
    EXPECT_TRUE(noticeShows(QStringLiteral("حُفظ في خزنتك. لم أكتب ") + names +
                            QStringLiteral(": فهذه قرارات لا يتخذها إلا إنسان، لذا أدخلها بنفسك.")));
    // Refused rows don't block the rest: the remaining row still makes one entry.
    EXPECT_EQ(repository->creates(), 1);
}

// Two facts choose the notice: whether an entry was made and whether any key was refused. Their
// four combinations are checked in both languages without opening a sheet.
TEST(ReviewSheetNotices, TheFourClosingNoticesInEnglishAndArabic)
{
    // No overlay is loaded, so "Delivery preference" stays English in the Arabic sentences too;
    // only the sentence and the separator follow the locale.
    const SchemaI18n english;
    const QString entry = QStringLiteral("id-1");
    const QStringList two{QStringLiteral("deliveryPreference"), QStringLiteral("organDonor")};
    struct Case {
        const char* locale;
        std::optional<QString> id;
        QStringList rejected;
        QString notice;
    };
    // An absent id means that nothing was saved. With refused keys the notice explains why;
    // without them it says that nothing was selected.
    const QList<Case> cases{
        {"en", std::nullopt, two,
         QStringLiteral("Nothing was saved. Delivery preference, organDonor are decisions only a person can make, so I "
                        "never write them.")},
        {"en", std::nullopt, {}, QStringLiteral("Nothing selected to save.")},
        {"en", entry, two,
         QStringLiteral("Saved to your vault. I did not write Delivery preference, organDonor: these are decisions only a "
                        "person can make, so please set them yourself.")},
        {"en", entry, {}, QStringLiteral("Saved to your vault.")},
        {"ar", std::nullopt, two,
         QStringLiteral("لم يُحفظ شيء. Delivery preference، organDonor قرارات لا يتخذها إلا إنسان، لذا لا أكتبها أبدًا.")},
        {"ar", std::nullopt, {}, QStringLiteral("لم يُحدَّد شيء للحفظ.")},
        {"ar", entry, two,
         QStringLiteral("حُفظ في خزنتك. لم أكتب Delivery preference، organDonor: فهذه قرارات لا يتخذها إلا إنسان، لذا "
                        "أدخلها بنفسك.")},
        {"ar", entry, {}, QStringLiteral("حُفظ في خزنتك.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(proposalCommitNotice(lookupAppLocalizations(QString::fromLatin1(c.locale)), english, kIdentity,
                                       ScribeCommitOutcome{c.id, c.rejected}),
                  c.notice)
            << c.locale;
}

TEST_F(ReviewSheet, DisplayNamesInFrenchThroughTheOverlay)
{
    start(QStringLiteral("fr"));
    // The second row carries an ambiguous date with both readings given by hand, so the test
    // doesn't depend on what a scan finds.
    open(identityProposal({proposalOf(QStringLiteral("documentType"), QStringLiteral("Passport")),
                           proposalOf(QStringLiteral("expiryDate"), QStringLiteral("12/03/2030"), ProposalReview::needsReview,
                                      false, {QStringLiteral("2030-03-12"), QStringLiteral("2030-12-03")})},
                          safeModeFieldLabels(kIdentity)));
    EXPECT_EQ(probe->text(QStringLiteral("proposalReviewHeading")), QStringLiteral("Classement : Pièce d'identité"));
    EXPECT_EQ(probe->text(QStringLiteral("proposalName_documentType")), QStringLiteral("Type de document"));
    EXPECT_EQ(probe->text(QStringLiteral("proposalReviewSafeLabel")), QStringLiteral("Instructions d'accès"));
    EXPECT_TRUE(probe->shows(QStringLiteral("proposalCheck_expiryDate")));
    // The ISO reading 2030-03-12 is spelled out in the language of the app.
    EXPECT_EQ(probe->text(QStringLiteral("proposalChip_expiryDate_0")), QStringLiteral("12 mars 2030"));
    EXPECT_EQ(probe->text(QStringLiteral("proposalAlternates_expiryDate")),
              QStringLiteral("12/03/2030 peut se lire de plusieurs façons. Choisissez la bonne date :"));
    // Only the words around it are translated; the document's title is the user's text and stays
    // as given.
    EXPECT_EQ(probe->text(QStringLiteral("proposalOrigin_expiryDate")), QStringLiteral("Depuis Pasted document"));
}

// Hiding the characters on screen is not enough, because a screen reader takes its text from the
// accessible tree.
TEST_F(ReviewSheet, AMaskedValueIsNotInTheAccessibleTree)
{
    open(identityProposal({proposalOf(QStringLiteral("documentNumber"), QStringLiteral("L898902C3"),
                                      ProposalReview::needsReview, true)}));
    QQuickItem* input = probe->require(QStringLiteral("proposalBox_documentNumber"));
    // One bullet for each of the nine characters of L898902C3.
    EXPECT_EQ(input->property("displayText").toString(), QString(9, QChar(0x2022)));
    const QStringList seen = test::accessibleTexts(QAccessible::queryAccessibleInterface(probe->window()));
    // An empty list would let the loop below pass without looking at anything; finding the field's
    // label then shows that the walk reached the row.
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.contains(QStringLiteral("Document number")));
    for (const QString& text : seen)
        EXPECT_FALSE(text.contains(QStringLiteral("L898902C3"))) << text.toStdString();
    // The box's own node names the field.
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(input);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Document number"));
}

// Produces pictures to look at; apart from the opening of each sheet nothing is asserted. Every
// combination starts a new scope, since locale and theme are given at the start.
TEST_F(ReviewSheet, Pictures)
{
    for (const char* theme : {"dark", "light"}) {
        for (const char* locale : {"en", "ar"}) {
            start(QString::fromLatin1(locale), QString::fromLatin1(theme), true, {1000, 1280});
            // The proposal is made anew for each combination, from the service of the scope that
            // was just started.
            open(passport());
            shot(QStringLiteral("passport_%1_%2").arg(QString::fromLatin1(locale), QString::fromLatin1(theme)));
        }
    }
    start(QStringLiteral("fr"), QStringLiteral("light"), true, {1000, 1280});
    // A French text of labelled lines without a passport zone, so this picture shows rows that
    // come from labels.
    const DocumentProposal profile = await(t->scope->feature<AssistantScope>().scribe().service().propose(ScribeDocument{
        QStringLiteral("Document collé"),
        QStringLiteral("Nom : Anna Eriksson\nDate de naissance : 12/08/1974\nNationalité : norvégienne\n"
                       "E-mail : anna@example.org\nTéléphone : +33 6 12 34 56 78\n")}));
    open(profile);
    shot(QStringLiteral("profile_fr_light"));
}
