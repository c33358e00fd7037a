// The businesses page: its rules alone, the page state over the
// customer-surface store of a scope on the manual clock, and the store's
// new business vaults.
#include "app/router/router.h"
#include "design/snack_messenger.h"
#include "features/dashboard/dashboard_model.h"
#include "features/pellory/businesses/businesses_page.h"
#include "l10n/app_localizations.h"
#include "navigation/routes.h"
#include "prefs/preferences.h"
#include "support/keyboard_page.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <ctime>
#include <optional>

using namespace tav;
using tav::test::await;
using tav::test::KeyboardPage;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// Builds a vault owned by the demo owner, with a fixed creation time so that tests differ only in
// the arguments. The name is read as UTF-8 because one test passes an accented one, while ids are
// plain Latin-1. A vault without a reason holds nullopt, which the tests tell apart from an empty
// string.
DemoBusinessVault vault(const char* id, const char* name, std::int64_t order, bool archived = false,
                        std::optional<QString> reason = std::nullopt)
{
    DemoBusinessVault v;
    v.id = QString::fromLatin1(id);
    v.userId = demoVaultOwnerId;
    v.businessName = QString::fromUtf8(name);
    v.createdAt = QStringLiteral("2025-03-07T12:00:00.000Z");
    v.orderIndex = order;
    v.archived = archived;
    v.archiveReason = std::move(reason);
    return v;
}

// Writes the vaults into a surface document and returns it as the preferences a scope starts with.
// The page therefore gets them through the store's own reading of its document, not by being
// handed them.
QHash<QString, PreferenceStore::Value> withVaults(const QList<DemoBusinessVault>& vaults)
{
    DemoSurfaceState s;
    for (const DemoBusinessVault& v : vaults)
        s.businessVaults.append(v);
    return {{customerSurfaceKey, QString::fromStdString(s.toDocument())}};
}

const QString seed = defaultBusinessVaultId;

// The page state over a scope's store holding the given vaults (plus the
// seed, first stored, order index 0, unless listed).
struct State {
    // The id source is seeded with a fixed number before the page is attached, so that ids made by
    // add() are the same on every run.
    explicit State(const QList<DemoBusinessVault>& vaults) : t(withVaults(vaults))
    {
        t.scope->feature<SurfaceScope>().idSource().seed(7);
        page.attach(&surface(), &snacks());
    }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    SnackMessenger& snacks() { return t.scope->registry().get<SnackMessenger>(); }
    // Returns a copy, so a result stays as it was when the store changes afterwards. An unknown id
    // gives nullopt, and the tests dereference the result directly, so ask only for vaults the
    // store is known to hold.
    std::optional<DemoBusinessVault> stored(const QString& id)
    {
        for (const auto& v : surface().state().businessVaults)
            if (v->id == id)
                return *v;
        return std::nullopt;
    }
    // The vault ids of a list's rows, read through the model's role.
    QStringList ids(const char* list)
    {
        // The list argument must be the exact property name, "activeRows" or "archivedRows". Any
        // other name yields a null model, which the loop below would dereference.
        const auto* model = page.property(list).value<GadgetListModel*>();
        QStringList out;
        for (int i = 0; i < model->rowCount(); ++i)
            out.append(model->data(model->index(i), model->roleOf("vaultId")).toString());
        return out;
    }
    // An id without an archived row gives a default-constructed row, not a failure.
    ArchivedBusinessRow archived(const QString& id)
    {
        for (const ArchivedBusinessRow& row : page.archivedRows()->rows<ArchivedBusinessRow>())
            if (row.vaultId == id)
                return row;
        return {};
    }

    // The scope is declared before the page, so it is built first and destroyed last. The page is
    // attached to a controller and a messenger that belong to the scope and must not outlive them.
    TestScope t;
    BusinessesPage page;
};

const AppLocalizations& en() { return lookupAppLocalizations(u"en"); }

// Sets TZ for the life of the object.
struct TimeZone {
    // Remembers whether TZ was set as well as its value, since qgetenv returns an empty array both
    // for an unset variable and for an empty one.
    explicit TimeZone(const char* zone) : old(qgetenv("TZ")), had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps its own zone state, which tzset makes it read again from the changed
        // variable.
        tzset();
    }
    ~TimeZone()
    {
        // An unset TZ means the system's zone while an empty one means UTC, so the variable is
        // removed again if it was not there before.
        if (had)
            qputenv("TZ", old);
        else
            qunsetenv("TZ");
        tzset();
    }
    QByteArray old;
    bool had;
};

} // namespace

TEST(BusinessesRules, ListsSortByOrderIndexAndSplitArchived)
{
    // The vaults are stored out of order on purpose. C and B share order index 2 and C is stored
    // first, so the expected a, c, b shows that equal indices keep their stored order. The
    // archived Y and X are sorted the same way in a list of their own, Y at 0 before X at 1.
    DemoList<DemoBusinessVault> vaults{vault("c", "C", 2), vault("x", "X", 1, true), vault("a", "A", 0),
                                       vault("y", "Y", 0, true), vault("b", "B", 2)};
    const BusinessVaultLists lists = businessVaultLists(vaults);
    QStringList active, archived;
    for (const auto& v : lists.active)
        active.append(v.id);
    for (const auto& v : lists.archived)
        archived.append(v.id);
    EXPECT_EQ(active, (QStringList{"a", "c", "b"}));
    EXPECT_EQ(archived, (QStringList{"y", "x"}));
}

TEST(BusinessesRules, MovedIdsTable)
{
    // A delta of -1 moves an id towards the front and +1 towards the end. Where there is nothing
    // to do, at either end or for the unknown id z, the result is nullopt and not an unchanged
    // list, so a caller can tell that nothing needs storing.
    const QStringList ids{"a", "b", "c"};
    const struct {
        const char* id;
        int delta;
        std::optional<QStringList> expected;
    } cases[] = {
        {"b", -1, QStringList{"b", "a", "c"}},
        {"b", +1, QStringList{"a", "c", "b"}},
        {"a", -1, std::nullopt},
        {"c", +1, std::nullopt},
        {"z", +1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(movedIds(ids, QString::fromLatin1(c.id), c.delta), c.expected) << c.id << " " << c.delta;
}

TEST(BusinessesRules, CreatedLabelInTwoTimeZonesAndRawText)
{
    // The label shows the local day. 23:30 UTC on 31 December is 00:30 on 1 January in Paris, so
    // day and year both change, while noon UTC in New York is 07:00 on the same day. Text that is
    // not a date is shown as it stands. Empty text and the epoch give no label, the latter even in
    // a zone where it falls at 01:00.
    const struct {
        const char* zone;
        const char* createdAt;
        const char* expected;
    } cases[] = {
        {"UTC", "2025-12-31T23:30:00Z", "Created 12/31/2025"},
        {"Europe/Paris", "2025-12-31T23:30:00Z", "Created 01/01/2026"},
        {"America/New_York", "2025-03-07T12:00:00.000Z", "Created 03/07/2025"},
        {"UTC", "sometime last spring", "Created sometime last spring"},
        {"UTC", "", ""},
        {"Europe/Paris", "1970-01-01T00:00:00.000Z", ""},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so the previous zone is back before the next case sets
        // its own.
        TimeZone zone(c.zone);
        EXPECT_EQ(businessCreatedLabel(en(), QString::fromLatin1(c.createdAt)), QString::fromLatin1(c.expected))
            << c.zone << " " << c.createdAt;
    }
}

// The edge cases of the page, each from its own store.
TEST(BusinessesPageState, EdgeCasesTable)
{
    const auto b = QStringLiteral("b");
    const auto c = QStringLiteral("c");
    const auto archivedB = vault("b", "Bakery", 1, true, QStringLiteral("sold"));
    const auto activeB = vault("b", "Bakery", 1);
    const auto activeC = vault("c", "Cafe", 2);
    const auto archivedC = vault("c", "Cafe", 2, true);

    {
        SCOPED_TRACE("one active, one archived: refused; after restoring, allowed");
        // The seed joins the listed vault, so the store holds one active vault and one archived.
        State s({archivedB});
        // Asking also posts the notice: nothing else has run when the current snack is read on the
        // next line.
        EXPECT_FALSE(s.page.mayArchive());
        EXPECT_EQ(s.snacks().current().title, en().text(QStringLiteral("businessesKeepOne")));
        // archive() applies the rule itself, so a caller that skips mayArchive() still cannot
        // archive the last active vault.
        s.page.archive(seed, QStringLiteral("x"));
        EXPECT_FALSE(s.stored(seed)->archived);
        // Restoring clears the reason along with the flag, and makes two active vaults, so the
        // seed may now be archived.
        s.page.restore(b);
        EXPECT_FALSE(s.stored(b)->archived);
        EXPECT_FALSE(s.stored(b)->archiveReason);
        EXPECT_TRUE(s.page.mayArchive());
        s.page.archive(seed, QString());
        EXPECT_TRUE(s.stored(seed)->archived);
    }
    {
        SCOPED_TRACE("an empty reason is none; spaces are trimmed");
        // With the seed there are three active vaults, so both can be archived in turn and one
        // still remains active.
        State s({activeB, activeC});
        // Three spaces trim to nothing, and that is stored as no reason at all, not as an empty
        // string.
        s.page.archive(b, QStringLiteral("   "));
        EXPECT_TRUE(s.stored(b)->archived);
        EXPECT_EQ(s.stored(b)->archiveReason, std::nullopt);
        EXPECT_TRUE(s.archived(b).reason.isEmpty());
        s.page.archive(c, QStringLiteral("  merged into Bakery \t"));
        EXPECT_EQ(s.stored(c)->archiveReason, QStringLiteral("merged into Bakery"));
        EXPECT_EQ(s.archived(c).reason,
                  QStringLiteral("Reason: merged into Bakery"));
    }
    {
        SCOPED_TRACE("moving the second up makes it first; archived numbered after");
        // The archived Zed shares order index 0 with the seed, so the active rows come out right
        // only if archived vaults are left out of them.
        State s({vault("z", "Zed", 0, true), activeB, archivedC});
        EXPECT_EQ(s.ids("activeRows"), (QStringList{seed, b}));
        // A move renumbers the whole store. The active vaults take 0 and 1 in their new order, and
        // the archived ones follow with higher numbers, Zed before Cafe as they were. Zed's old
        // index 0 would otherwise clash with Bakery's new one.
        s.page.move(b, -1);
        EXPECT_EQ(s.ids("activeRows"), (QStringList{b, seed}));
        EXPECT_EQ(s.stored(b)->orderIndex, 0);
        EXPECT_EQ(s.stored(seed)->orderIndex, 1);
        EXPECT_GT(s.stored(QStringLiteral("z"))->orderIndex, 1);
        EXPECT_GT(s.stored(c)->orderIndex, 1);
        EXPECT_EQ(s.ids("archivedRows"), (QStringList{"z", c}));
    }
    {
        SCOPED_TRACE("an abandoned rename keeps the name; a blank one too");
        State s({activeB});
        s.page.startEdit(seed);
        s.page.setEditText(QStringLiteral("Something else"));
        // Starting an edit on another row drops the unsaved text of the first and loads the second
        // vault's name.
        s.page.startEdit(b);
        EXPECT_EQ(s.page.editingId(), b);
        EXPECT_EQ(s.page.editText(), QStringLiteral("Bakery"));
        s.page.setEditText(QStringLiteral("   "));
        // Saving a blank name ends the edit just as a good name does, but leaves the stored name
        // alone.
        s.page.saveEdit();
        EXPECT_TRUE(s.page.editingId().isEmpty());
        EXPECT_TRUE(s.page.editText().isEmpty());
        EXPECT_EQ(s.stored(seed)->businessName, QStringLiteral("Pellory Pro"));
        EXPECT_EQ(s.stored(b)->businessName, QStringLiteral("Bakery"));
        s.page.startEdit(b);
        s.page.setEditText(QStringLiteral("  Harbor Bakery "));
        s.page.saveEdit();
        EXPECT_EQ(s.stored(b)->businessName, QStringLiteral("Harbor Bakery"));
    }
    {
        SCOPED_TRACE("the move buttons at both ends");
        // The rows are the seed, Bakery and Cafe, so the middle one is neither first nor last.
        State s({activeB, activeC});
        const QList<ActiveBusinessRow> rows = s.page.activeRows()->rows<ActiveBusinessRow>();
        ASSERT_EQ(rows.size(), 3);
        EXPECT_TRUE(rows[0].first);
        EXPECT_FALSE(rows[0].last);
        EXPECT_FALSE(rows[1].first);
        EXPECT_FALSE(rows[1].last);
        EXPECT_TRUE(rows[2].last);
        const QStringList before = s.ids("activeRows");
        // The page must ignore a move past either end itself, apart from what the buttons allow.
        s.page.move(seed, -1);
        s.page.move(c, +1);
        EXPECT_EQ(s.ids("activeRows"), before);
    }
}

TEST(BusinessesPageState, AddTable)
{
    // The highest order index, 9, belongs to an archived vault. The added one must get 10, so
    // archived vaults count too. Counting the active ones alone would give 5.
    State s({vault("b", "Bakery", 4), vault("z", "Zed", 9, true)});
    const qsizetype before = s.surface().state().businessVaults.size();
    // add() returns the message to show, and an empty string means success. A refused name leaves
    // the store as it was.
    EXPECT_EQ(s.page.add(QStringLiteral(" \t ")), en().text(QStringLiteral("businessesNameRequired")));
    EXPECT_EQ(s.surface().state().businessVaults.size(), before);

    // The clock moves on after the page is set up, so a creation time taken earlier than the call
    // to add() would be five seconds off.
    s.t.clock->advanceMs(5000);
    EXPECT_EQ(s.page.add(QStringLiteral("  Acme  ")), QString());
    ASSERT_EQ(s.surface().state().businessVaults.size(), before + 1);
    // A copy, kept to compare with the vault read back from the written document below.
    const DemoBusinessVault added = *s.surface().state().businessVaults.last();
    EXPECT_EQ(added.businessName, QStringLiteral("Acme"));
    EXPECT_TRUE(added.id.startsWith(QStringLiteral("demo_")));
    EXPECT_FALSE(added.archived);
    EXPECT_EQ(added.archiveReason, std::nullopt);
    EXPECT_EQ(added.orderIndex, 10);
    EXPECT_EQ(added.createdAt, demoNowIso(*s.t.clock));
    EXPECT_EQ(s.ids("activeRows").last(), added.id);
    // The dashboard's switcher offers it, last.
    const QList<SwitcherVault> offered = switcherBusinessVaults(s.surface().state().businessVaults);
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(offered.last().id, added.id);
    EXPECT_EQ(offered.last().name, QStringLiteral("Acme"));

    // The document as written holds it, as a new run reads it.
    await(s.surface().flush());
    QCoreApplication::processEvents();
    const auto sealed = s.t.reopen()->getString(customerSurfaceKey);
    ASSERT_TRUE(sealed);
    // The stored value is sealed, so it has to be opened with the same sealer and under the same
    // key before its text can be parsed.
    const QString text = await(openSealedValue(s.t.sealer, customerSurfaceKey, *sealed)).text;
    const DemoSurfaceState reread = DemoSurfaceState::fromText(text);
    ASSERT_FALSE(reread.businessVaults.isEmpty());
    // Compares the whole vault, so a field lost in writing or reading fails here.
    EXPECT_EQ(*reread.businessVaults.last(), added);
}

namespace {

// The root view at the businesses page over a store of the given vaults,
// animations off.
struct View : KeyboardPage {
    // Takes the size before the dark flag, while KeyboardPage takes them the other way round. Keep
    // the two orders in mind when changing either call.
    explicit View(const QList<DemoBusinessVault>& vaults, const QString& locale = QStringLiteral("en"),
                  QSize size = {1280, 900}, bool dark = true)
        : KeyboardPage(withVaults(vaults), locale, dark, size, Routes::businesses())
    {
    }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    // Key by key into whatever has the focus.
    void typeKeys(const QString& text)
    {
        // Works for Latin-1 text only, as toLatin1 gives 0 for any other character.
        for (const QChar c : text)
            QTest::keyClick(probe.window(), c.toLatin1());
        EXPECT_TRUE(probe.idle());
    }
    using KeyboardPage::press;
    // Rows share the object names of their buttons, so the button is looked up inside its row. The
    // using line above keeps the base class's press visible, which this overload would otherwise
    // hide.
    void press(const QString& row, const char* button) { press(in(row, QString::fromLatin1(button))); }
    bool dialogOpen() const
    {
        // A visible input is not enough: the popup around it must also count as opened.
        QQuickItem* input = visible(QStringLiteral("businessesDialogInput"));
        return input && QuickProbe::popupOpened(input);
    }
    // Types into the dialog's field, which has the focus, and presses Return.
    void answer(const QString& text)
    {
        // A failed ASSERT leaves only this helper, and the calling test goes on. The focus is
        // waited for as well, because keys go to whatever item holds it.
        ASSERT_TRUE(probe.waitFor([&] { return dialogOpen(); }));
        QQuickItem* input = visible(QStringLiteral("businessesDialogInput"));
        ASSERT_TRUE(probe.waitFor([&] { return input->hasActiveFocus(); }));
        typeKeys(text);
        key(Qt::Key_Return);
    }
    QStringList activeNames() const
    {
        QStringList out;
        // Reads the store and not the rows on screen, so these checks prove that an action reached
        // the data.
        for (const auto& v : businessVaultLists(t.scope->feature<SurfaceScope>().demoSurface().state().businessVaults).active)
            out.append(v.businessName);
        return out;
    }
    void shot(const QString& name)
    {
        // The directory comes from the build as a macro and is created if needed. The picture is
        // taken only once the view is idle.
        const QString dir = QStringLiteral(TAV_SHOTS_DIR);
        QDir().mkpath(dir);
        EXPECT_TRUE(probe.idle());
        EXPECT_TRUE(probe.grab().save(dir + u'/' + name + QStringLiteral(".png")));
    }
};

QString row(const QString& id) { return QStringLiteral("businessRow_") + id; }

} // namespace

TEST(BusinessesScreen, AddMoveArchiveAndRestoreFromTheKeyboard)
{
    // No vaults are given, so the store holds the seed alone. Its row is first and last at once,
    // and both move buttons are disabled.
    View v({});
    ASSERT_TRUE(v.probe.waitShown(QStringLiteral("businessesScreen")));
    EXPECT_EQ(v.visible(QStringLiteral("businessesArchivedLabel")), nullptr);
    EXPECT_FALSE(v.in(row(seed), QStringLiteral("businessRowUp"))->isEnabled());
    EXPECT_FALSE(v.in(row(seed), QStringLiteral("businessRowDown"))->isEnabled());

    // Alone, the seed cannot be archived: the notice, no dialog.
    v.press(row(seed), "businessRowArchive");
    EXPECT_FALSE(v.dialogOpen());
    EXPECT_EQ(v.t.scope->registry().get<SnackMessenger>().current().title,
              QStringLiteral("You must keep at least one active business vault. Add another before archiving this one."));

    // A blank name keeps the dialog open with its message; a name adds.
    v.press(QStringLiteral("businessesAdd"));
    v.answer(QStringLiteral("   "));
    EXPECT_TRUE(v.dialogOpen());
    EXPECT_EQ(v.visible(QStringLiteral("businessesDialogError"))->property("text").toString(),
              QStringLiteral("Enter a business name."));
    QQuickItem* input = v.visible(QStringLiteral("businessesDialogInput"));
    // The refused spaces are still in the field and typing would add to them, so it is emptied
    // first.
    input->setProperty("text", QString());
    v.answer(QStringLiteral("Acme"));
    ASSERT_TRUE(v.probe.waitFor([&] { return !v.dialogOpen(); }));
    EXPECT_EQ(v.activeNames(), (QStringList{"Pellory Pro", "Acme"}));

    // The id is generated, so it is looked up by name to find the row.
    QString acme;
    for (const auto& b : v.surface().state().businessVaults)
        if (b->businessName == u"Acme")
            acme = b->id;
    ASSERT_TRUE(v.probe.waitShown(row(acme)));
    v.press(row(acme), "businessRowUp");
    EXPECT_EQ(v.activeNames(), (QStringList{"Acme", "Pellory Pro"}));

    // Cancelled, nothing; then archived with a reason.
    v.press(row(seed), "businessRowArchive");
    ASSERT_TRUE(v.probe.waitFor([&] { return v.dialogOpen(); }));
    EXPECT_EQ(v.visible(QStringLiteral("businessesDialogPrompt"))->property("text").toString(),
              QStringLiteral("Optional reason for archiving Pellory Pro (sold, dissolved, merged, etc.):"));
    // Escape closes the dialog without archiving. The test waits for it to close before pressing
    // the button again.
    v.key(Qt::Key_Escape);
    ASSERT_TRUE(v.probe.waitFor([&] { return !v.dialogOpen(); }));
    EXPECT_EQ(v.activeNames(), (QStringList{"Acme", "Pellory Pro"}));
    v.press(row(seed), "businessRowArchive");
    // The spaces are typed as well, so the row's "Reason: sold" shows that the trimming also holds
    // for text entered by keyboard.
    v.answer(QStringLiteral("  sold  "));
    ASSERT_TRUE(v.probe.waitShown(QStringLiteral("businessArchivedRow_") + seed));
    EXPECT_EQ(v.activeNames(), (QStringList{"Acme"}));
    EXPECT_EQ(v.text(QStringLiteral("businessArchivedRow_") + seed, QStringLiteral("businessRowReason")),
              QStringLiteral("Reason: sold"));

    // Rename in place: Enter in the field saves.
    v.press(row(acme), "businessRowRename");
    ASSERT_TRUE(v.probe.waitFocus(QStringLiteral("businessRowNameInput")));
    // The field opens with the current name, which has to go or the typed text would be added to
    // it.
    v.in(row(acme), QStringLiteral("businessRowNameInput"))->setProperty("text", QString());
    v.typeKeys(QStringLiteral("Acme Ltd"));
    v.key(Qt::Key_Return);
    EXPECT_EQ(v.activeNames(), (QStringList{"Acme Ltd"}));

    // Moving Acme up put it ahead of the seed, and the restored seed returns to its place behind
    // it.
    v.press(QStringLiteral("businessArchivedRow_") + seed, "businessRowRestore");
    EXPECT_EQ(v.activeNames(), (QStringList{"Acme Ltd", "Pellory Pro"}));
    EXPECT_TRUE(v.probe.waitHidden(QStringLiteral("businessesArchivedLabel")));
}

TEST(BusinessesScreen, Pictures)
{
    // Three pictures for each pairing of theme and language, twelve in all. The pictures
    // themselves are not compared with anything; the test fails only if a step or a save does.
    for (const bool dark : {true, false})
        for (const char* locale : {"en", "ar"}) {
            const QString base = QStringLiteral("%1-%2").arg(QString::fromLatin1(locale),
                                                              dark ? QStringLiteral("dark") : QStringLiteral("light"));
            // The accented name and the one with markup are there to be seen in the pictures.
            // Harbor Bakery and the seed are both active, so archiving the seed opens the dialog
            // and not the notice.
            View v({vault("b", "Harbor Bakery", 1), vault("c", "Old Mill Café", 2, true, QStringLiteral("sold in 2024")),
                    vault("d", "<b>Tags</b> & Co", 3, true)},
                   QString::fromLatin1(locale), {1280, 900}, dark);
            v.press(row(QStringLiteral("b")), "businessRowRename");
            v.shot(base + QStringLiteral("-rename"));
            v.press(row(seed), "businessRowArchive");
            ASSERT_TRUE(v.probe.waitFor([&] { return v.dialogOpen(); }));
            v.shot(base + QStringLiteral("-archive-dialog"));
            v.key(Qt::Key_Escape);
            ASSERT_TRUE(v.probe.waitFor([&] { return !v.dialogOpen(); }));
            v.press(QStringLiteral("businessesAdd"));
            // Return on an empty field keeps the dialog open with its message, so the picture
            // shows the error state.
            v.answer(QString());
            v.shot(base + QStringLiteral("-add-dialog"));
        }
}
