// The entry editor page in the root view, as a signed-in owner against the
// local services and the real core: opening, validating, leaving by back with
// and without the discard question, deleting, the two-column layout, the new
// form's draft, and an owner's round of edits with files.
#include "editor_fixture.h"


#include "l10n/l10n.h"
#include "l10n/schema_i18n.h"
#include "platform/preference_store.h"
#include "session/session_scope.h"
#include "support/conditional_selects.h"
#include "vaultdata/entry_schema.h"
#include "vaultdata/entry_schemas.h"

#include "prefs/preferences.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace tav;
using namespace tav::test;

namespace {

// One asset is this path, a slash and its id; the tests count requests and force failures by these
// paths.
const QString kAssets = QStringLiteral("/assets/api/v1/assets");

// One schema with every case of the grouping: fields of a declared group, a field without a group,
// a field whose group is not declared, and a declared group that gets no field. The groups are
// mixed in the field list, so keeping the order within a group is tested too.
EntrySchema groupedSchema()
{
    auto field = [](QString key, FieldType type, std::optional<QString> group, QStringList options = {}) {
        FieldDef f;
        f.key = std::move(key);
        f.type = type;
        f.group = std::move(group);
        f.options = std::move(options);
        return f;
    };
    EntrySchema s;
    s.slug = QStringLiteral("t");
    s.groups = {QStringLiteral("Main"), QStringLiteral("Details"), QStringLiteral("Empty")};
    s.fields = {
        field(QStringLiteral("a"), FieldType::text, QStringLiteral("Main")),
        field(QStringLiteral("loose"), FieldType::textarea, std::nullopt),
        field(QStringLiteral("stray"), FieldType::text, QStringLiteral("Nowhere")),
        field(QStringLiteral("r4"), FieldType::radio, QStringLiteral("Main"), {"1", "2", "3", "4"}),
        field(QStringLiteral("r5"), FieldType::radio, QStringLiteral("Main"), {"1", "2", "3", "4", "5"}),
        field(QStringLiteral("m"), FieldType::multiselect, QStringLiteral("Main")),
        field(QStringLiteral("f"), FieldType::attachment, QStringLiteral("Main")),
    };
    return s;
}

} // namespace

TEST(EditorGroups, GroupsTakeTheirFieldsInOrderAndLeaveStraysOut)
{
    // "stray" names a group the schema doesn't declare, so it turns up in none of the three.
    const QList<EditorGroup> groups = editorGroups(groupedSchema());
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].keys, (QStringList{"a", "r4", "r5", "m", "f"}));
    // Runs parallel to the keys. The text field and the radio with four options stay at half
    // width; a fifth option, a multiselect or an attachment takes the whole row.
    EXPECT_EQ(groups[0].fullWidth, (QList<bool>{false, false, true, true, true}));
    EXPECT_EQ(groups[1].keys, QStringList{"loose"}); // no group counts as Details
    EXPECT_TRUE(groups[1].details);
    EXPECT_TRUE(groups[2].keys.isEmpty());

    EntrySchema plain = groupedSchema();
    // With no groups declared, a single Details group remains. The fields that name "Main" are now
    // strays as well, so only the ungrouped one is left.
    plain.groups.clear();
    const QList<EditorGroup> one = editorGroups(plain);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].title, "Details");
    EXPECT_EQ(one[0].keys, QStringList{"loose"});
}

// Adds nothing to the fixture; it gives these tests a suite of their own.
class EntryEditorTest : public EditorTest {};

// A value preset by the query belongs to the form's starting state and is not an edit. If it
// counted as one, a form nobody has touched would ask about discarding when left.
TEST_F(EntryEditorTest, AnIdentityDocumentOpensWithItsTypePreselectedCleanAndLeavesWithoutAsking)
{
    EntryEditorModel* editor = open(editPath("edit-identity-document", "documentType=Passport"));
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->status(), EntryEditorModel::Ready);
    EXPECT_EQ(editor->form()->valueOf("documentType"), "Passport");
    EXPECT_FALSE(editor->isDirty());
    EXPECT_EQ(view().text("entryEditorTitle"), "New Identity document");
    view().click("shellBack");
    EXPECT_TRUE(until([&] { return router().path() == "/en/vault/personal-identification"; }));
    EXPECT_FALSE(view().shows("tavConfirmTitle"));

    // A schema without that field ignores it.
    editor = open(editPath("edit-asset-entry", "documentType=Passport"));
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->form()->values().contains("documentType"));
    EXPECT_FALSE(editor->isDirty());
}

// Arabic comes twice, before and after English, so the texts are seen to change in both
// directions.
TEST_F(EntryEditorTest, TheSchemaTextsAreInTheLanguageOfTheRouteWhateverTheStoredSetting)
{
    // The stored setting stays English; only the route says which language.
    const SchemaI18n arabic = loadSchemaI18n(QStringLiteral("ar"));
    const QString slug = QStringLiteral("edit-identity-document");
    const QString field = QStringLiteral("accessInstructions");
    const FieldDef* def = schemaBySlug(slug)->field(field);
    ASSERT_TRUE(def);
    const struct {
        const char* locale;
        QString label;
        QString help;
    } cases[] = {
        {"ar", arabic.tr(entryFieldKey(slug, field, "label"), {}), arabic.tr(entryFieldKey(slug, field, "helpText"), {})},
        {"en", def->label, def->helpText.value_or(QString())},
        {"ar", arabic.tr(entryFieldKey(slug, field, "label"), {}), arabic.tr(entryFieldKey(slug, field, "helpText"), {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // A missing translation must fail here, as an empty label could otherwise match an empty
        // text on the page.
        ASSERT_FALSE(c.label.isEmpty());
        ASSERT_TRUE(open(editPath(slug, "documentType=Passport", QString::fromLatin1(c.locale))));
        // Opening a route in another language must leave the stored setting alone.
        EXPECT_EQ(app().localeController().value(), "en");
        // The page stays when only the language changes; its texts change.
        EXPECT_TRUE(until([&] { return view().text("field-" + field + "-label") == c.label.toUpper(); })) // in capitals
            << view().text("field-" + field + "-label").toStdString();
        EXPECT_EQ(view().text("field-" + field + "-help"), c.help);
        // Compares two truths: the title must be the English one in the "en" round and must not be
        // in the "ar" rounds.
        EXPECT_EQ(view().text("entryEditorTitle") == "New Identity document", QLatin1String(c.locale) == "en");
    }
}

TEST_F(EntryEditorTest, AnUnknownSlugOrIdShowsEntryNotFound)
{
    // Two ways to miss: a slug without a schema, and a real slug with a fresh random id that no
    // entry has. The first path is spelled out because editPath would put an unknown slug under
    // its fallback section.
    for (const QString& path : {QStringLiteral("/en/vault/assets-digital-access/edit/edit-nothing"),
                                editPath("edit-asset-entry", "id=" + QUuid::createUuid().toString(QUuid::WithoutBraces))}) {
        SCOPED_TRACE(path.toStdString());
        EntryEditorModel* editor = open(path);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->status(), EntryEditorModel::NotFound);
        EXPECT_TRUE(view().shows("entryEditorNotFound"));
        EXPECT_EQ(view().text("entryEditorNotFound"), "Entry not found.");
        EXPECT_FALSE(view().shows("entryEditorScroll"));
    }
}

// Of the two required fields one is filled and one left empty, so the test also shows that the
// error lands on the empty one alone.
TEST_F(EntryEditorTest, AnEmptyRequiredFieldStopsTheSaveWithItsMessage)
{
    EntryEditorModel* editor = open(editPath("edit-asset-entry"));
    ASSERT_TRUE(editor);
    view().type("field-assetName-input", "Mail account");
    // Counted before the press, so that uploads made earlier, during sign-in for example, don't
    // blur the comparison below.
    const qint64 before = control->count("POST", kAssets);
    press("entryEditorSave");
    EXPECT_TRUE(view().shows("entryEditorFixMessage"));
    EXPECT_EQ(view().text("entryEditorFixMessage"), "Please fix the highlighted fields.");
    EXPECT_EQ(editor->form()->errorCodeOf("assetCategory"), "fieldRequired");
    EXPECT_EQ(editor->form()->errorCodeOf("assetName"), "");
    // The save button sits far below the first field at fault: the form
    // scrolls back up to it.
    QQuickItem* scroll = view().byName(QStringLiteral("entryEditorScroll"));
    QQuickItem* failing = view().require(QStringLiteral("field-assetCategory"));
    ASSERT_TRUE(scroll && failing);
    // Mapped to the scroll view itself and not to its content, so this is the place on screen:
    // from 0 to the view's height, the field is wholly visible.
    const qreal top = failing->mapToItem(scroll, QPointF(0, 0)).y();
    EXPECT_GE(top, 0);
    EXPECT_LE(top + failing->height(), scroll->height());
    // A save starts at the press: none is running, and none reached the services.
    EXPECT_FALSE(editor->saving());
    EXPECT_EQ(control->count("POST", kAssets), before);
    EXPECT_EQ(router().path(), "/en/vault/assets-digital-access/edit/edit-asset-entry");
}

// The ways of leaving that are turned down come first, all on the same edited form; the accepted
// one comes last because it ends the page.
TEST_F(EntryEditorTest, TheDiscardQuestionAnswersFromCancelBackAndAltLeft)
{
    EntryEditorModel* editor = open(editPath("edit-asset-entry"));
    ASSERT_TRUE(editor);
    view().type("field-assetName-input", "Bank login");
    ASSERT_TRUE(editor->isDirty());
    const QString here = router().path();

    auto dialogUp = [&] { return until([&] { return view().shows("tavConfirmTitle"); }, 3000); };
    // Each round waits for the dialog to go before the next begins. Otherwise the next dialogUp
    // could be satisfied by the dialog that is still closing, and would prove nothing.
    auto dialogGone = [&] { return until([&] { return !view().shows("tavConfirmTitle"); }, 3000); };

    // Cancel, then "Keep editing".
    press("entryEditorCancel");
    ASSERT_TRUE(dialogUp());
    EXPECT_EQ(view().text("tavConfirmTitle"), "Discard unsaved changes?");
    EXPECT_EQ(view().text("tavConfirmMessage"), "You have edits that haven’t been saved. Leave anyway?");
    EXPECT_EQ(view().property("tavConfirmCancel", "label").toString(), "Keep editing");
    EXPECT_EQ(view().property("tavConfirmAccept", "label").toString(), "Discard");
    view().click("tavConfirmCancel");
    ASSERT_TRUE(dialogGone());
    EXPECT_EQ(router().path(), here);

    // The shell's Back, then a close by Escape: still editing.
    view().click("shellBack");
    ASSERT_TRUE(dialogUp());
    QTest::keyClick(view().window(), Qt::Key_Escape);
    ASSERT_TRUE(dialogGone());
    EXPECT_EQ(router().path(), here);
    // Closing the dialog by Escape counts as staying, and the typed value must survive it.
    EXPECT_EQ(editor->form()->valueOf("assetName"), "Bank login");

    // The mouse's back button asks too.
    QTest::mouseClick(view().window(), Qt::BackButton, Qt::NoModifier, QPoint(640, 450));
    ASSERT_TRUE(dialogUp());
    view().click("tavConfirmCancel");
    ASSERT_TRUE(dialogGone());

    // Alt+Left, then "Discard": back to the section.
    QTest::keyClick(view().window(), Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(dialogUp());
    view().click("tavConfirmAccept");
    EXPECT_TRUE(until([&] { return router().path() == "/en/vault/assets-digital-access"; }));
}

TEST_F(EntryEditorTest, AFailedDeleteKeepsTheQuestionAndARetryLeavesWithoutAsking)
{
    // Both required fields are filled, as in an entry the form itself would have saved.
    const VaultEntry entry = create("edit-asset-entry", {{"assetName", "Old phone"}, {"assetCategory", "Other"}});
    EntryEditorModel* editor = open(editPath("edit-asset-entry", "id=" + entry.id));
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->status(), EntryEditorModel::Ready);
    EXPECT_EQ(view().text("entryEditorTitle"), "Edit Asset / digital access");
    EXPECT_EQ(view().property("entryEditorSave", "label").toString(), "Update entry");
    // Deleting takes two steps: the confirmation appears only after the first button, and nothing
    // is sent before the second.
    EXPECT_FALSE(view().shows("entryEditorConfirmDelete"));
    press("entryEditorDelete");
    ASSERT_TRUE(view().shows("entryEditorConfirmDelete"));

    // Has to be in place before the press. It is used up by this one request, so the retry further
    // down reaches the service and succeeds.
    control->forceNext("DELETE", kAssets + "/" + entry.id, 500, "{}");
    press("entryEditorYesDelete");
    ASSERT_TRUE(until([&] { return view().shows("entryEditorDeleteFailed"); }));
    EXPECT_EQ(view().text("entryEditorDeleteFailed"), "Could not delete.");
    EXPECT_TRUE(view().shows("entryEditorConfirmDelete"));
    // Read back from the repository: the failure shown on the page must match an entry that is
    // still there.
    EXPECT_TRUE(stored(entry.id).has_value());

    press("entryEditorYesDelete");
    EXPECT_TRUE(until([&] { return router().path() == "/en/vault/assets-digital-access"; }));
    // Leaving after a delete must not raise the discard question, since there is no longer an
    // entry to keep editing.
    EXPECT_FALSE(view().shows("tavConfirmTitle"));
    EXPECT_FALSE(stored(entry.id).has_value());
}

// A save whose entry write fails says so and keeps every value; one whose
// entry is written succeeds even when a dropped file cannot be deleted yet:
// the page leaves as after any save, the file is not one the entry still
// references, and the next unlock deletes it.
TEST_F(EntryEditorTest, AFailedSaveSaysSoAndAFileLeftAfterTheWriteGoesAtTheNextUnlock)
{
    // The order matters: in the entry's list this file has index 0 and the next one index 1, which
    // is the index the remove button below is named by.
    const AttachmentRef kept = uploadDirect(QStringLiteral("deed.pdf"), QByteArray("deed").repeated(100));
    const AttachmentRef dropped = uploadDirect(QStringLiteral("old.pdf"), QByteArray("old").repeated(100));
    const VaultEntry entry =
        create("edit-asset-entry", {{"assetName", "Old phone"}, {"assetCategory", "Other"}}, {kept, dropped});
    EntryEditorModel* editor = open(editPath("edit-asset-entry", "id=" + entry.id));
    ASSERT_TRUE(editor);
    const QString editing = router().path();
    EXPECT_FALSE(view().shows("entryEditorSaveFailed"));

    // The new version's upload is refused: nothing is lost, the page says so.
    editor->form()->setField("assetName", "New phone");
    control->forceNext("POST", kAssets, 500, "{}");
    press("entryEditorSave");
    ASSERT_TRUE(until([&] { return view().shows("entryEditorSaveFailed"); }));
    EXPECT_EQ(view().text("entryEditorSaveFailed"),
              "Could not save. Your changes are still here: check your connection and try again.");
    EXPECT_EQ(router().path(), editing);
    EXPECT_EQ(editor->form()->valueOf("assetName"), "New phone");
    EXPECT_TRUE(editor->isDirty());
    // The form holds the new name while the store still has the old one, so the refused save left
    // no partial change behind.
    EXPECT_EQ(stored(entry.id)->data.value("assetName"), "Old phone");

    // Saved again with one file dropped, whose delete fails after the write.
    press("attachment-remove-1");
    // Removing takes the file from the form only. The service still holds it, and its delete is
    // sent by the save.
    ASSERT_TRUE(until([&] { return editor->form()->attachments().size() == 1; }));
    // Names the dropped file's own path, so the failure hits that delete and leaves the entry's
    // write alone.
    control->forceNext("DELETE", kAssets + "/" + dropped.id, 500, "{}");
    press("entryEditorSave");
    ASSERT_TRUE(until([&] { return router().path() == "/en/vault/assets-digital-access"; }));
    const std::optional<VaultEntry> saved = stored(entry.id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->data.value("assetName"), "New phone");
    EXPECT_EQ(saved->attachments, QList<AttachmentRef>{kept});
    // The entry lists one file while the service holds two: the failed delete left a file that
    // nothing references.
    EXPECT_EQ(storedFiles(), (QSet<QString>{kept.id, dropped.id}));

    // The next unlock deletes the file no entry references, and only that.
    VaultSessionController& session = app().feature<SessionScope>().session();
    // Copied by value, because the same session that owns this state is about to be given it back.
    const VaultSessionUnlocked open = *session.unlocked();
    session.unlock(open.userId, open.token, open.keys, open.expiresAt);
    // Checked together with the listing below: the clean-up must leave the entry's reference as
    // well as the file behind it.
    EXPECT_EQ(await(vault().repository()->entryById(entry.id))->attachments, QList<AttachmentRef>{kept});
    EXPECT_EQ(storedFiles(), QSet<QString>{kept.id});
}

TEST_F(EntryEditorTest, EveryCategoryOfAValuableChosenByMouseAndKeyboardKeepsTheSelectFocusedAndShowsItsFields)
{
    ASSERT_TRUE(open(editPath(QStringLiteral("edit-valuable"))));
    const EntrySchemaPtr schema = schemaBySlug(QStringLiteral("edit-valuable"));
    ASSERT_TRUE(schema);
    // The schema is handed over, so the test itself names no category and needs no list that could
    // fall behind.
    test::chooseEveryConditionOption(view(), *schema);
}

// Tests both sides of the limit, as 719 alone or 720 alone would not show where the layout
// changes.
TEST_F(EntryEditorTest, TwoHalfWidthFieldsShareARowFromAWindow720Wide)
{
    for (const int width : {719, 720}) {
        SCOPED_TRACE(width);
        // The probe keeps the size it was built with, so each width needs a new one.
        probe.reset();
        ASSERT_TRUE(open(editPath("edit-asset-entry"), QSize(width, 900)));
        QQuickItem* name = view().require("field-assetName");
        QQuickItem* category = view().require("field-assetCategory");
        // Scene coordinates let the two fields be compared even if they sit in different parents.
        const QPointF a = name->mapToScene({0, 0});
        const QPointF b = category->mapToScene({0, 0});
        if (width == 720) {
            // Side by side: the same top edge, equal widths but for rounding, and together
            // narrower than the row, which leaves room for a gap between them.
            EXPECT_DOUBLE_EQ(a.y(), b.y());
            EXPECT_NEAR(name->width(), category->width(), 0.5);
            EXPECT_LT(name->width() * 2, name->parentItem()->width());
        } else {
            // Stacked: the second field begins further down and the first fills its row.
            EXPECT_GT(b.y(), a.y());
            EXPECT_DOUBLE_EQ(name->width(), name->parentItem()->width());
        }
        // The attachment field always takes the whole row.
        QQuickItem* evidence = view().require("field-evidence");
        EXPECT_DOUBLE_EQ(evidence->width(), evidence->parentItem()->width());
    }
}

// The cards below the first screen are made after the first frame: once the
// form is made, Tab still walks through every field, card after card, in
// schema order, to the actions.
TEST_F(EntryEditorTest, TabReachesEveryFieldOfALongFormInOrder)
{
    EntryEditorModel* model = open(editPath("edit-legal-document"));
    ASSERT_TRUE(model);
    // The expected order comes from the model's groups, so it holds the fields this form shows and
    // not those its rules hide.
    QStringList keys;
    for (const EditorGroup& group : model->groups())
        keys += group.keys;
    // Guards the comparison at the end, which would mean little if the form had come up with just
    // a few fields.
    ASSERT_GT(keys.size(), 60); // the fields the visibility rules show
    for (int i = 0; i < model->groups().size(); ++i)
        EXPECT_TRUE(view().byName(QStringLiteral("entryEditorGroup-%1").arg(i))) << i;

    QQuickWindow* window = view().window();
    // Keyboard focus needs an active window, so activation is awaited before the first field is
    // focused.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    view().require(QStringLiteral("field-title-input"))->forceActiveFocus(Qt::TabFocusReason);
    QStringList reached;
    // The limit ends the walk if focus goes round in circles; the check after the loop then fails
    // and the test does not hang.
    for (int stop = 0; stop < 400; ++stop) {
        QQuickItem* focus = window->activeFocusItem();
        ASSERT_TRUE(focus);
        if (focus->objectName() == u"entryEditorSave")
            break;
        // Each control is named "field-<key>-<part>"; a field may have several.
        for (QQuickItem* item = focus; item; item = item->parentItem()) {
            const QString name = item->objectName();
            if (name.startsWith(u"field-") && keys.contains(name.mid(6))) {
                // Several stops in a row within one field count once. A later return to a field is
                // still appended, so a wrong order shows in the comparison.
                if (reached.isEmpty() || reached.last() != name.mid(6))
                    reached.append(name.mid(6));
                break;
            }
        }
        QTest::keyClick(window, Qt::Key_Tab);
    }
    EXPECT_EQ(window->activeFocusItem()->objectName(), u"entryEditorSave");
    EXPECT_EQ(reached, keys);
}

TEST_F(EntryEditorTest, ANewFormsDraftComesBackOnTheNextNewFormAndASaveRemovesIt)
{
    EntryEditorModel* editor = open(editPath("edit-asset-entry"));
    ASSERT_TRUE(editor);
    view().type("field-assetName-input", "Cloud drive");
    // Moves the test's clock, so the delay before a draft is written passes without real waiting.
    scope->clock->advanceMs(800);
    ASSERT_TRUE(until([&] { return view().shows("entryEditorDraftSaved"); }));
    EXPECT_TRUE(view().byText("Saved locally"));
    // Kept as a copy, because the form it comes from goes away with its page and the key is needed
    // again after the save.
    const QString draftKey = editor->form()->draftKey();
    ASSERT_TRUE(app().preferences().getString(draftKey).has_value());

    // Leave, discarding; the draft stays for the next new form.
    press("entryEditorCancel");
    ASSERT_TRUE(until([&] { return view().shows("tavConfirmTitle"); }));
    view().click("tavConfirmAccept");
    ASSERT_TRUE(until([&] { return router().path() == "/en/vault/assets-digital-access"; }));

    editor = open(editPath("edit-asset-entry"));
    ASSERT_TRUE(editor);
    // The discard gave up the edits on that page, yet the next new form starts from the stored
    // draft.
    EXPECT_EQ(editor->form()->valueOf("assetName"), "Cloud drive");
    // The second required field; without it the save would be stopped by validation and the draft
    // would stay.
    editor->form()->setField("assetCategory", "Cloud storage");
    press("entryEditorSave");
    ASSERT_TRUE(until([&] { return router().path() == "/en/vault/assets-digital-access"; }));
    EXPECT_FALSE(app().preferences().getString(draftKey).has_value());

    editor = open(editPath("edit-asset-entry"));
    ASSERT_TRUE(editor);
    // A third new form starts empty, so the draft is gone from what the owner sees and not just
    // from the preferences.
    EXPECT_EQ(editor->form()->valueOf("assetName"), "");
}

TEST_F(EntryEditorTest, AnOwnerAddsAnEntryWithAFileThenEditsItAndAddsAnother)
{
    // 22 bytes 500 times, so 11,000 bytes of text; the second file is 10 bytes 9,000 times, so
    // 90,000, with control bytes and one that is not valid UTF-8. Treating that content as text on
    // the way would change it.
    const QByteArray first = QByteArray("insurance policy page\n").repeated(500);
    const QByteArray second = QByteArray("\x01\x02receipt\xff").repeated(9000);

    EntryEditorModel* editor = open(editPath("edit-asset-entry"));
    ASSERT_TRUE(editor);
    view().type("field-assetName-input", "Home insurance");
    editor->form()->setField("assetCategory", "Online service");
    // Queued before the press, since an add button pressed with no answer waiting counts as a
    // cancelled dialog.
    dialogs->opens.push_back(QList<PickedFile>{memoryFile("policy.pdf", first)});
    press("field-evidence-add");
    // The save must wait until the form lists the file, or the entry could be written without it.
    ASSERT_TRUE(until([&] { return editor->form()->attachments().size() == 1; }, 30000));
    press("entryEditorSave");
    ASSERT_TRUE(until([&] { return router().path() == "/en/vault/assets-digital-access"; }));

    const SectionListing listing = await(vault().repository()->entriesForSection("assets-digital-access"));
    // The owner is new for this test, so the section holds exactly the entry just made and its id
    // can be taken from the listing.
    ASSERT_EQ(listing.entries.size(), 1);
    const QString id = listing.entries[0].id;

    editor = open(editPath("edit-asset-entry", "id=" + id));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->form()->valueOf("assetName"), "Home insurance");
    ASSERT_EQ(editor->form()->attachments().size(), 1);
    view().type("field-institutionOrService-input", "Acme Mutual");
    dialogs->opens.push_back(QList<PickedFile>{memoryFile("receipt.bin", second)});
    press("field-evidence-add");
    // Two, not one: the file from the first round must still be listed when the second is added.
    ASSERT_TRUE(until([&] { return editor->form()->attachments().size() == 2; }, 30000));
    press("entryEditorSave");
    ASSERT_TRUE(until([&] { return router().path() == "/en/vault/assets-digital-access"; }));

    // Reopened: both edits are there, and both files come back as they were.
    editor = open(editPath("edit-asset-entry", "id=" + id));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->form()->valueOf("assetName"), "Home insurance");
    EXPECT_EQ(editor->form()->valueOf("institutionOrService"), "Acme Mutual");
    ASSERT_EQ(editor->form()->attachments().size(), 2);
    QTemporaryDir dir;
    const QByteArray expected[] = {first, second};
    for (int i = 0; i < 2; ++i) {
        const QString target = dir.filePath(QString::number(i));
        dialogs->saves.push_back(target);
        press(QStringLiteral("attachment-download-%1").arg(i));
        // The file may exist before all its bytes are written, so its size is awaited as well;
        // only then are the contents compared.
        ASSERT_TRUE(until([&] { return QFile::exists(target) && QFileInfo(target).size() == expected[i].size(); }));
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), expected[i]) << i;
    }
    // Downloading files must not count as an edit.
    EXPECT_FALSE(editor->isDirty());
}

// Pictures of the editor for a person to look at, under build/shots/entry_editor/,
// and the time from navigating to the 80-field legal document's first frame.
TEST_F(EntryEditorTest, Pictures)
{
    const AttachmentRef scan = uploadDirect("passport-scan.pdf", QByteArray(1536, 'p'));
    const VaultEntry entry = create("edit-asset-entry",
                                    {{"assetName", "Family photo archive"}, {"assetCategory", "Cloud storage"},
                                     {"institutionOrService", "Nimbus Drive"}, {"accountEmail", "eda@example.test"}},
                                    {scan});
    // Two languages, two themes and two widths, with three pictures each, make 24 files, all of
    // the same entry or the empty form.
    for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")}) {
        // Here the stored setting is changed along with the route, so everything around the form
        // follows the language too.
        await(app().localeController().set(locale));
        for (const bool dark : {true, false}) {
            await(app().themeModeController().set(dark ? ThemeMode::Dark : ThemeMode::Light));
            for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
                probe.reset();
                // For example "en-dark-1280"; each combination gets its own name, so no picture
                // overwrites another from the same run.
                const QString tag = QStringLiteral("%1-%2-%3").arg(locale, dark ? "dark" : "light").arg(size.width());
                ASSERT_TRUE(open(editPath("edit-asset-entry", {}, locale), size));
                shoot("new-" + tag);
                ASSERT_TRUE(open(editPath("edit-asset-entry", "id=" + entry.id, locale), size));
                shoot("existing-" + tag);
                press("field-evidence-add"); // brings the files and the actions into view; the pick is cancelled
                shoot("existing-files-" + tag);
            }
        }
    }
    // Back to one known look, with a new window, for the pictures and timings that follow.
    await(app().localeController().set(QStringLiteral("en")));
    await(app().themeModeController().set(ThemeMode::Dark));
    probe.reset();

    // The discard question, and an upload on its way.
    EntryEditorModel* editor = open(editPath("edit-asset-entry"));
    ASSERT_TRUE(editor);
    view().type("field-assetName-input", "Unsaved");
    press("entryEditorCancel");
    ASSERT_TRUE(until([&] { return view().shows("tavConfirmTitle"); }));
    shoot("discard-dialog");
    view().click("tavConfirmCancel");
    // 24 MiB, large enough for the upload to be caught on its way; a small file could be finished
    // before the progress is first looked at.
    dialogs->opens.push_back(QList<PickedFile>{memoryFile("holiday-video.mp4", QByteArray(24 * 1024 * 1024, 'v'))});
    AttachmentFieldModel* evidence = view().require("field-evidence")->findChild<AttachmentFieldModel*>();
    press("field-evidence-add");
    ASSERT_TRUE(until([&] {
        const QList<AttachmentJobRow> jobs = evidence->jobs();
        // The list is tested for being empty first, as the job may not be there yet on the first
        // polls.
        return !jobs.isEmpty() && jobs[0].progress > 0.2;
    }, 60000));
    shoot("upload-in-progress");
    // The upload is allowed to end before the timing starts, so it neither slows those runs nor is
    // cut off by leaving the page.
    ASSERT_TRUE(until([&] { return !evidence->busy(); }, 60000));

    // Navigation to the first frame of the largest form, offscreen.
    QList<qint64> times;
    // Every run leaves for the vault page first, so the form is opened afresh and not found
    // already standing.
    for (int run = 0; run < 5; ++run) {
        router().go(QStringLiteral("/en/vault"));
        EXPECT_TRUE(view().idle());
        QElapsedTimer timer;
        bool framed = false;
        // The handler refers to this run's own flag, which is why the connection is cut at the end
        // of the run, before the flag goes out of scope.
        QMetaObject::Connection c = QObject::connect(view().window(), &QQuickWindow::frameSwapped, [&] { framed = true; });
        timer.start();
        router().go(editPath("edit-legal-document"));
        ASSERT_TRUE(until([&] {
            QQuickItem* page = visibleByName(view().window()->contentItem(), QStringLiteral("entryEditorScreen"));
            auto* m = page ? page->findChild<EntryEditorModel*>() : nullptr;
            if (!m || m->status() != EntryEditorModel::Ready)
                return false;
            // Cleared at the moment the form is found Ready. Frames swapped earlier, while it was
            // still loading, don't count, and the wait below ends with the first frame after that.
            framed = false;
            return true;
        }));
        ASSERT_TRUE(until([&] { return framed; }));
        times.append(timer.elapsed());
        QObject::disconnect(c);
    }
    // Sorted, so the third of the five times is the median. The times are only printed, and no
    // limit is checked, so a slow machine does not fail the test.
    std::sort(times.begin(), times.end());
    std::printf("[entry-editor] edit-legal-document, go to first frame (ms, sorted): %s\n",
                qPrintable(QStringList([&] {
                    QStringList out;
                    for (qint64 t : times)
                        out.append(QString::number(t));
                    return out;
                }()).join(u' ')));
}
