// The business wizard's step page: the item rows' title and subtitle, the
// page's texts in four languages, and the page in the root view on the
// manual clock: the "Saved" flash and its failure line, list rows, the sheet,
// conditional fields, the required categories, Next, Finish and the back
// buttons.
#include "app/router/router.h"
#include "features/dashboard/dashboard_scope.h"
#include "features/pellory/data/business_vault_store.h"
#include "features/pellory/data/business_wizard_controller.h"
#include "features/pellory/pellory_scope.h"
#include "features/pellory/wizard_catalogue.h"
#include "features/pellory/wizard_rules.h"
#include "features/pellory/wizard_step/business_wizard_step_page.h"
#include "features/pellory/access/access_vocabulary.h"
#include "l10n/app_localizations.h"
#include "navigation/page_scopes.h"
#include "navigation/routes.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/preference_values.h"
#include "support/test_scope.h"
#include "support/wait_until.h"
#include "vaultdata/vault_context.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJSEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

using namespace tav;
using tav::test::await;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// Keeps the pairs in the order written, which the title test depends on: an item given phone
// before email takes its title from the phone. Keys and values are read as UTF-8, so the literals
// may hold any script.
WizardItem item(std::initializer_list<std::pair<const char*, const char*>> fields)
{
    WizardItem out;
    for (const auto& [key, value] : fields)
        out.set(QString::fromUtf8(key), QString::fromUtf8(value));
    return out;
}

// Finds a category by wizard slug, step number and key. The slug must name a wizard in the
// catalogue. The loops bind by reference, so the caller gets the catalogue element itself and not
// a copy of it.
const WizardCategory& categoryOf(const QString& slug, int step, const QString& key)
{
    for (const WizardStepDef& s : pelloryWizard(slug)->steps)
        if (s.number == step)
            for (const WizardCategory& c : s.categories)
                if (c.key == key)
                    return c;
    // A reference has no null to return, so a mistyped step or key throws. GoogleTest reports the
    // exception as a failure of the running test.
    throw std::invalid_argument("no such category");
}

// The counterpart of categoryOf one level down: the first field with the key is returned, and an
// unknown key throws.
const WizardField& fieldOf(const WizardCategory& category, const QString& key)
{
    for (const WizardField& f : category.fields)
        if (f.key == key)
            return f;
    throw std::invalid_argument("no such field");
}

// Turns a missing answer into an empty string. Qt compares a null and an empty QString as equal,
// so a comparison made through this helper can't tell an absent answer from one stored as empty.
QString answerIn(const WizardItem& item, const QString& key)
{
    const QString* value = item.find(key);
    return value ? *value : QString();
}

} // namespace

TEST(WizardStepRules, ItemRowTitleAndSubtitle)
{
    // owners: name, role, ownershipPercent, email, phone.
    const WizardCategory& owners = categoryOf(QStringLiteral("business-overview"), 2, QStringLiteral("owners"));
    // The index counts from zero while the fallback title counts from one, so index 2 gives "Owner
    // 3". Title and subtitle are worked out separately, which is why a lone role of "CEO" is
    // expected as both.
    const struct {
        const char* what;
        WizardItem item;
        int index;
        const char* title;
        const char* subtitle;
    } cases[] = {
        {"the first field", item({{"role", "CEO"}, {"name", "Ada"}}), 0, "Ada", "CEO"},
        {"a blank first field, the only answer in the second", item({{"name", "  "}, {"role", "CEO"}}), 0, "CEO", "CEO"},
        {"the first answer in the item's own order", item({{"phone", "555"}, {"email", "a@b.c"}}), 1, "555", "a@b.c"},
        {"a recipient answer can be the title", item({{"beneficiaryPicker", "r-1"}}), 0, "r-1", ""},
        {"nothing but blanks: the noun and the position", item({{"name", " "}, {"role", "\t"}}), 2, "Owner 3", ""},
        {"at most two of the second to fourth fields",
         item({{"name", "Ada"}, {"role", "CEO"}, {"ownershipPercent", "40"}, {"email", "a@b.c"}, {"phone", "555"}}), 0,
         "Ada", "CEO · 40%"},
        {"a share says it is one", item({{"name", "Founder"}, {"ownershipPercent", " 70 "}}), 0, "Founder", "70%"},
        {"blank ones dropped, the fifth never used",
         item({{"name", "Ada"}, {"role", " "}, {"email", "a@b.c"}, {"phone", "555"}}), 0, "Ada", "a@b.c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected titles follow three steps: the category's first field if it isn't blank,
        // then the first non-blank answer in the item's own order, then the noun with the
        // position. Spaces and tabs count as blank.
        EXPECT_EQ(wizardItemTitle(owners, c.item, c.index, *owners.itemLabel), QString::fromUtf8(c.title));
        EXPECT_EQ(wizardItemSubtitle(owners, c.item), QString::fromUtf8(c.subtitle));
    }
}

TEST(WizardStepRules, TextsInFourLanguages)
{
    // Each row holds the page's fixed wording for one language. The category name inside the error
    // stays English in all four rows because the test passes it in as an argument; just the
    // sentence around it is translated.
    const struct {
        const char* locale;
        const char* counter;
        const char* error;
        const char* required;
        const char* recommended;
        const char* optional;
        const char* noun;
    } languages[] = {
        {"en", "Step 2 of 5", "\"Company registration\" requires at least one entry.", "Required",
         "At least one recommended", "Optional", "Entry"},
        {"fr", "Étape 2 sur 5", "« Company registration » requiert au moins une entrée.", "Obligatoire",
         "Au moins un recommandé", "Facultatif", "Entrée"},
        {"es", "Paso 2 de 5", "\"Company registration\" requiere al menos una entrada.", "Obligatorio",
         "Se recomienda al menos uno", "Opcional", "Entrada"},
        {"ar", "الخطوة 2 من 5", "يتطلب \"Company registration\" إدخالاً واحدًا على الأقل.", "مطلوب",
         "يُوصى بإدخال واحد على الأقل", "اختياري", "إدخال"},
    };
    // A category with nothing set, so it brings no noun of its own and wizardItemNoun has to fall
    // back on the language's general word, such as "Entry" or "Entrée".
    WizardCategory bare;
    for (const auto& l : languages) {
        SCOPED_TRACE(l.locale);
        const AppLocalizations& messages = accessMessagesFor(QString::fromLatin1(l.locale));
        EXPECT_EQ(wizardStepCounter(messages, 2, 5), QString::fromUtf8(l.counter));
        EXPECT_EQ(requiresEntryMessage(messages, QStringLiteral("Company registration")), QString::fromUtf8(l.error));
        EXPECT_EQ(optionalityBadgeText(messages, WizardOptionality::required_), QString::fromUtf8(l.required));
        EXPECT_EQ(optionalityBadgeText(messages, WizardOptionality::recommended), QString::fromUtf8(l.recommended));
        EXPECT_EQ(optionalityBadgeText(messages, WizardOptionality::optional), QString::fromUtf8(l.optional));
        EXPECT_EQ(wizardItemNoun(messages, bare), QString::fromUtf8(l.noun));
    }
}

namespace {

// The memory sealer, refusing to seal while broken: the draft mirror's
// writes fail.
class BreakableSealer final : public ValueSealer {
public:
    // Tests flip this while the application runs. It is read at the start of each seal call, so a
    // change takes effect with the next write.
    bool broken = false;
    QString kind() const override { return m_inner.kind(); }
    // The throw happens inside a coroutine, so the exception travels in the returned task and
    // surfaces where that task is awaited, in the code that asked for the write.
    QCoro::Task<QByteArray> seal(QByteArray aad, QByteArray plaintext) override
    {
        if (broken)
            throw std::runtime_error("the sealer is broken");
        co_return co_await m_inner.seal(std::move(aad), std::move(plaintext));
    }
    // Opening ignores the flag, so values sealed earlier can still be read while writes are
    // failing.
    QCoro::Task<QByteArray> open(QByteArray aad, QByteArray sealed) override
    {
        co_return co_await m_inner.open(std::move(aad), std::move(sealed));
    }

private:
    MemorySealer m_inner;
};

const QString overview = QStringLiteral("business-overview");

// A step page in the root view.
struct StepPage {
    explicit StepPage(const QString& route, const QString& locale = QStringLiteral("en"), QSize size = {1280, 900},
                      QHash<QString, PreferenceStore::Value> stored = {})
        : t([&] {
                // These inserts come after the caller's values and replace them. A test that hands
                // over the preferences of an earlier run keeps its answers, but the language comes
                // from the locale argument and the theme is dark.
                stored.insert(PrefKeys::locale, locale);
                stored.insert(PrefKeys::themeMode, QStringLiteral("dark"));
                return stored;
            }(),
            [this](AppScopeOptions& o) {
                o.reduceMotion = true;
                // The application shares this sealer with the test, so setting `broken` on the
                // test's handle changes how the running application writes.
                o.deviceSealer = sealer;
            }),
          probe(*t.scope, size)
    {
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        EXPECT_TRUE(probe.idle());
        go(route);
    }
    // Works for step pages alone, because it waits for the step's scrolling view. A test that
    // leaves the wizard calls the router directly, since this wait would fail on another page.
    void go(const QString& route)
    {
        t.scope->router().go(route);
        EXPECT_TRUE(probe.waitShown(QStringLiteral("wizardStepScroll")));
        EXPECT_TRUE(probe.idle());
    }
    // Flushes before handing the controller over, so pending draft writes have landed or failed by
    // the time the test reads the state. Assertions on savedTick, mirrorWrite and the items rest
    // on this.
    BusinessWizardController& controller(const QString& slug = overview)
    {
        BusinessWizardController& c = t.scope->feature<PelloryScope>().businessWizardController(slug);
        await(c.flush());
        return c;
    }
    QString path() const { return t.scope->router().path(); }
    // Searches inside a named outer item because names such as tavInputLine, wizardItemDelete and
    // wizardAddItem occur several times on a page. Returns null if the outer item or the visible
    // inner one is missing, and leaves the check to the caller.
    QQuickItem* in(const QString& outer, const QString& name) const
    {
        QQuickItem* f = probe.byName(outer);
        return f ? visibleByName(f, name) : nullptr;
    }
    // Types one character at a time into a text field, each written.
    void typeInto(const QString& fieldKey, const QString& text, const QString& slug = overview)
    {
        QQuickItem* input = in(QStringLiteral("wizardField-") + fieldKey, QStringLiteral("tavInputLine"));
        // A text field is drawn either as a single line or as an area. The line is tried first and
        // the area second, so callers needn't know which one the field uses.
        if (!input)
            input = in(QStringLiteral("wizardField-") + fieldKey, QStringLiteral("tavInputArea"));
        // A failed ASSERT returns from this helper and not from the test that called it, so the
        // test carries on with the failure recorded.
        ASSERT_NE(input, nullptr) << fieldKey.toStdString();
        probe.reveal(input);
        input->forceActiveFocus(Qt::TabFocusReason);
        // The slug must be that of the wizard on screen, since the flush below waits for that
        // controller's writes. Tests on another wizard, such as the financial one, pass it
        // explicitly.
        BusinessWizardController& c = controller(slug);
        // Waiting for the flush inside the loop keeps the write of one character apart from the
        // next. Typing "Ace" therefore gives three landed writes, a number that the flash test
        // checks.
        for (const QChar ch : text) {
            probe.type(input, QString(ch));
            await(c.flush());
        }
        EXPECT_TRUE(probe.idle());
    }
    void press(const QString& name) { press(probe.require(name)); }
    // Presses from the keyboard: the button is scrolled into view, given focus as if by Tab, and
    // sent Return. Key events go to the window's focused item, so the focus must come first. A
    // null button is reported as a failure, which lets callers pass the result of `in` straight
    // through.
    void press(QQuickItem* button)
    {
        ASSERT_NE(button, nullptr);
        probe.reveal(button);
        button->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(probe.window(), Qt::Key_Return);
        EXPECT_TRUE(probe.idle());
    }
    // Options are counted from 1, as in `answer`: index 3 of businessType is stored as "LLC" and
    // index 10 brings up the field for another type.
    void choose(const QString& fieldKey, int index)
    {
        QQuickItem* select = in(QStringLiteral("wizardField-") + fieldKey, QStringLiteral("tavSelectCombo"));
        ASSERT_NE(select, nullptr) << fieldKey.toStdString();
        probe.choose(select, index, QuickProbe::By::Keyboard);
        EXPECT_TRUE(probe.idle());
    }
    // A part of a field: on the page, or in the open add-item sheet.
    QQuickItem* fieldPart(const QString& key, const QString& part, bool inSheet) const
    {
        // An open sheet and the page behind it are both in the window. Starting from the sheet's
        // content keeps a field of the same key on the page from being picked by mistake. Each
        // lookup that fails gives null.
        QQuickItem* within = inSheet ? probe.byName(QStringLiteral("addItemSheetContent")) : probe.window()->contentItem();
        QQuickItem* field = within ? visibleByName(within, QStringLiteral("wizardField-") + key) : nullptr;
        return field ? visibleByName(field, part) : nullptr;
    }
    // Reports without asserting, so it can be polled in waitFor while a field appears or
    // disappears.
    bool fieldShown(const QString& key, bool inSheet) const
    {
        QQuickItem* within = inSheet ? probe.byName(QStringLiteral("addItemSheetContent")) : probe.window()->contentItem();
        return within && visibleByName(within, QStringLiteral("wizardField-") + key);
    }
    // Answers a field from the keyboard: a select's option (counted from 1),
    // a toggle's state (1 on, 0 off) or a text.
    void answer(const WizardField& field, bool inSheet, int choice, const QString& text = QString())
    {
        const QString key = field.key;
        if (field.type == WizardFieldType::select) {
            QQuickItem* select = fieldPart(key, QStringLiteral("tavSelectCombo"), inSheet);
            ASSERT_NE(select, nullptr) << key.toStdString();
            probe.choose(select, choice, QuickProbe::By::Keyboard);
        } else if (field.type == WizardFieldType::toggle) {
            QQuickItem* toggle = fieldPart(key, QStringLiteral("wizardFieldSwitch"), inSheet);
            ASSERT_NE(toggle, nullptr) << key.toStdString();
            // Space flips the switch, so it is sent just when the present state differs from the
            // wanted one. Asking for "off" on a toggle that is already off leaves it untouched, as
            // if it had never been set.
            if (toggle->property("checked").toBool() != (choice == 1)) {
                probe.reveal(toggle);
                toggle->forceActiveFocus(Qt::TabFocusReason);
                QTest::keyClick(probe.window(), Qt::Key_Space);
            }
        } else {
            // Whatever is neither a select nor a toggle is treated as text here. A field without a
            // line or an area fails the check below, so radio chips are pressed by the tests
            // themselves.
            QQuickItem* input = fieldPart(key, QStringLiteral("tavInputLine"), inSheet);
            if (!input)
                input = fieldPart(key, QStringLiteral("tavInputArea"), inSheet);
            ASSERT_NE(input, nullptr) << key.toStdString();
            probe.reveal(input);
            input->forceActiveFocus(Qt::TabFocusReason);
            // The text goes in as one piece, without typeInto's flush after every character. A
            // test that reads the result afterwards goes through controller(), which flushes
            // first.
            probe.type(input, text);
        }
        EXPECT_TRUE(probe.idle());
    }
    // Fills the required fields of a list category's open sheet that are
    // still blank, then saves it.
    void fillAndSave(const WizardCategory& category, const QStringList& answered = {})
    {
        // `answered` holds the keys the test has dealt with, and these are skipped: answering a
        // select again would replace the test's choice, and typing again would add to its text.
        // The remaining required fields get option 1, "on" or "x", depending on their type.
        for (const WizardField& field : category.fields)
            if (field.required && !answered.contains(field.key))
                answer(field, true, 1, QStringLiteral("x"));
        press(QStringLiteral("addItemSave"));
        // The sheet closing is the sign that Save was accepted, so a field left blank by mistake
        // shows up here and not in a later check.
        EXPECT_TRUE(probe.waitHidden("addItemSheetContent"));
    }
    // Takes the key of a list category, as the add button it presses belongs to such categories.
    // If the button isn't there, press records the failure and the wait below fails too.
    void openSheet(const QString& category)
    {
        press(in(QStringLiteral("wizardCategory-") + category, QStringLiteral("wizardAddItem")));
        EXPECT_TRUE(probe.waitShown("addItemSheetContent"));
    }
    // Next (or Finish), on the clock, until the page at `to` is shown.
    bool next(const QString& to)
    {
        press(QStringLiteral("wizardStepNext"));
        // The page holds its saving state for 300 ms on the manual clock, which stands still
        // unless a test moves it. Without this step the route would not change.
        t.clock->advanceMs(300);
        // The route changes some time after the clock has moved, so the path is polled. The result
        // is handed back so that the caller can decide whether to stop.
        return probe.waitFor([&] { return path() == to; });
    }
    // Gives the visible titles from within one category, so rows of other lists on the same step
    // don't mix in. An empty list can mean that there are no rows or that the category isn't on
    // the page.
    QStringList rowTitles(const QString& category)
    {
        QStringList titles;
        QQuickItem* block = probe.byName(QStringLiteral("wizardCategory-") + category);
        if (block)
            for (QQuickItem* title : test::visibleAllByName(block, QStringLiteral("wizardItemTitle")))
                titles << title->property("text").toString();
        return titles;
    }

    // Must stay declared above `t`. Members are initialised in the order of declaration, and the
    // options callback that runs while `t` is being built reads this pointer; further down, it
    // would still be unset at that point.
    std::shared_ptr<BreakableSealer> sealer = std::make_shared<BreakableSealer>();
    TestScope t;
    // Declared after `t` because it is built from the application scope in it. Destruction runs
    // the other way, so the window is gone before the scope it shows.
    QuickProbe probe;
};

} // namespace

TEST(WizardStepPage, TypingWritesEachCharacterAndTheFlashHoldsAfterTheLast)
{
    StepPage p(QStringLiteral("/en/pellory/business-overview/step1"));
    EXPECT_FALSE(p.probe.shows("wizardSavedFlash")) << "nothing flashes at the first build";
    EXPECT_EQ(p.probe.text("wizardStepTitle"), QStringLiteral("Company Basics"));
    EXPECT_EQ(p.probe.text("wizardStepCounter"), QStringLiteral("Step 1 of 5"));
    // On step 1 of 5 the fill should be one fifth of the track. Half a pixel is allowed for
    // rounding.
    EXPECT_NEAR(p.probe.property("wizardStepProgressFill", "width").toReal(),
                p.probe.property("wizardStepProgress", "width").toReal() / 5, 0.5);
    BusinessWizardController& c = p.controller();
    int landed = 0;
    // The signal reports changes of the mirror's state, not just finished writes, so the
    // comparison picks out the landed ones. It adds 1 when true and 0 otherwise.
    QObject::connect(&c, &BusinessWizardController::mirrorWriteChanged, &c, [&] {
        landed += c.mirrorWrite() == MirrorWrite::landed;
    });
    p.typeInto(QStringLiteral("legalCompanyName"), QStringLiteral("Ace"));
    EXPECT_EQ(landed, 3);
    EXPECT_EQ(c.state().savedTick, 3);
    // Three writes leave one item holding the whole word: an inline category is a single item that
    // is rewritten, not a list that grows with each keystroke.
    EXPECT_EQ(c.state().itemsFor(1, QStringLiteral("companyRegistration")).first(), item({{"legalCompanyName", "Ace"}}));
    EXPECT_TRUE(p.probe.waitShown("wizardSavedFlash"));
    EXPECT_EQ(p.probe.text("wizardSavedFlashText"), QStringLiteral("Saved"));
    // The clock stood still while the text was typed, so the hold is measured from that moment.
    // After 1799 ms the flash must still be there, and one more millisecond, 1800 in all, must end
    // it.
    p.t.clock->advanceMs(1799);
    EXPECT_TRUE(p.probe.idle());
    EXPECT_TRUE(p.probe.shows("wizardSavedFlash"));
    p.t.clock->advanceMs(1);
    EXPECT_TRUE(p.probe.waitHidden("wizardSavedFlash"));
    EXPECT_FALSE(p.probe.shows("wizardStepWriteFailed"));
}

TEST(WizardStepPage, AFailedWriteShowsTheFailureLineUntilALaterWriteLands)
{
    StepPage p(QStringLiteral("/en/pellory/business-overview/step1"));
    // Broken after the page is up, so whatever is sealed during start-up still works and the
    // failure belongs to the typed character.
    p.sealer->broken = true;
    p.typeInto(QStringLiteral("legalCompanyName"), QStringLiteral("A"));
    // A failed write is reported through mirrorWrite and not as an exception out of the flush, so
    // typeInto and controller() can be used as usual here.
    EXPECT_EQ(p.controller().mirrorWrite(), MirrorWrite::failed);
    EXPECT_TRUE(p.probe.waitShown("wizardStepWriteFailed"));
    EXPECT_EQ(p.probe.text("wizardStepWriteFailed"),
              QStringLiteral("Your last change could not be saved on this device. It is kept until you close the app."));
    EXPECT_FALSE(p.probe.shows("wizardSavedFlash"));
    // Still failing: still the line.
    p.typeInto(QStringLiteral("legalCompanyName"), QStringLiteral("b"));
    EXPECT_TRUE(p.probe.shows("wizardStepWriteFailed"));
    EXPECT_FALSE(p.probe.shows("wizardSavedFlash"));

    // Mending the sealer writes nothing by itself. The failure line is expected to go with the
    // next character, whose write lands.
    p.sealer->broken = false;
    p.typeInto(QStringLiteral("legalCompanyName"), QStringLiteral("c"));
    EXPECT_TRUE(p.probe.waitHidden("wizardStepWriteFailed"));
    EXPECT_TRUE(p.probe.waitShown("wizardSavedFlash"));
}

TEST(WizardStepPage, ItemRowsDeleteAndTheDismissedSheet)
{
    StepPage p(QStringLiteral("/en/pellory/business-overview/step1"));
    BusinessWizardController& c = p.controller();
    // One row for each way to a title: a blank name with a role gives "CEO", a name gives "Ada",
    // and nothing but blanks gives "Owner 3" from the third position. The call hands over the
    // category's complete list.
    c.setCategoryItems(2, QStringLiteral("owners"),
                       {item({{"name", ""}, {"role", "CEO"}}), item({{"name", "Ada"}, {"ownershipPercent", "40"}}),
                        item({{"name", " "}, {"role", ""}})});
    // The write is finished before step 2 is opened, so the new page has no fresh save to flash,
    // as checked below.
    await(c.flush());
    p.go(QStringLiteral("/en/pellory/business-overview/step2"));
    EXPECT_EQ(p.rowTitles(QStringLiteral("owners")), (QStringList{"CEO", "Ada", "Owner 3"}));
    QQuickItem* first = p.in(QStringLiteral("wizardItemRow-0"), QStringLiteral("wizardItemSubtitle"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("text").toString(), QStringLiteral("CEO"));
    EXPECT_FALSE(p.probe.shows("wizardSavedFlash"));

    // Dismissing the sheet changes nothing and flashes nothing.
    const int ticks = c.state().savedTick;
    p.press(p.in(QStringLiteral("wizardCategory-owners"), QStringLiteral("wizardAddItem")));
    EXPECT_TRUE(p.probe.waitShown("addItemSheetContent"));
    EXPECT_EQ(p.probe.text("addItemTitle"), QStringLiteral("Add Owner"));
    p.press(QStringLiteral("addItemCancel"));
    EXPECT_TRUE(p.probe.waitHidden("addItemSheetContent"));
    // Landed writes raise savedTick, as the three typed characters do in the flash test. An
    // unchanged tick therefore shows that Cancel saved nothing, which the equal row titles alone
    // would not prove.
    EXPECT_EQ(c.state().savedTick, ticks);
    EXPECT_EQ(p.rowTitles(QStringLiteral("owners")), (QStringList{"CEO", "Ada", "Owner 3"}));
    EXPECT_FALSE(p.probe.shows("wizardSavedFlash"));

    // A delete at once; the rows below move up and keep working.
    p.press(p.in(QStringLiteral("wizardItemRow-0"), QStringLiteral("wizardItemDelete")));
    EXPECT_TRUE(p.probe.waitFor([&] { return p.rowTitles(QStringLiteral("owners")).size() == 2; }));
    // The blank row was "Owner 3" and is now "Owner 2": the number comes from the row's present
    // position and is not stored with the item.
    EXPECT_EQ(p.rowTitles(QStringLiteral("owners")), (QStringList{"Ada", "Owner 2"}));
    EXPECT_TRUE(p.probe.waitShown("wizardSavedFlash"));
    // Row names are counted anew after the delete, so wizardItemRow-0 now stands for Ada. Opening
    // its sheet checks that the button edits the item now at that position and not the one that
    // was removed.
    p.press(p.in(QStringLiteral("wizardItemRow-0"), QStringLiteral("wizardItemEdit")));
    EXPECT_TRUE(p.probe.waitShown("addItemSheetContent"));
    EXPECT_EQ(p.probe.text("addItemTitle"), QStringLiteral("Edit Owner"));
    QQuickItem* name = p.in(QStringLiteral("wizardField-name"), QStringLiteral("tavInputLine"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Ada"));
    p.probe.reveal(name);
    name->forceActiveFocus(Qt::TabFocusReason);
    // Typing adds to the text already in the field, so " L" turns "Ada" into "Ada L".
    p.probe.type(name, QStringLiteral(" L"));
    p.press(QStringLiteral("addItemSave"));
    EXPECT_TRUE(p.probe.waitHidden("addItemSheetContent"));
    // The row is redrawn after the sheet has closed, so the title is polled. value(0) gives an
    // empty string while the list is empty, where first() would need an element.
    EXPECT_TRUE(p.probe.waitFor([&] { return p.rowTitles(QStringLiteral("owners")).value(0) == "Ada L"; }));
    p.press(p.in(QStringLiteral("wizardItemRow-1"), QStringLiteral("wizardItemDelete")));
    EXPECT_TRUE(p.probe.waitFor([&] { return p.rowTitles(QStringLiteral("owners")) == QStringList{"Ada L"}; }));
    // ownershipPercent is still 40 although the edit touched just the name: saving the sheet keeps
    // the item's other answers.
    EXPECT_EQ(c.state().itemsFor(2, QStringLiteral("owners")),
              (QList<WizardItem>{item({{"name", "Ada L"}, {"ownershipPercent", "40"}})}));
}

TEST(WizardStepPage, ConditionalInlineFieldsShowAtOnceAndKeepTheirAnswers)
{
    StepPage p(QStringLiteral("/en/pellory/business-overview/step1"));
    EXPECT_FALSE(p.probe.shows("wizardField-otherBusinessType"));
    p.choose(QStringLiteral("businessType"), 10); // "Other"
    EXPECT_TRUE(p.probe.waitShown("wizardField-otherBusinessType"));
    p.typeInto(QStringLiteral("otherBusinessType"), QStringLiteral("Guild"));
    p.choose(QStringLiteral("businessType"), 3); // "LLC"
    EXPECT_TRUE(p.probe.waitHidden("wizardField-otherBusinessType"));
    // Choosing another type hides the field but leaves its answer in the item, next to the
    // trigger's new value. Code that reads the items has to expect answers to fields that are no
    // longer shown.
    EXPECT_EQ(p.controller().state().itemsFor(1, QStringLiteral("businessType")).first(),
              item({{"businessType", "LLC"}, {"otherBusinessType", "Guild"}}));
    p.choose(QStringLiteral("businessType"), 10);
    // Back on option 10 the field returns with "Guild" in it, so the input is filled again from
    // the kept answer.
    EXPECT_TRUE(p.probe.waitShown("wizardField-otherBusinessType"));
    EXPECT_EQ(p.in(QStringLiteral("wizardField-otherBusinessType"), QStringLiteral("tavInputLine"))
                  ->property("text").toString(),
              QStringLiteral("Guild"));

    // A toggle shows its fields as soon as it is switched on.
    p.go(QStringLiteral("/en/pellory/business-overview/step2"));
    EXPECT_FALSE(p.probe.shows("wizardField-parentHoldingName"));
    QQuickItem* toggle = p.in(QStringLiteral("wizardField-hasGroupStructure"), QStringLiteral("wizardFieldSwitch"));
    ASSERT_NE(toggle, nullptr);
    p.probe.reveal(toggle);
    toggle->forceActiveFocus(Qt::TabFocusReason);
    // One press of Space turns the switch on. The dependent field is expected with no save or Next
    // in between.
    QTest::keyClick(p.probe.window(), Qt::Key_Space);
    EXPECT_TRUE(p.probe.waitShown("wizardField-parentHoldingName"));

    // The financial wizard's external firm: only for an external accountant.
    p.go(QStringLiteral("/en/pellory/financial/step2"));
    EXPECT_FALSE(p.probe.shows("wizardField-externalFirmName"));
    p.choose(QStringLiteral("bookkeepingHandler"), 3); // "External accountant"
    EXPECT_TRUE(p.probe.waitShown("wizardField-externalFirmName"));
    // The slug is passed because the default would flush the business overview's controller and
    // not the one behind this page.
    p.typeInto(QStringLiteral("externalFirmName"), QStringLiteral("Ledger & Co"), QStringLiteral("financial"));
    p.choose(QStringLiteral("bookkeepingHandler"), 1); // "Owner"
    EXPECT_TRUE(p.probe.waitHidden("wizardField-externalFirmName"));
    EXPECT_EQ(p.controller(QStringLiteral("financial")).state().itemsFor(2, QStringLiteral("bookkeeping")).first(),
              item({{"bookkeepingHandler", "Owner"}, {"externalFirmName", "Ledger & Co"}}));
}

TEST(WizardStepPage, NextNamesTheFirstEmptyRequiredCategory)
{
    const struct {
        const char* route;
        const char* error;
        // This makes the order of the rows matter. The French row follows the English one on the
        // same step, so the refusal from the row before is still on screen when the page opens;
        // the Arabic continuity row relies on its English neighbour in the same way.
        bool shownBefore; // the same step's error is still standing
    } cases[] = {
        {"/en/pellory/business-overview/step1", "\"Company registration\" requires at least one entry.", false},
        // Named as the page heads the category.
        {"/fr/pellory/business-overview/step1", "« Immatriculation de la société » requiert au moins une entrée.", true},
        {"/en/pellory/operations/step2", "\"Core processes\" requires at least one entry.", false},
        {"/en/pellory/financial/step1", "\"Main operating bank accounts\" requires at least one entry.", false},
        // Another step of the wizard does not show step 1's error.
        {"/en/pellory/financial/step3", "\"Annual revenue band\" requires at least one entry.", false},
        {"/en/pellory/partners/step1", "\"Suppliers\" requires at least one entry.", false},
        {"/en/pellory/continuity/step1", "\"Critical people to notify\" requires at least one entry.", false},
        {"/ar/pellory/continuity/step1", "يتطلب \"الأشخاص الأساسيون الواجب إبلاغهم\" إدخالاً واحدًا على الأقل.", true},
        {"/en/pellory/continuity/step3", "\"Interim leaders\" requires at least one entry.", false},
    };
    // One application serves all the rows, so an error raised in one row can outlast a change of
    // language. A new StepPage for each row would make the rows marked true fail.
    StepPage p(QStringLiteral("/en/pellory/business-overview/step1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        p.go(QString::fromLatin1(c.route));
        EXPECT_EQ(p.probe.shows("wizardStepError"), c.shownBefore);
        const QString before = p.path();
        // The clock isn't moved after this press: an empty required category is refused at once,
        // without the 300 ms of saving, and the path stays as it was.
        p.press(QStringLiteral("wizardStepNext"));
        EXPECT_TRUE(p.probe.waitText("wizardStepError", QString::fromUtf8(c.error)));
        EXPECT_EQ(p.path(), before);
    }
    // A change clears the error.
    p.go(QStringLiteral("/en/pellory/financial/step3"));
    // The table's row for this step raised its error over the same category, so choosing a band is
    // the change that removes it.
    p.choose(QStringLiteral("annualRevenueBand"), 1);
    EXPECT_TRUE(p.probe.waitHidden("wizardStepError"));
}

namespace {

// Whether `item` lies inside the step's scrolling view, whole.
bool standsInView(const StepPage& p, QQuickItem* item)
{
    QQuickItem* view = p.probe.byName(QStringLiteral("wizardStepScroll"));
    if (!view || !item)
        return false;
    // Puts the item's rectangle into the view's coordinates, so scrolling is taken into account.
    // In a view 500 high, an item from 480 to 520 fails because its lower part is cut off. The
    // horizontal position is not looked at.
    const QRectF r = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
    return r.top() >= 0 && r.bottom() <= view->height();
}

// Whether the window's keyboard focus is in `outer` (named, under the page),
// reached as if by Tab, so that its focus ring shows.
bool focusedIn(const StepPage& p, QQuickItem* outer)
{
    // isAncestorOf is false for the item itself, hence the separate comparison. The focus reason
    // is checked too, because focus set for another reason would be in the right place without
    // showing its ring.
    QQuickItem* focused = p.probe.window()->activeFocusItem();
    return outer && focused && (outer == focused || outer->isAncestorOf(focused))
           && focused->property("focusReason").toInt() == Qt::TabFocusReason;
}

} // namespace

// A route's focus key, as a search result gives it, takes the keyboard to
// what it names: the category (its first control), an inline category's
// field, or the add button of a list category whose fields are in its sheet;
// the page scrolls so that it stands in view. A key the step does not have
// leaves the page at its top.
TEST(WizardStepPage, ArrivalFocusesTheCategoryOrFieldTheRouteNames)
{
    const struct {
        const char* key;
        const char* block; // nullptr: nothing
        const char* inner; // in the block, or nullptr for the block itself
    } cases[] = {
        {"message", "wizardCategory-message", nullptr},
        {"messageAboutFinances", "wizardCategory-message", "wizardField-messageAboutFinances"},
        {"phoneEmail", "wizardCategory-contacts", "wizardAddItem"},
        {"saleReadyFinancials", "wizardCategory-saleReadyFinancials", nullptr},
        {"noSuchKey", nullptr, nullptr},
    };
    // The window is 600 high here and not the usual 900, so that less of the step fits and
    // arriving at a category can call for real scrolling.
    StepPage p(QStringLiteral("/en/pellory/financial/step1"), QStringLiteral("en"), {1280, 600});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // From another step, so that the page is made anew.
        p.go(QStringLiteral("/en/pellory/financial/step6"));
        p.go(Routes::focusing(QStringLiteral("/en/pellory/financial/step7"), QString::fromLatin1(c.key)));
        QQuickItem* view = p.probe.require(QStringLiteral("wizardStepScroll"));
        if (!c.block) {
            // With an unknown key there is no event to wait for. The page is left to settle first,
            // so that a late scroll would be caught by the check on contentY.
            ASSERT_TRUE(p.probe.idle());
            EXPECT_EQ(view->property("contentY").toReal(), 0.0);
            continue;
        }
        QQuickItem* block = p.probe.require(QString::fromLatin1(c.block));
        QQuickItem* target = c.inner ? visibleByName(block, QString::fromLatin1(c.inner)) : block;
        ASSERT_NE(target, nullptr);
        // Focus may rest on the target or on a control inside it, as with a category whose first
        // control takes it. It is polled because the focus moves after the page is shown.
        EXPECT_TRUE(p.probe.waitFor([&] { return focusedIn(p, target); }))
            << "focus: " << (p.probe.window()->activeFocusItem() ? qPrintable(p.probe.window()->activeFocusItem()->objectName()) : "none");
        EXPECT_TRUE(p.probe.waitFor([&] { return standsInView(p, p.probe.window()->activeFocusItem()); }));
        // A category taller than the view can't stand in it whole, so for those just the focused
        // control has to be visible.
        if (block->height() < view->height()) {
            EXPECT_TRUE(standsInView(p, block)) << "the whole category";
        }
        ASSERT_TRUE(p.probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/arrival_%1.png").arg(QLatin1String(c.key))));
    }
}

// Next over an empty category that needs an entry takes the eye and the
// keyboard to that category, wherever the page had been scrolled to.
TEST(WizardStepPage, NextTakesTheKeyboardToTheCategoryThatNeedsAnEntry)
{
    const struct {
        const char* route;
        const char* block;
    } cases[] = {
        {"/en/pellory/business-overview/step1", "wizardCategory-companyRegistration"},
        {"/en/pellory/financial/step1", "wizardCategory-bankAccounts"},
        {"/ar/pellory/continuity/step1", "wizardCategory-criticalPeopleToNotify"},
    };
    // The low window again, so that the category and the Next button are less likely to be in view
    // together.
    StepPage p(QStringLiteral("/en/pellory/business-overview/step1"), QStringLiteral("en"), {1280, 600});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        p.go(QString::fromLatin1(c.route));
        // press brings the Next button into view before using it, so the page may stand well away
        // from the empty category when the refusal comes.
        p.press(QStringLiteral("wizardStepNext"));
        ASSERT_TRUE(p.probe.waitShown("wizardStepError"));
        QQuickItem* block = p.probe.require(QString::fromLatin1(c.block));
        // The category as a whole is the target, because the control that takes the focus differs:
        // an inline category has its field, a list category its add button.
        EXPECT_TRUE(p.probe.waitFor([&] { return focusedIn(p, block); }));
        EXPECT_TRUE(p.probe.waitFor([&] { return standsInView(p, p.probe.window()->activeFocusItem()); }));
        ASSERT_TRUE(p.probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/missing_entry_%1.png").arg(QLatin1String(c.block))));
    }
}

TEST(WizardStepPage, NextSavesForThreeHundredMillisecondsThenOpensTheNextStep)
{
    StepPage p(QStringLiteral("/en/pellory/business-overview/step1"));
    EXPECT_EQ(p.probe.property("wizardStepNext", "label").toString(), QStringLiteral("Next"));
    // Company registration needs an entry. Without this text Next would be refused and the saving
    // state would not begin.
    p.typeInto(QStringLiteral("legalCompanyName"), QStringLiteral("Ace"));
    p.choose(QStringLiteral("businessType"), 3);
    p.press(QStringLiteral("wizardStepNext"));
    EXPECT_TRUE(p.probe.waitProperty("wizardStepNext", "label", QStringLiteral("Saving…")));
    // The button is disabled while the step is being saved, so a second press can't start another
    // save in that time.
    EXPECT_FALSE(p.probe.property("wizardStepNext", "enabled").toBool());
    EXPECT_NEAR(p.probe.property("wizardStepNext", "opacity").toReal(), 0.6, 0.001);
    // Checks the hold from both sides: after 299 ms the path must be unchanged, and the 300th
    // millisecond opens step 2.
    p.t.clock->advanceMs(299);
    EXPECT_TRUE(p.probe.idle());
    EXPECT_EQ(p.path(), QStringLiteral("/en/pellory/business-overview/step1"));
    p.t.clock->advanceMs(1);
    EXPECT_TRUE(p.probe.waitFor([&] { return p.path() == QStringLiteral("/en/pellory/business-overview/step2"); }));
    EXPECT_TRUE(p.probe.waitText("wizardStepCounter", QStringLiteral("Step 2 of 5")));
    EXPECT_FALSE(p.probe.shows("wizardStepError"));
}

TEST(WizardStepPage, FinishOpensTheSummaryAndBackLeadsToTheStepBefore)
{
    StepPage p(QStringLiteral("/en/pellory/business-overview/step1"));
    // The round button's target depends on the step: from step 1 it leaves the wizard for its
    // start page, and from step 3 it goes to step 2.
    p.press(QStringLiteral("wizardStepRoundBack"));
    EXPECT_TRUE(p.probe.waitFor([&] { return p.path() == QStringLiteral("/en/pellory"); }));
    p.go(QStringLiteral("/en/pellory/business-overview/step3"));
    p.press(QStringLiteral("wizardStepRoundBack"));
    EXPECT_TRUE(p.probe.waitFor([&] { return p.path() == QStringLiteral("/en/pellory/business-overview/step2"); }));
    // Opens step 3 again so that the second back button starts from the same place as the round
    // one and can be held to the same target.
    p.go(QStringLiteral("/en/pellory/business-overview/step3"));
    p.press(QStringLiteral("wizardStepBack"));
    EXPECT_TRUE(p.probe.waitFor([&] { return p.path() == QStringLiteral("/en/pellory/business-overview/step2"); }));

    BusinessWizardController& c = p.controller();
    // Step 5 needs a preferred path before it can finish. It is set through the controller to keep
    // the test on the button and the route; the tour through all the steps answers it on the page.
    c.setCategoryItems(5, QStringLiteral("preferredPath"), {item({{"preferredPath", "Sell"}})});
    p.go(QStringLiteral("/en/pellory/business-overview/step5"));
    EXPECT_EQ(p.probe.property("wizardStepNext", "label").toString(), QStringLiteral("Finish"));
    // On the last step five fifths are filled, so the bar is as wide as its track.
    EXPECT_NEAR(p.probe.property("wizardStepProgressFill", "width").toReal(),
                p.probe.property("wizardStepProgress", "width").toReal(), 0.5);
    p.press(QStringLiteral("wizardStepNext"));
    // Finish goes through the same 300 ms hold as Next and then opens the summary, as there is no
    // further step.
    p.t.clock->advanceMs(300);
    EXPECT_TRUE(p.probe.waitFor([&] { return p.path() == QStringLiteral("/en/pellory/business-overview/summary"); }));
}

TEST(WizardStepPage, AStepTheCatalogueLacksShowsOnlyTheErrorText)
{
    // The routes never build these pages; the page stands on its own.
    TestScope t({}, [](AppScopeOptions& o) { o.reduceMotion = true; });
    // The probe gets its own small window here and not the root view. Two pages of 300 stand one
    // above the other in a height of 600, so both error texts are visible at once.
    QuickProbe probe(*t.scope, QByteArray(R"(
import QtQuick
import Testavia.Features.Pellory
Window {
    width: 800; height: 600; visible: true
    // Both pages, given the application's scopes as the router gives them.
    function build(scopes) {
        page.createObject(column, {scopes: scopes, locale: "fr", wizardSlug: "nothing", step: 1});
        // A wizard the catalogue has, at a step it lacks.
        page.createObject(column, {scopes: scopes, locale: "en", wizardSlug: "business-overview", step: 6});
    }
    Component {
        id: page
        BusinessWizardStepScreen { width: 800; height: 300 }
    }
    Column { id: column }
})"));
    PageScopes& scopes = t.scope->registry().get<PageScopes>();
    // Tells the QML engine that C++ keeps this object. Otherwise the engine could claim a
    // parentless object handed to script and delete it in garbage collection while the scope still
    // uses it.
    QJSEngine::setObjectOwnership(&scopes, QJSEngine::CppOwnership);
    // Functions written in QML take their arguments as QVariant, so the pointer is wrapped before
    // the call.
    QMetaObject::invokeMethod(probe.window(), "build", Q_ARG(QVariant, QVariant::fromValue(&scopes)));
    ASSERT_TRUE(probe.idle());
    const QList<QQuickItem*> texts = test::visibleAllByName(probe.window()->contentItem(), "wizardStepUnknown");
    // One text for the unknown wizard and one for the unknown step, in the order the pages were
    // created. The first page has the French locale and the second the English one, which also
    // shows that each uses its own language.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0]->property("text").toString(), QStringLiteral("Impossible d’enregistrer cette étape."));
    EXPECT_EQ(texts[1]->property("text").toString(), QStringLiteral("Could not save this step."));
    EXPECT_FALSE(probe.shows("wizardStepScroll"));
}

TEST(WizardStepPictures, TheErrorLineInThreeLanguages)
{
    // Saving an image does not create missing folders, so the target folder is made first. mkpath
    // also succeeds when it is already there.
    QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
    for (const char* locale : {"en", "fr", "ar"}) {
        const QString code = QString::fromLatin1(locale);
        // The route and the stored preference name the same language, so the picture isn't taken
        // while the application moves from one to the other.
        StepPage p(QStringLiteral("/%1/pellory/business-overview/step1").arg(code), code);
        p.press(QStringLiteral("wizardStepNext"));
        ASSERT_TRUE(p.probe.waitShown("wizardStepError"));
        p.probe.reveal(p.probe.require(QStringLiteral("wizardStepError")));
        ASSERT_TRUE(p.probe.idle());
        ASSERT_TRUE(p.probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/error_line_%1.png").arg(code)));
        // The "Saved" pill after a change.
        p.typeInto(QStringLiteral("legalCompanyName"), QStringLiteral("A"));
        // The typed character is a change, so it also clears the error pictured above. The clock
        // isn't moved from here on, so the pill can't run out before the picture is taken.
        ASSERT_TRUE(p.probe.waitShown("wizardSavedFlash"));
        p.probe.reveal(p.probe.require(QStringLiteral("wizardStepHeader")));
        ASSERT_TRUE(p.probe.idle());
        ASSERT_TRUE(p.probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/saved_flash_%1.png").arg(code)));
    }
}

TEST(WizardStepPage, ALanguageSwitchKeepsTheAnswersAndTranslatesTheStep)
{
    StepPage p(QStringLiteral("/en/pellory/business-overview/step1"));
    p.typeInto(QStringLiteral("legalCompanyName"), QStringLiteral("Ace"));
    for (const char* locale : {"ar", "fr"}) {
        SCOPED_TRACE(locale);
        // The switch goes through the router, as the language is part of the path. The test then
        // waits for the new prefix, such as /ar/, before it reads any text.
        ASSERT_TRUE(p.t.scope->router().switchLocale(QString::fromLatin1(locale)));
        EXPECT_TRUE(p.probe.waitFor([&] { return p.path().startsWith(QStringLiteral("/%1/").arg(locale)); }));
        EXPECT_TRUE(p.probe.idle());
        // strcmp compares the characters; == on two const char pointers would compare addresses.
        EXPECT_TRUE(p.probe.waitText("wizardStepCounter", QString::fromUtf8(std::strcmp(locale, "fr") == 0
                                                                                ? "Étape 1 sur 5"
                                                                                : "الخطوة 1 من 5")));
        // Looked up afresh for each language, because the switch may replace the page and with it
        // the input found before.
        QQuickItem* name = p.in(QStringLiteral("wizardField-legalCompanyName"), QStringLiteral("tavInputLine"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->property("text").toString(), QStringLiteral("Ace"));
    }
}

TEST(WizardStepPage, ANewOwnersRoundThroughTheWizardMovesTheBusinessHealthAndSurvivesARestart)
{
    const VaultSection* section = pellorySectionById(overview);
    ASSERT_NE(section, nullptr);
    // Declared outside the block below so that it outlives the first application. It carries the
    // preferences from the first run to the second.
    QHash<QString, PreferenceStore::Value> stored;
    {
        // The wheel's and the grid's way in.
        StepPage p(QStringLiteral("/en") + pelloryWizardRoute(*section));
        PelloryHealthScore& health = p.t.scope->feature<DashboardScope>().pelloryHealthScore();
        // The score is read before any answer is given and compared by difference, so the test
        // doesn't depend on how many parts count as filled at the start.
        const int before = health.value().filled;
        p.typeInto(QStringLiteral("legalCompanyName"), QStringLiteral("Ace"));
        p.choose(QStringLiteral("businessType"), 3);
        // Looked up with step - 1. An empty entry means there is nothing to fill in the loop: step
        // 1 has its answers from above, and steps 3 and 4 let Next through as they are.
        const QStringList required = {QString(), QStringLiteral("ownershipStructure"), QString(), QString(),
                                      QStringLiteral("preferredPath")};
        for (int step = 1; step <= 5; ++step) {
            SCOPED_TRACE(step);
            // Every step uses the same names for its buttons, so the counter has to show the new
            // number before the test acts. Otherwise a press could still reach the page being
            // left.
            if (step > 1) {
                EXPECT_TRUE(p.probe.waitText("wizardStepCounter", QStringLiteral("Step %1 of 5").arg(step)));
                EXPECT_TRUE(p.probe.idle());
            }
            if (!required.at(step - 1).isEmpty()) {
                const WizardCategory& c = categoryOf(overview, step, required.at(step - 1));
                const WizardField& first = c.fields.first();
                // The test takes whatever kind of field the catalogue puts first: option 1 for a
                // select, the chip named after the first option for a radio, or a short text for
                // the rest.
                if (first.type == WizardFieldType::select)
                    p.choose(first.key, 1);
                else if (first.type == WizardFieldType::radio)
                    p.press(p.in(QStringLiteral("wizardField-") + first.key, QStringLiteral("wizardChip-") + first.options.first()));
                else
                    p.typeInto(first.key, QStringLiteral("Yes"));
            }
            p.press(QStringLiteral("wizardStepNext"));
            p.t.clock->advanceMs(300);
            const QString next = step < 5 ? QStringLiteral("/en/pellory/business-overview/step%1").arg(step + 1)
                                          : QStringLiteral("/en/pellory/business-overview/summary");
            ASSERT_TRUE(p.probe.waitFor([&] { return p.path() == next; })) << p.path().toStdString();
        }
        // Five completed steps raise the count by one and not by five.
        EXPECT_EQ(health.value().filled, before + 1);
        // Copies the saved preferences out while the first application still exists. The block
        // then ends and takes it down, so the two applications don't run side by side.
        stored = preferenceValues(*p.t.reopen());
    }
    // The next run reads the answers back from the preference file.
    StepPage again(QStringLiteral("/en/pellory/business-overview/step1"), QStringLiteral("en"), {1280, 900}, stored);
    QQuickItem* name = again.in(QStringLiteral("wizardField-legalCompanyName"), QStringLiteral("tavInputLine"));
    ASSERT_NE(name, nullptr);
    // The draft may be read back after the page is first shown, so the text is polled and not
    // checked once.
    EXPECT_TRUE(again.probe.waitFor([&] { return name->property("text").toString() == QStringLiteral("Ace"); }));
}

TEST(WizardStepPage, TabWalksFromTheRoundBackButtonToNextAndBack)
{
    StepPage p(QStringLiteral("/en/pellory/business-overview/step2"));
    BusinessWizardController& c = p.controller();
    // With one owner in the list the page has an Edit and a Delete button, both of which the walk
    // must pass.
    c.setCategoryItems(2, QStringLiteral("owners"), {item({{"name", "Ada"}})});
    EXPECT_TRUE(p.probe.idle());
    QQuickItem* start = p.probe.require(QStringLiteral("wizardStepRoundBack"));
    start->forceActiveFocus(Qt::TabFocusReason);
    QStringList seen;
    QQuickItem* focused = nullptr;
    // The walk ends when Next has the focus. The limit of 80 presses stops it if the focus goes
    // round without getting there, and the check after the loop then fails.
    for (int i = 0; i < 80 && (!focused || focused->objectName() != QStringLiteral("wizardStepNext")); ++i) {
        QTest::keyClick(p.probe.window(), Qt::Key_Tab);
        ASSERT_TRUE(p.probe.idle());
        focused = p.probe.window()->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused->isVisible());
        // Brought into view as it is reached.
        const QRectF inWindow = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
        EXPECT_GE(inWindow.top(), 0);
        EXPECT_LE(inWindow.bottom(), p.probe.window()->height());
        // Climbs from the focused item and records the nearest name beginning with "wizard" that
        // isn't in the list yet. This is needed because the focus often sits on a shared inner
        // control. If the nearest name is already known, the climb goes on and may record a
        // container further out.
        for (QQuickItem* up = focused; up; up = up->parentItem())
            if (up->objectName().startsWith(QStringLiteral("wizard")) && !seen.contains(up->objectName())) {
                seen << up->objectName();
                break;
            }
    }
    ASSERT_EQ(focused->objectName(), QStringLiteral("wizardStepNext"));
    for (const char* passed : {"wizardFieldSelect", "wizardItemEdit", "wizardItemDelete", "wizardAddItem",
                               "wizardFieldSwitch", "wizardStepBack"})
        EXPECT_TRUE(seen.contains(QString::fromLatin1(passed))) << passed << " in " << seen.join(' ').toStdString();
    // One step back from Next has to land on the Back button, so the order holds in both
    // directions.
    QTest::keyClick(p.probe.window(), Qt::Key_Backtab);
    EXPECT_TRUE(p.probe.waitFocus(QStringLiteral("wizardStepBack")));
}

TEST(WizardStepPage, AConditionalFieldShowsAtOnceAndKeepsItsAnswerWhileHidden)
{
    // Per case: the trigger's answer that shows the field and the one that
    // hides it (a select's option counted from 1, a toggle's 1 on / 0 off),
    // and the answer given to the field.
    const struct {
        const char* what;
        const char* slug;
        int step;
        const char* category;
        const char* trigger;
        // For the buy-sell case these are 0 and 1: the flag shows while the toggle is off and goes
        // away when it is on. For custodyType they are 2 and 1, so the second option shows the
        // field and the first hides it.
        int show;
        int hide;
        const char* field;
        const char* answer; // a toggle's answer is "on"
        // True for the buy-sell row alone. Its trigger has never been set there, and an unset
        // toggle counts as off.
        bool shownAtFirst;
    } cases[] = {
        {"the buy-sell gap flag while the toggle was never set, or is off", "legal", 7, "buySellMechanics",
         "buySellInPlace", 0, 1, "buySellMissingFlag", nullptr, true},
        {"double-trigger language only for the double-trigger policy, in a new plan", "hr", 4,
         "equityIncentivePlans", "accelerationPolicy", 4, 1, "doubleTriggerLanguage", nullptr, false},
        {"the multi-sig configuration only for multi-sig custody, in a new wallet", "digital", 4, "cryptoTreasury",
         "custodyType", 2, 1, "multisigConfig", "2-of-3", false},
        {"the quality-of-earnings provider only while engaged", "continuity", 5, "qualityOfEarnings", "qoeStatus", 2,
         1, "qoeProvider", "Ledger & Co", false},
    };
    StepPage p(QStringLiteral("/en/pellory/legal/step1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString slug = QString::fromLatin1(c.slug);
        const QString key = QString::fromLatin1(c.field);
        const WizardCategory& category = categoryOf(slug, c.step, QString::fromLatin1(c.category));
        const WizardField& trigger = fieldOf(category, QString::fromLatin1(c.trigger));
        const WizardField& field = fieldOf(category, key);
        // A category with an add button keeps its fields in a sheet. The same flag is therefore
        // passed on as `inSheet` wherever a field is looked up or answered below.
        const bool list = category.addButtonLabel.has_value();
        p.go(QStringLiteral("/en/pellory/%1/step%2").arg(slug).arg(c.step));
        if (list)
            p.openSheet(category.key);
        EXPECT_EQ(p.fieldShown(key, list), c.shownAtFirst);
        // A field that shows from the start is answered with its trigger still untouched, so the
        // state "never set" is covered as well as "off".
        if (!c.shownAtFirst) {
            p.answer(trigger, list, c.show);
            EXPECT_TRUE(p.probe.waitFor([&] { return p.fieldShown(key, list); })) << "shown at once";
        }
        p.answer(field, list, 1, QString::fromUtf8(c.answer ? c.answer : ""));
        // The order is hide, show, check, then hide again. The middle part proves that the answer
        // comes back on screen, and the last one leaves the field hidden for the check of what is
        // stored.
        p.answer(trigger, list, c.hide);
        EXPECT_TRUE(p.probe.waitFor([&] { return !p.fieldShown(key, list); })) << "hidden at once";
        p.answer(trigger, list, c.show);
        ASSERT_TRUE(p.probe.waitFor([&] { return p.fieldShown(key, list); })) << "shown again";
        if (field.type == WizardFieldType::toggle)
            EXPECT_TRUE(p.fieldPart(key, QStringLiteral("wizardFieldSwitch"), list)->property("checked").toBool());
        else
            EXPECT_EQ(p.fieldPart(key, QStringLiteral("tavInputLine"), list)->property("text").toString(),
                      QString::fromUtf8(c.answer));
        p.answer(trigger, list, c.hide);
        EXPECT_TRUE(p.probe.waitFor([&] { return !p.fieldShown(key, list); }));
        // Inline answers are already written, but a sheet's answers reach the category when it is
        // saved. Both keys are passed as answered: the field is hidden and can't be filled, and
        // the trigger must keep the value that hides it.
        if (list)
            p.fillAndSave(category, {trigger.key, key});
        // The hidden field's answer is kept beside the trigger's.
        BusinessWizardController& controller = p.controller(slug);
        const QList<WizardItem> items = controller.state().itemsFor(c.step, category.key);
        ASSERT_FALSE(items.isEmpty());
        // Rebuilds the text stored for the trigger. A toggle goes through toggleAnswer; a select's
        // options are counted from 1 in the table and from 0 in the list, so a hide of 1 reads
        // options.value(0).
        const QString triggerAnswer = trigger.type == WizardFieldType::toggle
                                          ? toggleAnswer(c.hide == 1)
                                          : trigger.options.value(c.hide - 1);
        // The last item is the one in question: a list puts a new entry at its end, and an inline
        // category has a single item.
        EXPECT_EQ(answerIn(items.last(), trigger.key), triggerAnswer);
        EXPECT_EQ(answerIn(items.last(), key),
                  field.type == WizardFieldType::toggle ? toggleAnswer(true) : QString::fromUtf8(c.answer));
    }
}

TEST(WizardStepPage, TheDigitalStepsShowTheirOwnHeadingsUnderTheSharedTitle)
{
    // One heading per step in order, read with step - 1. The title above them is the same on all
    // four steps, so the heading is what tells the steps apart.
    const char* headings[] = {"Core systems", "Admin access points", "Storage & backups",
                              "Digital assets, AI estate & crypto treasury"};
    StepPage p(QStringLiteral("/en/pellory/digital/step1"));
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        p.go(QStringLiteral("/en/pellory/digital/step%1").arg(step));
        EXPECT_EQ(p.probe.text("wizardStepTitle"), QStringLiteral("Digital Systems & Access"));
        EXPECT_EQ(p.probe.text("wizardStepHeading"), QString::fromUtf8(headings[step - 1]));
    }
}

namespace {

// A store that keeps the arguments of each save.
class RecordingStore final : public BusinessVaultStore {
public:
    QStringList saves; // "slug step sectionKey"
    // Notes the wizard, step and section key and completes without waiting. The draft itself is
    // ignored, since the test is about where a step is saved and not about its contents.
    QCoro::Task<void> persistStep(WizardStepDraft, int step, QString wizardSlug, QString sectionKey) override
    {
        saves << QStringLiteral("%1 %2 %3").arg(wizardSlug).arg(step).arg(sectionKey);
        co_return;
    }
    // Returns an empty draft, so the store brings no answers into the controller.
    QCoro::Task<WizardDraft> load(QString) override { co_return WizardDraft(); }
};

} // namespace

TEST(WizardStepRules, ASavedStepHandsTheStoreItsWizardsSectionKey)
{
    // The legal row is the telling one: its section key differs from its slug, so passing the slug
    // in both places would be caught there. In the other three rows the two are equal.
    const struct {
        const char* slug;
        int step;
        const char* category; // filled first where the step requires it
        const char* saved;
    } cases[] = {
        {"legal", 3, nullptr, "legal 3 legal-financial-documents"},
        {"hr", 4, nullptr, "hr 4 hr"},
        {"partners", 1, "suppliers", "partners 1 partners"},
        {"continuity", 3, "interimLeaders", "continuity 3 continuity"},
    };
    TestScope t;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slug);
        // New for every row, so `saves` holds this row's call alone. It is declared before the
        // controller that is given it and is therefore destroyed after it.
        RecordingStore store;
        BusinessWizardController controller(t.scope->preferences(), t.sealer, store, QString::fromLatin1(c.slug),
                                            *t.clock);
        // The controller opens its draft asynchronously, so the test waits for that before it sets
        // items or saves.
        ASSERT_TRUE(test::waitUntil([&] { return controller.isOpen(); }));
        // Rows with a category name a step that refuses to save while that category is empty. The
        // other rows save a step with no answers at all.
        if (c.category)
            controller.setCategoryItems(c.step, QString::fromLatin1(c.category), {item({{"name", "Ada"}})});
        EXPECT_TRUE(await(controller.persistStep(c.step)));
        EXPECT_EQ(store.saves, QStringList{QString::fromLatin1(c.saved)});
    }
}

namespace {

// Adds an item to a list category through its sheet: the given answers, then
// the required fields still blank.
void addItem(StepPage& p, const QString& slug, int step, const QString& categoryKey,
             const QList<std::pair<QString, int>>& choices, const QList<std::pair<QString, QString>>& texts = {})
{
    const WizardCategory& category = categoryOf(slug, step, categoryKey);
    p.openSheet(categoryKey);
    // Collects the keys the caller has answered, so that fillAndSave leaves them alone and fills
    // just the other required fields.
    QStringList answered;
    // Choices go before texts because a choice can bring up a text field. For the crypto wallet,
    // option 2 of custodyType shows multisigConfig, which the second loop then types into.
    for (const auto& [key, choice] : choices) {
        p.answer(fieldOf(category, key), true, choice);
        answered << key;
    }
    for (const auto& [key, text] : texts) {
        // The 0 is a filler: answer() uses the text for such fields and ignores the choice.
        p.answer(fieldOf(category, key), true, 0, text);
        answered << key;
    }
    p.fillAndSave(category, answered);
}

// From the first step shown, Next on every step and Finish on the last, with
// `fill` run on each step first; ends on the wizard's summary.
void walkToFinish(StepPage& p, const QString& slug, const std::function<void(int)>& fill)
{
    // The number of steps comes from the catalogue, so the walk follows a wizard that gains or
    // loses one. The counter and the routes below are English, so the page has to be opened in
    // that language.
    const int steps = int(pelloryWizard(slug)->steps.size());
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        // Confirms that the new step is on screen before `fill` touches it, as the step before has
        // buttons of the same names.
        EXPECT_TRUE(p.probe.waitText("wizardStepCounter", QStringLiteral("Step %1 of %2").arg(step).arg(steps)));
        EXPECT_TRUE(p.probe.idle());
        fill(step);
        EXPECT_EQ(p.probe.property("wizardStepNext", "label").toString(),
                  step < steps ? QStringLiteral("Next") : QStringLiteral("Finish"));
        const QString to = step < steps ? QStringLiteral("/en/pellory/%1/step%2").arg(slug).arg(step + 1)
                                        : QStringLiteral("/en/pellory/%1/summary").arg(slug);
        // Stops the walk at the first step that doesn't open, since the steps after it would be
        // run on the wrong page. The caller goes on and makes its own checks.
        ASSERT_TRUE(p.next(to)) << p.path().toStdString();
    }
}

} // namespace

TEST(WizardStepPage, ANewOwnerAddsABuySellAgreementAndWalksTheLegalWizardToFinish)
{
    // The section's id and the wizard's slug differ here, "contracts-legal" and "legal". Taking
    // the route from the section tests that link, and the path check below pins it.
    const VaultSection* section = pellorySectionById(QStringLiteral("contracts-legal"));
    ASSERT_NE(section, nullptr);
    // The wheel's and the grid's way in.
    StepPage p(QStringLiteral("/en") + pelloryWizardRoute(*section));
    EXPECT_EQ(p.path(), QStringLiteral("/en/pellory/legal/step1"));
    PelloryHealthScore& health = p.t.scope->feature<DashboardScope>().pelloryHealthScore();
    const int before = health.value().filled;
    const QString legal = QStringLiteral("legal");
    walkToFinish(p, legal, [&](int step) {
        // The other steps of the legal wizard are passed with nothing filled in, so this also
        // checks that they ask for no entry.
        if (step != 7)
            return;
        // The flag is visible because buySellInPlace hasn't been answered, and an unset toggle
        // counts as off.
        EXPECT_TRUE(p.probe.shows("wizardField-buySellMissingFlag"));
        // Option 3 of agreementType is "Buy-sell agreement", which then serves as the row's title
        // and is checked again in the stored item.
        addItem(p, legal, 7, QStringLiteral("ownershipAgreements"), {{QStringLiteral("agreementType"), 3}},
                {{QStringLiteral("storageLocation"), QStringLiteral("Safe at the office")}});
        EXPECT_TRUE(p.probe.waitFor(
            [&] { return p.rowTitles(QStringLiteral("ownershipAgreements")) == QStringList{"Buy-sell agreement"}; }));
    });
    const QList<WizardItem> items = p.controller(legal).state().itemsFor(7, QStringLiteral("ownershipAgreements"));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(answerIn(items.first(), QStringLiteral("agreementType")), QStringLiteral("Buy-sell agreement"));
    EXPECT_EQ(answerIn(items.first(), QStringLiteral("storageLocation")), QStringLiteral("Safe at the office"));
    // The whole walk adds one to the filled count, the same step as for the business overview.
    EXPECT_EQ(health.value().filled, before + 1);
}

TEST(WizardStepPage, ANewOwnerFillsTheContinuityPlansRequiredCategoriesThroughToFinish)
{
    StepPage p(QStringLiteral("/en/pellory/continuity/step1"));
    const QString continuity = QStringLiteral("continuity");
    walkToFinish(p, continuity, [&](int step) {
        // Steps 1 and 3 are filled because Next refuses them while these categories are empty. The
        // other steps return early and must pass without an entry.
        const QString required = step == 1 ? QStringLiteral("criticalPeopleToNotify")
                                 : step == 3 ? QStringLiteral("interimLeaders")
                                             : QString();
        if (required.isEmpty())
            return;
        addItem(p, continuity, step, required, {}, {{QStringLiteral("name"), QStringLiteral("Ada")}});
        EXPECT_TRUE(p.probe.waitFor([&] { return p.rowTitles(required) == QStringList{"Ada"}; }));
    });
    BusinessWizardController& c = p.controller(continuity);
    EXPECT_EQ(c.state().itemsFor(1, QStringLiteral("criticalPeopleToNotify")).size(), 1);
    EXPECT_EQ(c.state().itemsFor(3, QStringLiteral("interimLeaders")).size(), 1);
}

TEST(WizardStepPage, ANewOwnersDigitalItemsAreStillThereAfterLeavingAndComingBack)
{
    const VaultSection* section = pellorySectionById(QStringLiteral("digital-systems"));
    ASSERT_NE(section, nullptr);
    StepPage p(QStringLiteral("/en") + pelloryWizardRoute(*section));
    const QString digital = QStringLiteral("digital");
    // Goes straight to step 4: a step can be opened by its route without the ones before it being
    // filled in.
    p.go(QStringLiteral("/en/pellory/digital/step4"));
    addItem(p, digital, 4, QStringLiteral("automationWorkflows"), {{QStringLiteral("platform"), 3}},
            {{QStringLiteral("accountOwner"), QStringLiteral("Ops team")}});
    // Choosing option 2 shows multisigConfig in the sheet, so the choice has to be made before
    // that text can be typed.
    addItem(p, digital, 4, QStringLiteral("cryptoTreasury"), {{QStringLiteral("custodyType"), 2}},
            {{QStringLiteral("walletLabel"), QStringLiteral("Treasury")},
             {QStringLiteral("multisigConfig"), QStringLiteral("2-of-3")}});
    const QStringList platforms = {"Zapier"};
    const QStringList wallets = {"Treasury"};
    EXPECT_TRUE(p.probe.waitFor([&] { return p.rowTitles(QStringLiteral("automationWorkflows")) == platforms; }));
    EXPECT_TRUE(p.probe.waitFor([&] { return p.rowTitles(QStringLiteral("cryptoTreasury")) == wallets; }));

    p.press(QStringLiteral("wizardStepRoundBack"));
    EXPECT_TRUE(p.probe.waitFor([&] { return p.path() == QStringLiteral("/en/pellory/digital/step3"); }));
    // Uses the router directly because go() would wait for a step page. Waiting for the scrolling
    // view to disappear then makes sure that the wizard has been left before it is opened again.
    p.t.scope->router().go(QStringLiteral("/en/vault"));
    EXPECT_TRUE(p.probe.waitHidden("wizardStepScroll"));
    p.go(QStringLiteral("/en/pellory/digital/step4"));
    // Reads the rows from the page opened again; the stored wallet is checked after that. Together
    // they show that both the display and the answers outlast leaving the wizard.
    EXPECT_EQ(p.rowTitles(QStringLiteral("automationWorkflows")), platforms);
    EXPECT_EQ(p.rowTitles(QStringLiteral("cryptoTreasury")), wallets);
    const QList<WizardItem> kept = p.controller(digital).state().itemsFor(4, QStringLiteral("cryptoTreasury"));
    ASSERT_EQ(kept.size(), 1);
    // Option 2 is stored as its full text and not as a number, so the wording in the catalogue is
    // part of the saved data.
    EXPECT_EQ(answerIn(kept.first(), QStringLiteral("custodyType")), QStringLiteral("Self-custody - multi-sig (m-of-n)"));
    EXPECT_EQ(answerIn(kept.first(), QStringLiteral("multisigConfig")), QStringLiteral("2-of-3"));
}

TEST(WizardStepPictures, LongStepsScrolledToTheirLaterCategories)
{
    // The category brought into view, at the narrow and the wide size; the
    // multi-sig wallet's sheet open on the digital step.
    const struct {
        const char* route;
        const char* category;
        const char* name;
    } shots[] = {
        {"/en/pellory/continuity/step5", "qualityOfEarnings", "continuity_step5_middle"},
        {"/en/pellory/continuity/step5", "internalSaleWarnings", "continuity_step5_end"},
        {"/ar/pellory/legal/step7", "buySellMechanics", "legal_step7_buy_sell_ar"},
        {"/ar/pellory/digital/step4", "cryptoTreasury", "digital_step4_crypto_ar"},
    };
    QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
    for (const auto& s : shots)
        for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
            // The language is cut out of the route: two characters from position 1, so
            // "/ar/pellory/legal/step7" gives "ar".
            const QString route = QString::fromLatin1(s.route);
            StepPage p(route, route.mid(1, 2), size);
            p.probe.reveal(p.probe.require(QStringLiteral("wizardCategory-") + QString::fromLatin1(s.category)));
            ASSERT_TRUE(p.probe.idle());
            // The width is part of the file name, so the two sizes don't overwrite each other:
            // "continuity_step5_end" gives one picture ending in _1280 and one in _700.
            const QString file = QStringLiteral(TAV_SHOTS_DIR "/%1_%2.png").arg(QString::fromLatin1(s.name)).arg(size.width());
            ASSERT_TRUE(p.probe.grab().save(file));
        }
    StepPage p(QStringLiteral("/en/pellory/digital/step4"), QStringLiteral("en"), {700, 900});
    p.openSheet(QStringLiteral("cryptoTreasury"));
    const WizardCategory& wallet = categoryOf(QStringLiteral("digital"), 4, QStringLiteral("cryptoTreasury"));
    // Has to come before the next answer, because multisigConfig isn't in the sheet until the
    // second custody type is chosen.
    p.answer(fieldOf(wallet, QStringLiteral("custodyType")), true, 2);
    p.answer(fieldOf(wallet, QStringLiteral("multisigConfig")), true, 0, QStringLiteral("2-of-3"));
    ASSERT_TRUE(p.probe.idle());
    ASSERT_TRUE(p.probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/digital_step4_multisig_sheet_700.png")));
}

TEST(WizardStepPage, ACategorysBadgeSitsUnderItsTitleAndAboveItsDescription)
{
    // Long translated titles, laid out at one width and placed anew when the
    // window narrows: the badge follows the title as it now wraps.
    const char* routes[] = {"/fr/pellory/hr/step4", "/ar/pellory/digital/step4", "/en/pellory/continuity/step5",
                            "/es/pellory/partners/step3"};
    for (const char* route : routes) {
        SCOPED_TRACE(route);
        // The application is put together by hand in this test, because StepPage turns reduced
        // motion on and the layout is to be checked with transitions running.
        const QString path = QString::fromLatin1(route);
        // The root view at the wide size first, then at the narrow one, with
        // its transitions running.
        TestScope t({{PrefKeys::locale, path.mid(1, 2)}}, [](AppScopeOptions&) {});
        QuickProbe probe(*t.scope, QSize(1280, 900));
        t.scope->router().go(path);
        ASSERT_TRUE(probe.waitShown(QStringLiteral("wizardStepScroll")));
        // Narrowed after the page has been laid out at 1280, so the titles wrap anew in an
        // existing layout. Opening the page at 700 would not test that.
        probe.window()->resize(700, 900);
        ASSERT_TRUE(probe.idle());
        const QList<QQuickItem*> blocks = test::visibleAllByName(probe.window()->contentItem(), QStringLiteral("wizardCategoryTitle"));
        ASSERT_FALSE(blocks.isEmpty());
        for (QQuickItem* title : blocks) {
            // Climbs from the title to the category around it, so that the badge and description
            // looked up below belong to the same category.
            QQuickItem* block = title;
            while (block && !block->objectName().startsWith(QStringLiteral("wizardCategory-")))
                block = block->parentItem();
            ASSERT_NE(block, nullptr);
            QQuickItem* badge = visibleByName(block, QStringLiteral("optionalityBadge"));
            ASSERT_NE(badge, nullptr);
            // Scene coordinates make the three items comparable even though they may have
            // different parents.
            const auto top = [](QQuickItem* i) { return i->mapToScene(QPointF(0, 0)).y(); };
            SCOPED_TRACE(block->objectName().toStdString());
            // The title is as tall as its lines, and the badge follows it.
            EXPECT_NEAR(title->height(), title->property("contentHeight").toReal(), 1.0);
            // The badge belongs 2 pixels below the title's lower edge. A title at 100 that wraps
            // to a height of 48 puts it at 150, give or take one. A badge still placed for the
            // height before wrapping would fail here.
            EXPECT_NEAR(top(badge), top(title) + title->height() + 2, 1.0);
            if (QQuickItem* description = visibleByName(block, QStringLiteral("wizardCategoryDescription")))
                EXPECT_GE(top(description), top(badge) + badge->height());
        }
    }
}

TEST(WizardStepPage, TheRecipientPickerHasNoCaptionLineAboveIt)
{
    StepPage p(QStringLiteral("/en/pellory/business-overview/step2"));
    p.openSheet(QStringLiteral("owners"));
    ASSERT_TRUE(p.fieldShown(QStringLiteral("beneficiaryPicker"), true));
    // Shows that the picker itself is there, so the two missing texts below are not missing
    // because the whole field is.
    EXPECT_NE(p.fieldPart(QStringLiteral("beneficiaryPicker"), QStringLiteral("beneficiaryPicker"), true), nullptr);
    EXPECT_EQ(p.fieldPart(QStringLiteral("beneficiaryPicker"), QStringLiteral("wizardFieldCaption"), true), nullptr);
    EXPECT_EQ(p.fieldPart(QStringLiteral("beneficiaryPicker"), QStringLiteral("wizardFieldRequired"), true), nullptr);
    // The other fields of the sheet keep theirs.
    QQuickItem* name = p.fieldPart(QStringLiteral("name"), QStringLiteral("wizardFieldCaption"), true);
    ASSERT_NE(name, nullptr);
    // Captions are shown in capitals. This check also proves that the caption's name is right, so
    // the null result for the picker means something.
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("NAME"));
}
