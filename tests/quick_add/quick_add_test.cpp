// The quick-add page: its line rule alone, its texts, and the page in an
// offscreen window committing into the customer-surface store of its scope.
#include "app/router/router.h"
#include "features/quick_add/quick_add_items.h"
#include "l10n/app_localizations.h"
#include "navigation/routes.h"
#include "prefs/preferences.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "support/memory_vault_repository.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "support/tool_run.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QProcess>

#include <algorithm>
#include <functional>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

// Checks quick add from the inside out: the functions that split pasted text into lines and word
// the messages, the command-line tool, and then the page itself. The page tests each build a
// QuickAddPage, which owns a scope, its store and a window. Text enters through the model or by
// keystrokes in the field, a click on the button commits it, and the outcome is read both from the
// drawn items and from the store. A commit empties the text on success, so a second commit
// straight after it is a commit of nothing, which several tests use to reach the error.
TEST(QuickAddLines, SplitTrimAndDropBlanksButKeepDuplicates)
{
    // The first text breaks at the line feeds into "lamp", a lone carriage return, " sofa ", an
    // empty piece and "lamp"; trimming and dropping blanks leaves three lines, the repeated one
    // included. Blanks inside a line stay, as in "one two", and a carriage return before the line
    // feed goes with the trimming.
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("lamp\n\r\n sofa \n\nlamp"), {QStringLiteral("lamp"), QStringLiteral("sofa"), QStringLiteral("lamp")}},
        {QString(), {}},
        {QStringLiteral(" \n\t\r\n\n"), {}},
        {QStringLiteral("a\r\nb\r\n"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("\r\r\nx"), {QStringLiteral("x")}},
        {QStringLiteral("one two\n  three\t"), {QStringLiteral("one two"), QStringLiteral("three")}},
        {QStringLiteral("كرسي\nكرسي"), {QStringLiteral("كرسي"), QStringLiteral("كرسي")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quickAddLines(c.text), c.lines) << c.text.toStdString();
        // Splitting and counting are separate functions, so both are held to the same list. A
        // count that kept blank pieces would say 5 for the first text, where the list has 3.
        EXPECT_EQ(quickAddLineCount(c.text), c.lines.size()) << c.text.toStdString();
    }
}

TEST(QuickAddTool, SplitsStandardInputAndSaysAges)
{
    QProcess process;
    process.start(QStringLiteral(TAV_WORKSPACE_TOOL), {QStringLiteral("quick-add-lines")});
    process.write("lamp\n\r\n sofa \n\nlamp");
    // Ends the tool's standard input, so that it can tell the list is complete.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    // Compared as parsed JSON, so spacing in the tool's output does not matter, while order and
    // the duplicate do.
    EXPECT_EQ(QJsonDocument::fromJson(process.readAllStandardOutput()).array(),
              QJsonArray({QStringLiteral("lamp"), QStringLiteral("sofa"), QStringLiteral("lamp")}));

    // The first argument is the present time in milliseconds since 1970, here 12:00 UTC on 5 March
    // 2025, one hour after the second argument. A record time that cannot be read is still
    // answered, with "-" and code 0; a present time that is no number, or the language "de", is
    // refused with code 2.
    const struct {
        QStringList args;
        int exitCode;
        const char* relative;
    } cases[] = {
        {{QStringLiteral("1741176000000"), QStringLiteral("2025-03-05T11:00:00.000Z"), QStringLiteral("en")}, 0, "1h ago"},
        {{QStringLiteral("1741176000000"), QStringLiteral("2025-03-05T11:00:00.000Z"), QStringLiteral("ar")}, 0, "منذ ساعة"},
        {{QStringLiteral("1741176000000"), QStringLiteral("soon"), QStringLiteral("fr")}, 0, "-"},
        {{QStringLiteral("now"), QStringLiteral("2025-03-05T11:00:00.000Z"), QStringLiteral("en")}, 2, ""},
        {{QStringLiteral("1741176000000"), QStringLiteral("2025-03-05T11:00:00.000Z"), QStringLiteral("de")}, 2, ""},
    };
    for (const auto& c : cases) {
        QStringList args{QStringLiteral("relative")};
        args += c.args;
        const test::ToolRun run = test::runTool(QStringLiteral(TAV_WORKSPACE_TOOL), args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        // A refused call has no JSON to read, so there the test asks for some message on the error
        // stream and leaves its wording open.
        if (c.exitCode == 0)
            EXPECT_EQ(run.json().value(QStringLiteral("relative")).toString(), QString::fromUtf8(c.relative));
        else
            EXPECT_FALSE(run.err.isEmpty());
    }
}

TEST(QuickAddTexts, SectionLabelsAndCountedMessages)
{
    const AppLocalizations& en = lookupAppLocalizations(u"en");
    QStringList labels;
    for (const QString& id : quickAddSectionIds())
        labels.append(quickAddSectionLabel(en, id));
    // Pins the order as well as the wording, since the labels are collected in the order of
    // quickAddSectionIds.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Home & possessions"), QStringLiteral("Assets & digital access"),
                                   QStringLiteral("Personal identification"), QStringLiteral("Family & Beneficiaries"),
                                   QStringLiteral("Memories & notes")}));
    // An id without a label comes back as itself, so a section unknown to this page still has some
    // text.
    EXPECT_EQ(quickAddSectionLabel(en, QStringLiteral("to-be-destroyed")), QStringLiteral("to-be-destroyed"));

    // English has two forms, and zero takes the plural: "0 items", "1 item", "3 items".
    const std::tuple<int, const char*, const char*> english[] = {
        {0, "Commit 0 items", "Added 0 items to Home & possessions."},
        {1, "Commit 1 item", "Added 1 item to Home & possessions."},
        {3, "Commit 3 items", "Added 3 items to Home & possessions."},
    };
    for (const auto& [n, button, success] : english) {
        EXPECT_EQ(en.quickAddItemsCommitButton(n), QString::fromUtf8(button));
        EXPECT_EQ(en.quickAddItemsSuccessMessage(n, QStringLiteral("Home & possessions")), QString::fromUtf8(success));
    }

    const AppLocalizations& ar = lookupAppLocalizations(u"ar");
    const QString section = quickAddSectionLabel(ar, QStringLiteral("home-possessions"));
    EXPECT_EQ(section, QStringLiteral("المنزل والممتلكات"));
    // One number for each Arabic plural form: zero, one, two, few (3), many (11) and other (100).
    // One and two are said by the noun alone, without a digit, so a text that merely inserted the
    // number would fail there.
    const std::tuple<int, const char*, const char*> arabic[] = {
        {0, "اعتماد 0 عنصر", "تمت إضافة 0 عنصر إلى المنزل والممتلكات."},
        {1, "اعتماد عنصر واحد", "تمت إضافة عنصر واحد إلى المنزل والممتلكات."},
        {2, "اعتماد عنصرين", "تمت إضافة عنصرين إلى المنزل والممتلكات."},
        {3, "اعتماد 3 عناصر", "تمت إضافة 3 عناصر إلى المنزل والممتلكات."},
        {11, "اعتماد 11 عنصرًا", "تمت إضافة 11 عنصرًا إلى المنزل والممتلكات."},
        {100, "اعتماد 100 عنصر", "تمت إضافة 100 عنصر إلى المنزل والممتلكات."},
    };
    for (const auto& [n, button, success] : arabic) {
        EXPECT_EQ(ar.quickAddItemsCommitButton(n), QString::fromUtf8(button)) << n;
        EXPECT_EQ(ar.quickAddItemsSuccessMessage(n, section), QString::fromUtf8(success)) << n;
    }
}

namespace {

// The page at /<locale>/vault/quick-add-items over a fresh store.
struct QuickAddPage {
    // Members are built in the order of their declaration, so the vault is provided after the
    // scope exists and before the probe builds the window on it. Motion is reduced so that
    // animations do not hold up the checks.
    explicit QuickAddPage(const QString& locale = QStringLiteral("en"), QSize size = {1280, 900},
                          const QString& theme = QStringLiteral("dark"))
        : t({{PrefKeys::locale, locale}, {PrefKeys::themeMode, theme}}, [](AppScopeOptions& o) { o.reduceMotion = true; }),
          vaultInMemory(provideVaultInMemory(t)), probe(*t.scope, size)
    {
        t.scope->router().go(QStringLiteral("/") + locale + QStringLiteral("/vault/quick-add-items"));
        // EXPECT and not ASSERT, because gtest's ASSERT macros return from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(probe.waitFor([&] { return probe.byName(QStringLiteral("quickAddScreen")) != nullptr; }));
        EXPECT_TRUE(probe.idle());
    }

    DemoSurfaceController& store() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    // Looks the model up under the drawn screen on each call, so it works only while the quick-add
    // page is the one in the window.
    QuickAddItemsModel* model() const
    {
        return probe.require(QStringLiteral("quickAddScreen"))->findChild<QuickAddItemsModel*>();
    }
    QString itemsLabel() const { return probe.property(QStringLiteral("quickAddItems"), "label").toString(); }
    QString button() const { return probe.property(QStringLiteral("quickAddCommit"), "label").toString(); }
    qreal buttonOpacity() const { return probe.property(QStringLiteral("quickAddCommit"), "opacity").toReal(); }
    // Sets the text on the model and so passes by the field; the tests about typing send keys to
    // the field instead. The wait lets the label and the button catch up with the new count.
    void paste(const QString& text)
    {
        model()->setText(text);
        EXPECT_TRUE(probe.idle());
    }
    void commit() { probe.click(QStringLiteral("quickAddCommit")); }
    // A hidden item gives an empty text, so comparing with QString() checks that a message is not
    // on the page, whatever text the hidden item still holds.
    QString shown(const QString& name) const { return probe.shows(name) ? probe.text(name) : QString(); }
    // Saves the window as a PNG under the shots directory, which is made if needed. Nothing is
    // compared with an earlier picture; the call fails if drawing does not settle or the directory
    // or file cannot be written.
    void shot(const QString& name)
    {
        EXPECT_TRUE(probe.idle());
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR)));
        EXPECT_TRUE(probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/") + name + QStringLiteral(".png")));
    }

    // An unlocked session's repository is one in memory, empty (the editor
    // reads the owner's identity from it).
    static bool provideVaultInMemory(TestScope& t)
    {
        // Shared, because the provider registered below refers to the seam after this function has
        // returned; the copy held by that lambda keeps it alive.
        auto seam = std::make_shared<VaultRepositorySeam>();
        // Builds a new empty repository per call, and captures the clock by itself so that the
        // factory does not depend on the reference `t`.
        seam->make = [clock = t.clock](const VaultSessionUnlocked&) {
            return std::make_shared<MemoryVaultRepository>(QList<VaultEntry>{}, clock);
        };
        t.scope->registry().provide<VaultRepositorySeam>([seam]() -> VaultRepositorySeam& { return *seam; });
        // The value carries no news: it gives the member `vaultInMemory` something to be
        // initialised with, which is how this call gets its place between the scope and the probe.
        return true;
    }

    TestScope t;
    // Must stay between `t` and `probe`; moved below the probe, the seam would be registered after
    // the window was built.
    bool vaultInMemory;
    QuickProbe probe;
};

// The visible items of the window named `name` (or, with `prefix`, whose name
// starts with it), in the order of the item tree.
QList<QQuickItem*> shownItems(const QuickProbe& probe, const QString& name, bool prefix = false)
{
    QList<QQuickItem*> out;
    // A std::function, since the lambda calls itself by name for the children.
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        // isVisible is false for an item under a hidden parent as well, so items of a hidden page
        // are left out even if they are not hidden themselves.
        if (item->isVisible() && (prefix ? item->objectName().startsWith(name) : item->objectName() == name))
            out.append(item);
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    collect(probe.window()->contentItem());
    return out;
}

} // namespace

TEST(QuickAddPage, CommitStoresTheLinesBeforeOlderRecordsWithOneTime)
{
    QuickAddPage page;
    DemoVaultEntry older;
    older.sectionId = QStringLiteral("home-possessions");
    older.title = QStringLiteral("Older");
    page.store().addVaultEntries({older});
    // Moves the test clock on by five seconds, so that the older record and the new ones cannot
    // share a time; the last check on createdAt relies on it.
    page.t.clock->advanceMs(5000);

    page.paste(QStringLiteral("lamp\n\r\n sofa \n\nlamp"));
    EXPECT_EQ(page.itemsLabel(), QStringLiteral("Items (3 ready)"));
    EXPECT_EQ(page.button(), QStringLiteral("Commit 3 items"));
    EXPECT_DOUBLE_EQ(page.buttonOpacity(), 1.0);
    page.commit();

    // The new lines stand before the older record and keep their own order, so indexes 0 to 2 are
    // the commit and 3 is "Older".
    const DemoList<DemoVaultEntry>& entries = page.store().state().vaultEntries;
    ASSERT_EQ(entries.size(), 4);
    QStringList titles;
    for (const auto& e : entries)
        titles.append(e->title);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("lamp"), QStringLiteral("sofa"), QStringLiteral("lamp"), QStringLiteral("Older")}));
    // The two lamps have the same title but must remain two records, told apart by their ids.
    EXPECT_NE(entries[0]->id, entries[2]->id);
    for (int i = 0; i < 3; ++i) {
        const DemoVaultEntry& e = *entries[i];
        // Compared with the first record's time and not with a fixed one: what matters is that the
        // whole commit carries a single time, for creation and update alike.
        EXPECT_EQ(e.createdAt, entries[0]->createdAt);
        EXPECT_EQ(e.updatedAt, entries[0]->createdAt);
        EXPECT_EQ(e.ownerId, QStringLiteral("demo-user"));
        EXPECT_EQ(e.vaultType, QStringLiteral("personal"));
        EXPECT_FALSE(e.businessVaultId.has_value());
        EXPECT_EQ(e.sectionId, QStringLiteral("home-possessions"));
        EXPECT_TRUE(e.assignedRecipientIds.isEmpty());
        // Compares the stored data as text, so the order of its keys counts too: the name first,
        // then how it was added.
        EXPECT_EQ(e.toJson()["data"].dump(),
                  std::string(R"({"name":")") + e.title.toStdString() + R"(","addedVia":"quick-add"})");
    }
    EXPECT_NE(entries[0]->createdAt, entries[3]->createdAt);

    EXPECT_EQ(page.shown(QStringLiteral("quickAddSuccess")), QStringLiteral("Added 3 items to Home & possessions."));
    EXPECT_EQ(page.shown(QStringLiteral("quickAddError")), QString());
    // A good commit empties the text but keeps the chosen section, ready for the next list.
    EXPECT_EQ(page.model()->text(), QString());
    EXPECT_EQ(page.itemsLabel(), QStringLiteral("Items (0 ready)"));
    EXPECT_EQ(page.model()->sectionId(), QStringLiteral("home-possessions"));
}

TEST(QuickAddPage, NoLineShowsTheErrorAndWritesNothing)
{
    QuickAddPage page;
    EXPECT_EQ(page.button(), QStringLiteral("Commit 0 items"));
    // With nothing to commit the button is faded but still takes the click, which is how the error
    // below is reached.
    EXPECT_DOUBLE_EQ(page.buttonOpacity(), 0.6);
    // Blanks, a tab and line ends alone make no line, so this counts the same as an empty field.
    page.paste(QStringLiteral("  \r\n\n\t"));
    page.commit();
    EXPECT_EQ(page.shown(QStringLiteral("quickAddError")), QStringLiteral("Add at least one item before committing."));
    EXPECT_TRUE(page.store().state().vaultEntries.isEmpty());

    // A good commit clears the error; a later empty one clears the success.
    page.paste(QStringLiteral("chair"));
    page.commit();
    EXPECT_EQ(page.shown(QStringLiteral("quickAddError")), QString());
    EXPECT_EQ(page.shown(QStringLiteral("quickAddSuccess")), QStringLiteral("Added 1 item to Home & possessions."));
    EXPECT_EQ(page.probe.property(QStringLiteral("quickAddSuccess"), "color").value<QColor>(), QColor(0x34, 0xD3, 0x99));
    // The commit before this one emptied the field, so this one has no line: the success message
    // goes and the store keeps its single record.
    page.commit();
    EXPECT_EQ(page.shown(QStringLiteral("quickAddSuccess")), QString());
    EXPECT_EQ(page.store().state().vaultEntries.size(), 1);
}

TEST(QuickAddPage, SwitchingTheSectionKeepsTheLastSuccessUntilTheNextCommit)
{
    QuickAddPage page;
    page.model()->chooseSection(QStringLiteral("family-beneficiaries"));
    page.paste(QStringLiteral("Ann\nBo"));
    page.commit();
    const QString first = QStringLiteral("Added 2 items to Family & Beneficiaries.");
    EXPECT_EQ(page.shown(QStringLiteral("quickAddSuccess")), first);

    page.model()->chooseSection(QStringLiteral("memories-personal-notes"));
    // Waits until the select shows the new section, so that the old message is checked after the
    // switch has been drawn and not before.
    EXPECT_TRUE(page.probe.waitProperty(QStringLiteral("quickAddSection"), "displayedLabel", QStringLiteral("Memories & notes")));
    EXPECT_EQ(page.shown(QStringLiteral("quickAddSuccess")), first);

    page.paste(QStringLiteral("Letter"));
    page.commit();
    EXPECT_EQ(page.shown(QStringLiteral("quickAddSuccess")), QStringLiteral("Added 1 item to Memories & notes."));
    // New records go to the front, so the latest commit is first and the oldest record last.
    EXPECT_EQ(page.store().state().vaultEntries.first()->sectionId, QStringLiteral("memories-personal-notes"));
    EXPECT_EQ(page.store().state().vaultEntries.last()->sectionId, QStringLiteral("family-beneficiaries"));
}

TEST(QuickAddPage, EachSectionChosenByMouseAndKeyboardKeepsTheSelectAndItsFocus)
{
    QuickAddPage page;
    QQuickItem* select = page.probe.require(QStringLiteral("quickAddSection"));
    QQuickItem* combo = test::visibleByName(select, QStringLiteral("tavSelectCombo"));
    ASSERT_TRUE(combo);
    const TavSelectOptions sections = page.model()->sections();
    ASSERT_FALSE(sections.isEmpty());
    for (QuickProbe::By by : {QuickProbe::By::Mouse, QuickProbe::By::Keyboard}) {
        // Counts down so that, with several sections, each choice changes the value: the mouse
        // round ends at index 0 and the keyboard round starts again at the last one.
        for (int i = sections.size() - 1; i >= 0; --i) {
            page.probe.choose(combo, i, by);
            // A fatal failure inside the helper ends just the helper, so the test has to ask for
            // it here and stop.
            ASSERT_FALSE(HasFatalFailure());
            const QString id = sections.at(i).value;
            EXPECT_EQ(page.model()->sectionId(), id);
            // The same item as before, not just one of the same name: a select rebuilt after a
            // choice would be a different object and would have lost the focus.
            EXPECT_EQ(test::visibleByName(select, QStringLiteral("tavSelectCombo")), combo);
            EXPECT_TRUE(combo->hasActiveFocus()) << id.toStdString();
            EXPECT_EQ(page.probe.property(QStringLiteral("quickAddSection"), "displayedLabel").toString(),
                      sections.at(i).label);
        }
    }
}

TEST(QuickAddPage, TheLabelCountsEachKeystroke)
{
    QuickAddPage page;
    QQuickItem* area = page.probe.require(QStringLiteral("quickAddItems"))->findChild<QQuickItem*>(QStringLiteral("tavInputArea"));
    ASSERT_NE(area, nullptr);
    area->forceActiveFocus();
    // The text grows to "a", then a line end, a space, another line end and "b". The blank line
    // between never counts, so the number stays 1 until "b" makes it 2, and Backspace takes it
    // back to 1.
    const std::pair<int, int> keys[] = {
        {Qt::Key_A, 1}, {Qt::Key_Return, 1}, {Qt::Key_Space, 1}, {Qt::Key_Return, 1}, {Qt::Key_B, 2}, {Qt::Key_Backspace, 1},
    };
    for (const auto& [key, count] : keys) {
        // Letters are sent as characters to type them in lower case, Key_B giving 'a' + 1, which
        // is 'b'; the others have to go as key codes.
        if (key == Qt::Key_A || key == Qt::Key_B)
            QTest::keyClick(page.probe.window(), char('a' + (key - Qt::Key_A)));
        else
            QTest::keyClick(page.probe.window(), Qt::Key(key));
        EXPECT_TRUE(page.probe.idle());
        EXPECT_EQ(page.itemsLabel(), QStringLiteral("Items (%1 ready)").arg(count)) << key;
        EXPECT_EQ(page.model()->count(), count);
    }
}

TEST(QuickAddPage, ArabicShowsItsTextsMirroredAndTheDescriptionInEnglish)
{
    QuickAddPage page(QStringLiteral("ar"));
    EXPECT_EQ(page.button(), QStringLiteral("اعتماد 0 عنصر"));
    EXPECT_TRUE(page.probe.shows(QStringLiteral("quickAddDescription")));
    // The description has no Arabic text here, so the English one must show, and not an empty
    // space.
    EXPECT_TRUE(page.probe.text(QStringLiteral("quickAddDescription")).startsWith(QStringLiteral("Paste a list")));
    page.paste(QStringLiteral("كرسي\nطاولة"));
    EXPECT_EQ(page.itemsLabel(), QStringLiteral("العناصر (2 جاهزة)"));
    EXPECT_EQ(page.button(), QStringLiteral("اعتماد عنصرين"));
    // The header tile stands at the right edge, the title before it.
    QQuickItem* tile = page.probe.require(QStringLiteral("quickAddTile"));
    QQuickItem* title = page.probe.require(QStringLiteral("quickAddTitle"));
    EXPECT_GT(tile->mapToScene({}).x(), title->mapToScene({}).x());
    EXPECT_GT(tile->mapToScene({}).x(), page.probe.window()->width() / 2.0);
}

TEST(QuickAddRound, ThreeFamilyItemsReachTheOverviewAndTheLinkableRecords)
{
    QuickAddPage page;
    page.model()->chooseSection(QStringLiteral("family-beneficiaries"));
    QQuickItem* area = page.probe.require(QStringLiteral("quickAddItems"))->findChild<QQuickItem*>(QStringLiteral("tavInputArea"));
    ASSERT_NE(area, nullptr);
    page.probe.type(area, QStringLiteral("Ann"));
    QTest::keyClick(page.probe.window(), Qt::Key_Return);
    page.probe.type(area, QStringLiteral("Bo"));
    QTest::keyClick(page.probe.window(), Qt::Key_Return);
    page.probe.type(area, QStringLiteral("Cy"));
    EXPECT_EQ(page.itemsLabel(), QStringLiteral("Items (3 ready)"));
    page.commit();
    EXPECT_EQ(page.shown(QStringLiteral("quickAddSuccess")), QStringLiteral("Added 3 items to Family & Beneficiaries."));
    // The field empties with the list, and typing after a commit starts a new list.
    EXPECT_EQ(area->property("text").toString(), QString());
    page.probe.type(area, QStringLiteral("Di"));
    EXPECT_EQ(page.itemsLabel(), QStringLiteral("Items (1 ready)"));
    // Covers the other direction: a text cleared on the model must also clear the field. It also
    // removes "Di" before leaving, which was never committed, so the overview below counts three.
    page.model()->setText(QString());
    EXPECT_TRUE(page.probe.idle());
    EXPECT_EQ(area->property("text").toString(), QString());

    page.t.scope->router().go(QStringLiteral("/en/vault/vault-detail"));
    ASSERT_TRUE(page.probe.waitFor([&] { return page.probe.byName(QStringLiteral("vaultDetailScreen")) != nullptr; }));
    EXPECT_TRUE(page.probe.waitText(QStringLiteral("vaultDetailStatEntriesValue"), QStringLiteral("3")));
    QQuickItem* card = page.probe.require(QStringLiteral("vaultDetailCategory_family-beneficiaries"));
    EXPECT_EQ(test::visibleByName(card, QStringLiteral("vaultDetailCategoryCount"))->property("text").toString(),
              QStringLiteral("3 items"));
    QStringList rows;
    for (QQuickItem* row : shownItems(page.probe, QStringLiteral("vaultDetailActivitySubtitle")))
        rows.append(row->property("text").toString());
    // The three records share section and age, so the rows read the same and their number is what
    // tells that none is missing.
    EXPECT_EQ(rows, QStringList(3, QStringLiteral("Family & Beneficiaries · just now")));

    // A new memory's "People involved (linked)" field offers the section's records: the editor's picker,
    // opened as a user would, lists the three. The editor asks for an unlocked vault.
    page.t.scope->feature<SessionScope>().session().unlock(QStringLiteral("owner"), QStringLiteral("token"),
                                                          std::make_shared<OwnerKeyMaterial>());
    page.t.scope->router().go(QStringLiteral("/en") + Routes::entryEditor(QStringLiteral("memories-personal-notes"),
                                                                          QStringLiteral("edit-memory-entry")));
    ASSERT_NE(page.probe.waitItem(QStringLiteral("field-peopleInvolvedRefs-refs")), nullptr);
    // Waits for the button's label as well, since the click needs a control that is fully drawn.
    EXPECT_TRUE(page.probe.waitText(QStringLiteral("entry-ref-add"), QStringLiteral("Add")));
    QQuickItem* add = page.probe.require(QStringLiteral("entry-ref-add"));
    page.probe.reveal(add); // the field sits below the editor's first screen
    page.probe.click(add);
    EXPECT_TRUE(page.probe.waitShown(QStringLiteral("entry-ref-picker")));
    EXPECT_TRUE(page.probe.idle()); // the picker's rows laid out
    QList<QQuickItem*> picks = shownItems(page.probe, QStringLiteral("entry-ref-pick-"), true);
    // shownItems follows the item tree, which need not match the order on the screen, so the picks
    // are sorted by height before they are compared from top to bottom.
    std::sort(picks.begin(), picks.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    QStringList offered;
    for (QQuickItem* pick : picks)
        offered.append(pick->property("text").toString());
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Cy")}));
}

// Takes four pictures for each of two themes and two window sizes, 16 in all. The blocks inside
// the loops end the life of one page before the next is built, so each starts from an empty store.
TEST(QuickAddShots, EmptyCommittedAndArabic)
{
    for (const QString theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
            // Names the variant in the file name, for example "_dark_1280x900"; without it the
            // later pictures would overwrite the earlier ones.
            const QString suffix = QStringLiteral("_%1_%2x%3").arg(theme).arg(size.width()).arg(size.height());
            {
                QuickAddPage page(QStringLiteral("en"), size, theme);
                page.shot(QStringLiteral("quick_add_empty") + suffix);
                page.paste(QStringLiteral("Living room lamp\nSofa\nPiano"));
                page.commit();
                page.shot(QStringLiteral("quick_add_committed") + suffix);
                // Commits again on the emptied field, which replaces the success message with the
                // error for the third picture.
                page.commit();
                page.shot(QStringLiteral("quick_add_error") + suffix);
            }
            {
                QuickAddPage page(QStringLiteral("ar"), size, theme);
                page.paste(QStringLiteral("مصباح\nأريكة"));
                page.shot(QStringLiteral("quick_add_ar") + suffix);
            }
        }
    }
}
