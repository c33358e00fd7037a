// The Pellory hub and a business wizard's summary: the order of the wizards,
// the section texts the hub shares with the vault overview, the hub's
// subtitle in four languages; both pages in the root view: the hub's grid by
// window width, its tiles' ways and Arabic, the summary's title, step rows,
// Edit pills and where Continue leads, and the keyboard through both.
#include "app/router/router.h"
#include "features/pellory/access/access_vocabulary.h"
#include "features/pellory/data/business_wizard_controller.h"
#include "features/pellory/data/business_wizard_draft.h"
#include "features/pellory/pellory_scope.h"
#include "features/pellory/hub/pellory_hub_page.h"
#include "features/pellory/pellory_sections.h"
#include "features/pellory/wizard_catalogue.h"
#include "features/pellory/wizard_rules.h"
#include "features/pellory/wizard_summary/business_wizard_summary_page.h"
#include "features/vault_detail/vault_detail_model.h"
#include "l10n/app_localizations.h"
#include "prefs/preferences.h"
#include "support/preference_values.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "vaultdata/vault_context.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::await;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleAllByName;
using tav::test::visibleByName;

namespace {

// The tests below bind the result to a const reference or call text() on it directly, and the code
// passed in must be plain Latin-1, such as "en" or "ar".
const AppLocalizations& lang(const char* code) { return accessMessagesFor(QString::fromLatin1(code)); }

} // namespace

// The table pins each link on its own, and the walk further down proves the links form one
// complete chain. "Digital" has no successor although "digital" leads to "continuity", so slugs
// are matched by exact case; an empty slug ends the same way, with no value instead of an error.
TEST(PelloryHubRules, TheWizardsFollowOneAnotherInOneOrder)
{
    const struct {
        const char* slug;
        const char* next; // nullptr: none
    } cases[] = {
        {"business-overview", "operations"},
        {"operations", "financial"},
        {"financial", "legal"},
        {"legal", "hr"},
        {"hr", "partners"},
        {"partners", "digital"},
        {"digital", "continuity"},
        {"continuity", "destroy"},
        {"destroy", nullptr},
        {"Digital", nullptr},
        {"", nullptr},
        {"nope", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QString> next = nextWizardSlug(QString::fromLatin1(c.slug));
        if (c.next)
            EXPECT_EQ(next, QString::fromLatin1(c.next)) << c.slug;
        else
            EXPECT_EQ(next, std::nullopt) << c.slug;
    }
    // The order names every wizard of the catalogue once.
    QStringList walked{QStringLiteral("business-overview")};
    // Follows the links from the first wizard until one has no successor. The end depends on the
    // chain stopping at "destroy": a link back to an earlier slug would keep this loop running
    // forever.
    while (const std::optional<QString> next = nextWizardSlug(walked.last()))
        walked << *next;
    QStringList catalogue;
    for (const WizardConfigPtr& wizard : pelloryWizards())
        catalogue << wizard->slug;
    // Both lists are sorted because the catalogue need not be stored in walking order. Comparing
    // them whole then catches a wizard missing from the chain, one the catalogue lacks, and one
    // visited twice.
    std::sort(walked.begin(), walked.end());
    std::sort(catalogue.begin(), catalogue.end());
    EXPECT_EQ(walked, catalogue);
}

// The limit is inclusive and works on fractional widths: 719.5 still gives one column with tiles
// 3.4 times as wide as high, while 720 gives two columns at 2.6. A width of 0, as before a first
// layout, must also give a usable grid.
TEST(PelloryHubRules, TheGridTurnsToTwoColumnsAtSevenHundredTwenty)
{
    EXPECT_EQ(pelloryHubGrid(0), (PelloryHubGrid{1, 3.4}));
    EXPECT_EQ(pelloryHubGrid(719.5), (PelloryHubGrid{1, 3.4}));
    EXPECT_EQ(pelloryHubGrid(720), (PelloryHubGrid{2, 2.6}));
    EXPECT_EQ(pelloryHubGrid(2560), (PelloryHubGrid{2, 2.6}));
}

// Eight tiles are expected for nine wizards: "continuity" follows "digital" in the wizard order
// but has no tile here, so "destroy" comes straight after "digital".
TEST(PelloryHubRules, TheTilesInEnglishInTheSectionsOrder)
{
    const struct {
        const char* slug;
        const char* label;
        const char* description;
        const char* icon;
    } expected[] = {
        {"business-overview", "Business Overview", "Organizational foundation and identity", "work_outline"},
        {"operations", "Operations & Procedures", "Operational continuity assurance", "settings"},
        {"financial", "Financial & Banking", "Capital, treasury, and fiscal control", "account_balance"},
        {"legal", "Contracts & Legal", "Obligations, rights, and legal exposure", "balance"},
        {"hr", "Employees & HR", "Human capital and succession", "group"},
        {"partners", "Suppliers & Partners", "External dependencies and relationships", "handshake"},
        {"digital", "Digital Systems & Access", "Infrastructure access and control", "dns"},
        {"destroy", "To Be Destroyed", "Private, non-transferable material", "delete_outline"},
    };
    const QList<PelloryHubTile> tiles = pelloryHubTiles(lang("en"));
    // Has to stop the test on a mismatch, since the loop indexes tiles by the length of the
    // expected table.
    ASSERT_EQ(tiles.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].slug);
        EXPECT_EQ(tiles[i].slug, QString::fromLatin1(expected[i].slug));
        EXPECT_EQ(tiles[i].label, QString::fromUtf8(expected[i].label));
        EXPECT_EQ(tiles[i].description, QString::fromUtf8(expected[i].description));
        EXPECT_EQ(tiles[i].icon, QString::fromLatin1(expected[i].icon));
        // The tile's route carries no language prefix, for example "/pellory/legal/step1"; the
        // page tests below see the same place as "/en/pellory/legal/step1".
        EXPECT_EQ(tiles[i].route, QStringLiteral("/pellory/%1/step1").arg(tiles[i].slug));
    }
}

// Compares the two lists index by index, so a different order fails as surely as a different text.
// Labels and descriptions are then traced back to the section functions, which shows that hub and
// overview agree because they draw on the same texts in every language tested.
TEST(PelloryHubRules, TheHubAndTheVaultOverviewNameEachSectionAlike)
{
    for (const char* code : {"en", "fr", "es", "ar"}) {
        SCOPED_TRACE(code);
        const AppLocalizations& messages = lang(code);
        const QList<PelloryHubTile> tiles = pelloryHubTiles(messages);
        const QList<DetailCategory> overview = detailCategories(messages, QString::fromLatin1(code), true);
        ASSERT_EQ(tiles.size(), overview.size());
        for (qsizetype i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles[i].route, overview[i].route);
            EXPECT_EQ(tiles[i].label, overview[i].label) << tiles[i].slug.toStdString();
            // The labels and descriptions are the business sections' own.
            const VaultSection* section = nullptr;
            // The tile knows its slug, but the two text functions take a section id, so the
            // section has to be found first. The null check after the loop guards the dereferences
            // that follow.
            for (const VaultSection& s : pelloryVaultSections())
                if (s.slug == tiles[i].slug)
                    section = &s;
            ASSERT_NE(section, nullptr);
            EXPECT_EQ(tiles[i].label, pellorySectionFullLabel(messages, section->id));
            EXPECT_EQ(tiles[i].description, pellorySectionDescriptor(messages, section->id));
        }
    }
    // A wizard no business section is filled by: its key, no description.
    EXPECT_EQ(pelloryWizardSectionTexts(lang("fr"), QStringLiteral("continuity"), QStringLiteral("continuityPlan")),
              (PelloryWizardSectionTexts{QStringLiteral("continuityPlan"), QString()}));
    // The wrong case makes "Digital" an unknown slug even in English, so the caller's key
    // "digitalSystems" comes back as the label and the description stays empty.
    EXPECT_EQ(pelloryWizardSectionTexts(lang("en"), QStringLiteral("Digital"), QStringLiteral("digitalSystems")),
              (PelloryWizardSectionTexts{QStringLiteral("digitalSystems"), QString()}));
}

// The exact text is checked first, then the absence of the vault word as a separate rule, so
// someone who rewords a translation and updates the table still meets that rule.
TEST(PelloryHubRules, TheSubtitleSaysTheAnswersStayOnThisDeviceAndNeverNamesTheVault)
{
    const struct {
        const char* locale;
        const char* subtitle;
        const char* vaultWord;
    } languages[] = {
        {"en",
         "Document your company across eight sections. Each opens a guided wizard; your answers are saved on this "
         "device as you type, encrypted with this device's key.",
         "vault"},
        {"fr",
         "Documentez votre entreprise en huit sections. Chacune ouvre un assistant guidé ; vos réponses sont "
         "enregistrées sur cet appareil au fil de la saisie, chiffrées avec la clé de cet appareil.",
         "coffre"},
        {"es",
         "Documente su empresa en ocho secciones. Cada una abre un asistente guiado; sus respuestas se guardan en "
         "este dispositivo mientras escribe, cifradas con la clave de este dispositivo.",
         "bóveda"},
        {"ar",
         "وثّق شركتك عبر ثمانية أقسام. يفتح كل قسم معالجًا موجّهًا؛ تُحفظ إجاباتك على هذا الجهاز أثناء الكتابة، "
         "مشفّرةً بمفتاح هذا الجهاز.",
         "خزينة"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.locale);
        const QString subtitle = lang(l.locale).text(QStringLiteral("pelloryHubSubtitle"));
        EXPECT_EQ(subtitle, QString::fromUtf8(l.subtitle));
        // Case is ignored so that a capitalised form at the start of a sentence, such as "Vault"
        // or "Coffre", counts as well.
        EXPECT_FALSE(subtitle.contains(QString::fromUtf8(l.vaultWord), Qt::CaseInsensitive));
        // The title next to it does use the word: the check looks for the right one.
        EXPECT_TRUE(lang(l.locale).text(QStringLiteral("pelloryHubTitle")).contains(QString::fromUtf8(l.vaultWord),
                                                                                   Qt::CaseInsensitive));
    }
}

// The page object is driven directly, with no window or router. An unknown slug, an empty one and
// one in the wrong case must all leave the page empty but usable: no heading, no rows, and a
// Continue that falls back to the hub.
TEST(PelloryHubRules, ASummaryOfASlugOutsideTheCatalogueShowsNoRows)
{
    for (const char* slug : {"nope", "", "Legal"}) {
        BusinessWizardSummaryPage page;
        page.setWizardSlug(QString::fromLatin1(slug));
        page.attach(nullptr);
        EXPECT_FALSE(page.known()) << slug;
        EXPECT_EQ(page.steps()->rowCount(), 0) << slug;
        EXPECT_EQ(page.heading(), QString()) << slug;
        EXPECT_EQ(page.continueRoute(), QStringLiteral("/pellory")) << slug;
    }
}

namespace {

// A page of the business vault in the root view.
struct Page {
    // The stored values are taken by copy, completed inside the initialiser and handed to the
    // scope, so the preferences are in place before anything reads them. Locale and theme replace
    // entries of the same key: a run restarted from saved values still gets the language asked for
    // here.
    explicit Page(const QString& locale = QStringLiteral("en"), QSize size = {1280, 900},
                  QHash<QString, PreferenceStore::Value> stored = {})
        : t([&] {
                stored.insert(PrefKeys::locale, locale);
                stored.insert(PrefKeys::themeMode, QStringLiteral("dark"));
                return stored;
            }(),
            [](AppScopeOptions& o) { o.reduceMotion = true; }),
          probe(*t.scope, size)
    {
        // Set before any test navigates, so every page is opened under the same router settings.
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        EXPECT_TRUE(probe.idle());
    }
    // Waits in three stages: the router reaches the exact path, the named item is shown, and the
    // window settles. A redirect elsewhere fails the first wait. The checks do not stop the test,
    // so callers still test the items they look up next.
    void open(const QString& location, const char* shown)
    {
        t.scope->router().go(location);
        EXPECT_TRUE(probe.waitFor([&] { return path() == location; }));
        EXPECT_TRUE(probe.waitShown(QString::fromLatin1(shown)));
        EXPECT_TRUE(probe.idle());
    }
    QString path() const { return t.scope->router().path(); }
    // Gives null when no visible item has the name; the hub test relies on this to show that
    // "continuity" has no tile.
    QQuickItem* item(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    QList<QQuickItem*> all(const QString& name) const { return visibleAllByName(probe.window()->contentItem(), name); }
    QString textIn(QQuickItem* outer, const char* name) const
    {
        QQuickItem* inner = outer ? visibleByName(outer, QString::fromLatin1(name)) : nullptr;
        return inner ? inner->property("text").toString() : QStringLiteral("<none>");
    }
    // Activates a control from the keyboard, as a user would.
    void press(QQuickItem* control)
    {
        // Ends press() alone, not the calling test: with a null control the failure is recorded,
        // no key is sent, and the caller carries on to its own check of the path.
        ASSERT_NE(control, nullptr);
        probe.reveal(control);
        // The window sends the key to the item with active focus, so focus has to move before the
        // Return key is clicked. The Tab reason makes it count as keyboard focus.
        control->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(probe.window(), Qt::Key_Return);
        EXPECT_TRUE(probe.idle());
    }
    // Next (or Finish) on a wizard step, on the clock, until `to` is shown.
    bool next(const QString& to)
    {
        press(probe.require(QStringLiteral("wizardStepNext")));
        // The test clock moves when told to, so the 300 ms have to be passed by hand before the
        // path can be expected to change. The result is returned rather than checked here, which
        // lets callers stop the test and print the path they got stuck on.
        t.clock->advanceMs(300);
        return probe.waitFor([&] { return path() == to; });
    }
    // Keeps the labels in the order the lookup finds them, so two runs can be compared for both
    // texts and order.
    QStringList tileLabels() const
    {
        QStringList labels;
        for (QQuickItem* label : all(QStringLiteral("pelloryHubTileLabel")))
            labels << label->property("text").toString();
        return labels;
    }
    // Items sit under different parents, so their own x and y cannot be compared; scene
    // coordinates put them all in the window's frame.
    QRectF inScene(QQuickItem* i) const { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); }

    // The order of these two members matters: the probe is built from the scope inside t, so t
    // must be constructed first and, in reverse order, destroyed last.
    TestScope t;
    QuickProbe probe;
};

// Builds the object name of one tile, for example "pelloryHubTile-digital", which is how the tests
// tell apart tiles of the same kind.
QString tileName(const QString& slug) { return QStringLiteral("pelloryHubTile-") + slug; }

} // namespace

// Checks in a real layout what the grid rule above promises, on both sides of the limit. For a
// scroll area 1280 wide the content is 952, so with a gap of 16 each of two tiles is 468 wide and,
// at 2.6, 180 high.
TEST(PelloryHubPage, OneColumnBelowSevenHundredTwentyTwoFromThere)
{
    const struct {
        int width;
        int columns;
        qreal aspect;
    } cases[] = {{719, 1, 3.4}, {720, 2, 2.6}, {1280, 2, 2.6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Page p(QStringLiteral("en"), {c.width, 900});
        p.open(QStringLiteral("/en/pellory"), "pelloryHubScreen");
        QQuickItem* first = p.item(tileName(QStringLiteral("business-overview")));
        QQuickItem* second = p.item(tileName(QStringLiteral("operations")));
        ASSERT_TRUE(first && second);
        EXPECT_NEAR(first->width() / first->height(), c.aspect, 0.01);
        EXPECT_NEAR(second->width(), first->width(), 0.5);
        const QRectF a = p.inScene(first);
        const QRectF b = p.inScene(second);
        // With two columns the second tile shares the first one's top edge and stands 16 to its
        // right; with one column it shares the left edge and stands 16 below.
        if (c.columns == 2) {
            EXPECT_DOUBLE_EQ(a.top(), b.top());
            // The layout places items on whole pixels.
            EXPECT_NEAR(b.left() - a.right(), 16, 1);
        } else {
            EXPECT_DOUBLE_EQ(a.left(), b.left());
            EXPECT_NEAR(b.top() - a.bottom(), 16, 1);
        }
        // The content stands at most 952 wide, 24 from the page's edges at least.
        QQuickItem* grid = p.item(QStringLiteral("pelloryHubGrid"));
        QQuickItem* scroll = p.item(QStringLiteral("pelloryHubScroll"));
        ASSERT_TRUE(grid && scroll);
        // The 48 is the margin of 24 on both sides. A scroll area of 720 leaves 672, below the
        // cap; one of 1280 would leave 1232, so the cap of 952 applies.
        EXPECT_NEAR(grid->width(), std::min(952.0, scroll->width() - 48), 0.5);
        EXPECT_EQ(p.all(QStringLiteral("pelloryHubTileLabel")).size(), 8);
    }
}

TEST(PelloryHubPage, EveryTileOpensTheFirstStepOfItsOwnWizard)
{
    Page p;
    p.open(QStringLiteral("/en/pellory"), "pelloryHubScreen");
    EXPECT_EQ(p.probe.text("pelloryHubTitle"), QStringLiteral("Pellory Pro business vault"));
    // The wizard exists and can be reached through the summary of "digital", but the hub offers no
    // tile for it.
    EXPECT_EQ(p.item(tileName(QStringLiteral("continuity"))), nullptr);
    QStringList reached;
    for (const PellorySection& section : pellorySections()) {
        // The previous round ended on a wizard step, so the hub must be opened again before the
        // next tile can be found.
        p.open(QStringLiteral("/en/pellory"), "pelloryHubScreen");
        QQuickItem* tile = p.item(tileName(section.wizardSlug));
        ASSERT_NE(tile, nullptr) << section.wizardSlug.toStdString();
        EXPECT_EQ(p.textIn(tile, "pelloryHubTileChevron"), QStringLiteral("chevron_right"));
        p.press(tile);
        EXPECT_TRUE(p.probe.waitShown(QStringLiteral("wizardStepScroll")));
        reached << p.path();
    }
    // The paths are gathered and compared as one list, so a failure shows which tiles went astray
    // and whether two of them lead to the same wizard.
    EXPECT_EQ(reached, (QStringList{"/en/pellory/business-overview/step1", "/en/pellory/operations/step1",
                                    "/en/pellory/financial/step1", "/en/pellory/legal/step1", "/en/pellory/hr/step1",
                                    "/en/pellory/partners/step1", "/en/pellory/digital/step1",
                                    "/en/pellory/destroy/step1"}));
}

TEST(PelloryHubPage, InArabicTheTilesAreMirroredAndSayTheArabicTexts)
{
    Page p(QStringLiteral("ar"), {1280, 900});
    p.open(QStringLiteral("/ar/pellory"), "pelloryHubScreen");
    // The expected texts come from the same function the rule tests check, here with the Arabic
    // messages; the literal label further down makes sure those messages really are Arabic.
    const QList<PelloryHubTile> tiles = pelloryHubTiles(lang("ar"));
    for (const PelloryHubTile& expected : tiles) {
        SCOPED_TRACE(expected.slug.toStdString());
        QQuickItem* tile = p.item(tileName(expected.slug));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(p.textIn(tile, "pelloryHubTileLabel"), expected.label);
        EXPECT_EQ(p.textIn(tile, "pelloryHubTileDescription"), expected.description);
        EXPECT_EQ(p.textIn(tile, "pelloryHubTileChevron"), QStringLiteral("chevron_left"));
        // The icon at the right edge, the chevron at the left, the texts between.
        const QRectF icon = p.inScene(visibleByName(tile, QStringLiteral("pelloryHubTileIcon")));
        const QRectF label = p.inScene(visibleByName(tile, QStringLiteral("pelloryHubTileLabel")));
        const QRectF chevron = p.inScene(visibleByName(tile, QStringLiteral("pelloryHubTileChevron")));
        // Right to left reverses the row: the icon's left edge lies beyond the label's right edge,
        // and the chevron ends before the label begins. The chevron's glyph changes too, since
        // moving it alone would leave it pointing the wrong way.
        EXPECT_GT(icon.left(), label.right());
        EXPECT_LT(chevron.right(), label.left());
    }
    EXPECT_EQ(tiles.first().label, QStringLiteral("نظرة عامة على الأعمال"));
    // The first tile stands in the right column.
    const QRectF first = p.inScene(p.item(tileName(QStringLiteral("business-overview"))));
    const QRectF second = p.inScene(p.item(tileName(QStringLiteral("operations"))));
    EXPECT_DOUBLE_EQ(first.top(), second.top());
    // Mirroring applies to the grid as well as to each tile: both tiles share a row, with the
    // first one wholly to the right of the second.
    EXPECT_GT(first.left(), second.right());
}

TEST(PelloryHubPage, TabWalksTheTilesInOrder)
{
    Page p;
    p.open(QStringLiteral("/en/pellory"), "pelloryHubScreen");
    p.item(tileName(QStringLiteral("business-overview")))->forceActiveFocus(Qt::TabFocusReason);
    // Starts at the second section because the first tile was focused by hand; each Tab must then
    // land on the next section's tile.
    for (const PellorySection& section : pellorySections().mid(1)) {
        QTest::keyClick(p.probe.window(), Qt::Key_Tab);
        EXPECT_TRUE(p.probe.waitFocus(tileName(section.wizardSlug)));
        QQuickItem* focused = p.probe.window()->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        const QRectF shown = p.inScene(focused);
        // The focused tile must lie wholly between the top and bottom of the window, so the page
        // has to scroll along when Tab reaches a tile outside the view.
        EXPECT_GE(shown.top(), 0);
        EXPECT_LE(shown.bottom(), p.probe.window()->height());
        EXPECT_TRUE(focused->property("visualFocus").toBool());
    }
    // The loop leaves the focus on "destroy", the last tile, so one step back must reach
    // "digital".
    QTest::keyClick(p.probe.window(), Qt::Key_Backtab);
    EXPECT_TRUE(p.probe.waitFocus(tileName(QStringLiteral("digital"))));
}

// The heading is the wizard's title followed by the language's word for wizard, in capitals:
// "Digital Systems & Access" becomes "DIGITAL SYSTEMS & ACCESS WIZARD". Continue follows the
// wizard order, not the hub's tiles, so "digital" leads to "continuity", and "destroy", which has
// no successor, returns to the hub.
TEST(WizardSummaryPage, WhatEachSummaryShowsAndWhereContinueLeads)
{
    const struct {
        const char* locale;
        const char* slug;
        const char* heading;
        const char* continueTo;
    } cases[] = {
        {"en", "destroy", "TO BE DESTROYED WIZARD", "/en/pellory"},
        {"en", "digital", "DIGITAL SYSTEMS & ACCESS WIZARD", "/en/pellory/continuity/step1"},
        {"en", "business-overview", "BUSINESS OVERVIEW WIZARD", "/en/pellory/operations/step1"},
        // The page's own French name, not the schema overlay's "Contrats et juridique".
        {"fr", "legal", "CONTRATS ET QUESTIONS JURIDIQUES ASSISTANT", "/fr/pellory/hr/step1"},
        // Any other wizard: the overlay's title.
        {"fr", "financial", "FINANCES ET BANQUE ASSISTANT", "/fr/pellory/legal/step1"},
        {"es", "legal", "CONTRATOS Y ASUNTOS LEGALES ASISTENTE", "/es/pellory/hr/step1"},
        {"ar", "digital", "الأنظمة الرقمية والوصول معالج", "/ar/pellory/continuity/step1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.slug);
        const QString locale = QString::fromLatin1(c.locale);
        // A fresh page for each case, because the locale is stored as a preference when the page
        // is built. The path opened next carries the same language.
        Page p(locale);
        p.open(QStringLiteral("/%1/pellory/%2/summary").arg(locale, QString::fromLatin1(c.slug)), "wizardSummaryScreen");
        EXPECT_TRUE(p.probe.waitText(QStringLiteral("wizardSummaryWizardTitle"), QString::fromUtf8(c.heading)));
        EXPECT_EQ(p.probe.text("wizardSummaryHeading"), lang(c.locale).text(QStringLiteral("pellorySummaryHeading")));
        p.press(p.item(QStringLiteral("wizardSummaryContinue")));
        EXPECT_TRUE(p.probe.waitFor([&] { return p.path() == QString::fromLatin1(c.continueTo); })) << p.path().toStdString();
    }
}

TEST(WizardSummaryPage, EachWizardHasARowPerStepAndEachEditOpensItsStep)
{
    Page p;
    for (const WizardConfigPtr& wizard : pelloryWizards()) {
        SCOPED_TRACE(wizard->slug.toStdString());
        const QString summary = QStringLiteral("/en/pellory/%1/summary").arg(wizard->slug);
        p.open(summary, "wizardSummaryScreen");
        // The draft is empty: every row still shows its check.
        ASSERT_EQ(p.all(QStringLiteral("wizardSummaryStepCheck")).size(), wizard->steps.size());
        for (const WizardStepDef& step : wizard->steps) {
            // Rows are named by step number, while the Edit pills inside them share one name, so
            // each pill is looked up within its own row.
            QQuickItem* row = p.item(QStringLiteral("wizardSummaryStep-") + QString::number(step.number));
            ASSERT_NE(row, nullptr) << step.number;
            EXPECT_EQ(p.textIn(row, "wizardSummaryStepTitle"), QStringLiteral("Step %1: %2").arg(step.number).arg(step.title));
            EXPECT_EQ(p.textIn(row, "wizardSummaryStepDescription"), step.sectionDescription);
            EXPECT_EQ(p.textIn(row, "wizardSummaryStepCheck"), QStringLiteral("check_circle"));
            QQuickItem* edit = visibleByName(row, QStringLiteral("wizardSummaryEdit"));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->property("label").toString(), QStringLiteral("Edit"));
            p.press(edit);
            const QString stepPath = QStringLiteral("/en/pellory/%1/step%2").arg(wizard->slug).arg(step.number);
            EXPECT_TRUE(p.probe.waitFor([&] { return p.path() == stepPath; })) << p.path().toStdString();
            // Edit has left the summary, so it is opened again for the next row. After the last
            // step that is not needed, because the next wizard opens its own summary. This counts
            // on steps being numbered from 1 without gaps.
            if (step.number != wizard->steps.size())
                p.open(summary, "wizardSummaryScreen");
        }
    }
    // Back to vault.
    p.open(QStringLiteral("/en/pellory/hr/summary"), "wizardSummaryScreen");
    // This button leaves the business vault's pages altogether: it leads to the vault page and not
    // to the hub.
    p.press(p.item(QStringLiteral("wizardSummaryBackToVault")));
    EXPECT_TRUE(p.probe.waitFor([&] { return p.path() == QStringLiteral("/en/vault"); })) << p.path().toStdString();
}

TEST(WizardSummaryPage, TabWalksTheEditPillsThenBackAndContinue)
{
    Page p;
    p.open(QStringLiteral("/en/pellory/digital/summary"), "wizardSummaryScreen");
    QList<QQuickItem*> order = p.all(QStringLiteral("wizardSummaryEdit"));
    // "digital" has four steps and so four Edit pills; with the two buttons added below, the walk
    // has six stops.
    ASSERT_EQ(order.size(), 4);
    order << p.item(QStringLiteral("wizardSummaryBackToVault")) << p.item(QStringLiteral("wizardSummaryContinue"));
    order.first()->forceActiveFocus(Qt::TabFocusReason);
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(p.probe.window(), Qt::Key_Tab);
        // Compares the items themselves, since the four pills have the same object name and a
        // check by name could not tell them apart.
        EXPECT_TRUE(p.probe.waitFor([&] { return p.probe.window()->activeFocusItem() == order[i]; })) << i;
        EXPECT_TRUE(order[i]->property("visualFocus").toBool()) << i;
    }
}

// Walks the whole path in one run: hub, wizard, summary, an edit, the summary again and the next
// wizard. A second run then starts from the stored values alone, so whatever it shows must have
// come through storage.
TEST(WizardSummaryPage, ANewOwnerGoesFromTheHubThroughDigitalToContinuityAndFindsTheAnswersAfterARestart)
{
    const QString carrier = QStringLiteral("Acme Mutual");
    QHash<QString, PreferenceStore::Value> stored;
    QStringList tiles;
    {
        // The first run lives in its own block, so its window and scope are gone before the second
        // one is built. The tile labels and stored values are declared outside to outlast it.
        Page p;
        p.open(QStringLiteral("/en/pellory"), "pelloryHubScreen");
        tiles = p.tileLabels();
        p.press(p.item(tileName(QStringLiteral("digital"))));
        ASSERT_TRUE(p.probe.waitFor([&] { return p.path() == QStringLiteral("/en/pellory/digital/step1"); }));
        EXPECT_TRUE(p.probe.waitShown(QStringLiteral("wizardStepScroll")));
        EXPECT_TRUE(p.probe.idle());
        QQuickItem* field = p.item(QStringLiteral("wizardField-carrier"));
        QQuickItem* input = field ? visibleByName(field, QStringLiteral("tavInputLine")) : nullptr;
        ASSERT_NE(input, nullptr);
        p.probe.reveal(input);
        input->forceActiveFocus(Qt::TabFocusReason);
        p.probe.type(input, carrier);
        BusinessWizardController& digital = p.t.scope->feature<PelloryScope>().businessWizardController(QStringLiteral("digital"));
        // Waits for the typed answer to be written before Next is pressed, so the draft on disk
        // holds it from step 1 onwards.
        await(digital.flush());
        // Next on steps 1 to 3 opens the following step; on step 4, the last, it leads to the
        // summary, which is checked after the loop.
        for (int step = 2; step <= 4; ++step)
            ASSERT_TRUE(p.next(QStringLiteral("/en/pellory/digital/step%1").arg(step))) << p.path().toStdString();
        ASSERT_TRUE(p.next(QStringLiteral("/en/pellory/digital/summary"))) << p.path().toStdString();
        EXPECT_TRUE(p.probe.waitShown(QStringLiteral("wizardSummaryScreen")));

        // Edit step 2, then back to the summary the way the wizard leads.
        p.press(visibleByName(p.item(QStringLiteral("wizardSummaryStep-2")), QStringLiteral("wizardSummaryEdit")));
        ASSERT_TRUE(p.probe.waitFor([&] { return p.path() == QStringLiteral("/en/pellory/digital/step2"); }));
        EXPECT_TRUE(p.probe.waitShown(QStringLiteral("wizardStepScroll")));
        // An edited step does not jump straight back to the summary: Next goes on from step 2
        // through 3 and 4, as on the first pass.
        ASSERT_TRUE(p.next(QStringLiteral("/en/pellory/digital/step3")));
        ASSERT_TRUE(p.next(QStringLiteral("/en/pellory/digital/step4")));
        ASSERT_TRUE(p.next(QStringLiteral("/en/pellory/digital/summary")));
        EXPECT_TRUE(p.probe.waitShown(QStringLiteral("wizardSummaryScreen")));

        EXPECT_EQ(p.probe.property("wizardSummaryContinue", "label").toString(), QStringLiteral("Continue to next section"));
        p.press(p.item(QStringLiteral("wizardSummaryContinue")));
        ASSERT_TRUE(p.probe.waitFor([&] { return p.path() == QStringLiteral("/en/pellory/continuity/step1"); }));
        EXPECT_TRUE(p.probe.waitText(QStringLiteral("wizardStepTitle"), pelloryWizard(QStringLiteral("continuity"))->steps.first().title));
        // Flushes again after the edit and the walk through the steps, so that nothing is still
        // waiting to be written when the store is reopened and read.
        await(digital.flush());
        stored = preferenceValues(*p.t.reopen());
    }
    // The draft is stored sealed: the answer is not in the file as written.
    const auto* text = std::get_if<QString>(&stored[wizardDraftKey(QStringLiteral("digital"))]);
    ASSERT_NE(text, nullptr);
    const QString draft = *text;
    EXPECT_TRUE(draft.startsWith(QStringLiteral("sealed/1/"))) << draft.left(40).toStdString();
    // The prefix alone would not prove the content is sealed, so the typed name is also searched
    // for and must not appear.
    EXPECT_FALSE(draft.contains(carrier));

    // The next run: the same hub, and the answer back in its field.
    Page again(QStringLiteral("en"), {1280, 900}, stored);
    again.open(QStringLiteral("/en/pellory"), "pelloryHubScreen");
    EXPECT_EQ(again.tileLabels(), tiles);
    again.open(QStringLiteral("/en/pellory/digital/step1"), "wizardStepScroll");
    QQuickItem* field = again.item(QStringLiteral("wizardField-carrier"));
    QQuickItem* input = field ? visibleByName(field, QStringLiteral("tavInputLine")) : nullptr;
    ASSERT_NE(input, nullptr);
    // Polls instead of reading once, since the field may be shown before the stored answer has
    // been put into it.
    EXPECT_TRUE(again.probe.waitFor([&] { return input->property("text").toString() == carrier; }));
}
