/*
 * Checks the section table, the wizard icon names, the tolerant reading of stored wizard drafts
 * and the controller that keeps a draft in memory. A draft is JSON text in the preference store
 * under testavia.wizard. and a slug; decodeWizardDraft turns it into steps, categories and items,
 * which the decoding test compares through describe as one short line. The controller test works a
 * layer higher: it fills the store before the scope exists, takes controllers from PelloryScope,
 * then writes new texts to the store and counts the changed signals.
 */
#include "design/tav_theme.h"
#include "features/pellory/data/business_wizard_controller.h"
#include "features/pellory/pellory_scope.h"
#include "features/pellory/pellory_sections.h"
#include "features/pellory/wizard_catalogue.h"
#include "support/icon_glyphs.h"
#include "support/test_scope.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tav;
using tav::test::await;
using tav::test::TestScope;

namespace {

// A draft as compact text: steps, categories and items in order.
QString describe(const WizardDraft& draft)
{
    // Builds the text from the inside out. {"1":{"a":[{"f":"v"}]},"2":{"c":[]}} becomes 1(a:{f=v})
    // 2(c:). Nothing is sorted, so the text also shows the order the draft holds.
    QStringList steps;
    for (const auto& [step, categories] : draft) {
        QStringList cats;
        for (const auto& [key, items] : categories) {
            QStringList itemTexts;
            for (const WizardItem& item : items) {
                QStringList fields;
                for (const auto& [field, value] : item)
                    fields << field + QLatin1Char('=') + value;
                // The braces stay even without fields, so an empty item reads {} and differs from
                // a category without items.
                itemTexts << QLatin1Char('{') + fields.join(QLatin1Char(',')) + QLatin1Char('}');
            }
            cats << key + QLatin1Char(':') + itemTexts.join(QString());
        }
        steps << QString::number(step) + QLatin1Char('(') + cats.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return steps.join(QLatin1Char(' '));
}

} // namespace

TEST(PellorySections, TableInOrder)
{
    QStringList rows;
    for (const PellorySection& s : pellorySections()) {
        EXPECT_TRUE(s.enabled) << s.key.toStdString();
        rows << s.key + QLatin1Char('|') + s.wizardSlug + QLatin1Char('|') + s.iconName;
    }
    // Comparing whole lists pins the number of sections and their order too. Key and slug can
    // differ: contractsLegal has the slug legal, and drafts are stored by slug.
    EXPECT_EQ(rows, (QStringList{"businessOverview|business-overview|briefcase", "operations|operations|settings",
                                 "financial|financial|account_balance", "contractsLegal|legal|balance",
                                 "employeesHr|hr|group", "suppliersPartners|partners|handshake",
                                 "digitalSystems|digital|dns", "destroy|destroy|delete_outline"}));
    // ASSERT, not EXPECT, because the next line dereferences the pointer and a null must end the
    // test here.
    ASSERT_NE(pellorySectionBySlug(QStringLiteral("hr")), nullptr);
    EXPECT_EQ(pellorySectionBySlug(QStringLiteral("hr"))->key, QStringLiteral("employeesHr"));
    // An unknown slug gives null, so callers have to check before use.
    EXPECT_EQ(pellorySectionBySlug(QStringLiteral("continuity")), nullptr);
}

TEST(PellorySections, WizardIconsAreGlyphsOfTheIconFont)
{
    installDesignFonts();
    const QStringList names = {"briefcase", "business", "sell", "description", "balance", "pie_chart", "group",
                               "hub", "lock", "inventory_2", "route", "trending_up", "star", "bar_chart", "flag",
                               "warning_amber", "link", "place", "toggle_on", "speed", "manage_accounts", "favorite",
                               "settings", "account_balance", "handshake", "dns", "delete_outline", "shield_check",
                               "shield_alert", "gavel", "lightbulb", "globe", "file_signature", "boxes",
                               "calendar_clock", "file_check", "repeat", "message_square"};
    const QString bolt = resolveWizardIcon(QStringLiteral("no-such-icon"));
    EXPECT_EQ(bolt, QStringLiteral("bolt"));
    // A count of one means the font draws the name as an icon; a name it lacks comes out as
    // several glyphs, as lock_outline does at the end. The fallback is checked first because the
    // loop below compares against it.
    EXPECT_EQ(tav::test::iconGlyphs(bolt), 1);
    // Every icon the catalogue names, each wizard's and each category's: none
    // falls back to the default glyph.
    QStringList all = names;
    for (const WizardConfigPtr& wizard : pelloryWizards()) {
        all << wizard->icon;
        for (const WizardStepDef& step : wizard->steps)
            for (const WizardCategory& category : step.categories)
                all << category.icon;
    }
    // The catalogue can name an icon that is already listed; without this, one bad name would be
    // reported several times.
    all.removeDuplicates();
    for (const QString& name : all) {
        const QString glyph = resolveWizardIcon(name);
        EXPECT_NE(glyph, bolt) << name.toStdString();
        EXPECT_EQ(tav::test::iconGlyphs(glyph), 1) << name.toStdString() << " -> " << glyph.toStdString();
    }
    // The glyphs of the set that stand for a name other than their own, and
    // exact names only.
    const struct {
        const char* name;
        const char* glyph;
    } rows[] = {
        {"briefcase", "work_outline"}, {"file_signature", "history_edu"}, {"boxes", "widgets"},
        {"calendar_clock", "event"},   {"file_check", "fact_check"},      {"lock", "lock"},
        {"Lock", "lock"},              {"Briefcase", "work_outline"},     {"Zap", "flash_on"},
        {"LOCK", "bolt"},              {"briefCase", "bolt"},             {"", "bolt"},
        {"unknown_icon", "bolt"},
    };
    // Upper and lower case matter: Briefcase is known beside briefcase, but briefCase and LOCK are
    // not and give bolt.
    for (const auto& row : rows)
        EXPECT_EQ(resolveWizardIcon(QString::fromLatin1(row.name)), QString::fromLatin1(row.glyph)) << row.name;
    // The set has no lock_outline: "lock" stands in for it.
    EXPECT_GT(tav::test::iconGlyphs(QStringLiteral("lock_outline")), 1);
}

TEST(WizardDraft, DecodesTolerantly)
{
    // name labels a failure, text is what the store would hold, and draft is the expected result
    // in the form describe writes.
    struct Case {
        const char* name;
        const char* text;
        const char* draft;
    };
    // Damage costs only the level it sits on: unreadable text or a top level that is no object
    // empties the draft, while a bad step, category, element or member is dropped alone. Step
    // names are read as integers, so " 4 " is 4 and 0x1F is 31, while 1.5, +-6 and 99999999999 are
    // skipped. 1 and 01 are the same step: the later content replaces the earlier whole but keeps
    // its place before 2.
    const Case cases[] = {
        {"not JSON", R"({"1":)", ""},
        {"empty", "", ""},
        {"an array", R"([{"1":{}}])", ""},
        {"null", "null", ""},
        {"empty object", "{}", ""},
        {"step x skipped", R"({"1":{"a":[{"f":"v"}]},"x":{"b":[]},"2":{"c":[]}})", "1(a:{f=v}) 2(c:)"},
        {"step not an object", R"({"1":[{"f":"v"}],"2":{"a":[]}})", "2(a:)"},
        {"category not an array", R"({"1":{"a":{"f":"v"},"b":[{"f":"w"}]}})", "1(b:{f=w})"},
        {"element not an object", R"({"1":{"a":[5,"s",null,[],{"f":"v"}]}})", "1(a:{f=v})"},
        {"non-string members dropped", R"({"1":{"a":[{"n":5,"b":true,"z":null,"o":{},"l":[],"s":"x"}]}})",
         "1(a:{s=x})"},
        {"an item left empty still counts", R"({"1":{"a":[{"n":5}]}})", "1(a:{})"},
        {"1 and 01: the later wins", R"({"1":{"a":[{"f":"first"}]},"2":{},"01":{"b":[{"f":"second"}]}})",
         "1(b:{f=second}) 2()"},
        {"order as stored", R"({"3":{"z":[],"a":[]},"1":{}})", "3(z: a:) 1()"},
        {"signed, blank-padded and hexadecimal step names",
         R"({" 4 ":{},"+5":{},"-1":{},"0x1F":{},"+-6":{},"1.5":{},"":{},"-":{},"0x":{},"99999999999":{}})",
         "4() 5() -1() 31()"},
        {"item members keep their order", R"({"1":{"a":[{"b":"2","a":"1"}]}})", "1(a:{b=2,a=1})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(decodeWizardDraft(QString::fromUtf8(c.text))), QString::fromUtf8(c.draft)) << c.name;
}

TEST(WizardDraft, HasItems)
{
    EXPECT_FALSE(wizardDraftHasItems(decodeWizardDraft(QStringLiteral(R"({"1":{"a":[]},"2":{}})"))));
    // An item without fields is enough to count, while steps and categories alone, as in the line
    // above, are not.
    EXPECT_TRUE(wizardDraftHasItems(decodeWizardDraft(QStringLiteral(R"({"1":{"a":[]},"2":{"b":[{}]}})"))));
}

TEST(BusinessWizardController, ReadsItsDraftAndFollowsTheStoredText)
{
    TestScope t({{QStringLiteral("testavia.wizard.hr"), QStringLiteral(R"({"1":{"staff":[{"name":"Ann"}]}})")},
                 {QStringLiteral("testavia.wizard.legal"), QStringLiteral("not json")}});
    PelloryScope& pellory = t.scope->feature<PelloryScope>();
    BusinessWizardController& hr = pellory.businessWizardController(QStringLiteral("hr"));
    // Comparing addresses shows that a slug has one controller, so its users share one state.
    EXPECT_EQ(&hr, &pellory.businessWizardController(QStringLiteral("hr")));
    EXPECT_EQ(hr.wizardSlug(), QStringLiteral("hr"));
    EXPECT_EQ(hr.state().itemsFor(1, QStringLiteral("staff")).size(), 1);
    // A missing step or category gives an empty list, so callers need not check that it exists.
    EXPECT_TRUE(hr.state().itemsFor(2, QStringLiteral("staff")).isEmpty());
    EXPECT_TRUE(hr.state().itemsFor(1, QStringLiteral("other")).isEmpty());
    EXPECT_FALSE(hr.state().busy);
    // Reading a stored draft does not count as a save.
    EXPECT_EQ(hr.state().savedTick, 0);
    EXPECT_FALSE(hr.state().errorCategoryTitle);

    BusinessWizardController& legal = pellory.businessWizardController(QStringLiteral("legal"));
    EXPECT_TRUE(legal.state().draft.isEmpty());
    BusinessWizardController& digital = pellory.businessWizardController(QStringLiteral("digital"));
    EXPECT_TRUE(digital.state().draft.isEmpty());

    // The spies start after the controllers have read their drafts, so the counts cover only the
    // writes below.
    QSignalSpy hrChanged(&hr, &BusinessWizardController::changed);
    QSignalSpy digitalChanged(&digital, &BusinessWizardController::changed);
    PreferenceStore& prefs = t.scope->preferences();
    // The write goes straight to the store, not through the controller, which must notice it by
    // itself; hr has another key and stays silent.
    await(prefs.setString(QStringLiteral("testavia.wizard.digital"), QStringLiteral(R"({"2":{"systems":[{}]}})")));
    EXPECT_EQ(digitalChanged.count(), 1);
    EXPECT_TRUE(wizardDraftHasItems(digital.state().draft));
    EXPECT_EQ(hrChanged.count(), 0);
    // The same draft in other words changes nothing.
    await(prefs.setString(QStringLiteral("testavia.wizard.digital"), QStringLiteral(R"({"2":{"systems":[{"n":1}]}})")));
    // The number n is dropped in decoding, so the item is {} as before; the signal depends on the
    // decoded draft, not on the text.
    EXPECT_EQ(digitalChanged.count(), 1);
    // A document that cannot be read empties the draft.
    await(prefs.setString(QStringLiteral("testavia.wizard.digital"), QStringLiteral("[")));
    // Going from one item to none is a real change, so it is signalled.
    EXPECT_EQ(digitalChanged.count(), 2);
    EXPECT_TRUE(digital.state().draft.isEmpty());
}
