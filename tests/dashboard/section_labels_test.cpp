// Section labels and descriptors in the four languages, the business section
// table, its health score and wizard routes, the vault context, and the
// workspace tool's grid and label subcommands.
#include "features/dashboard/dashboard_scope.h"
#include "features/pellory/pellory_sections.h"
#include "features/search/search_scope.h"
#include "l10n/app_localizations.h"
#include "support/icon_glyphs.h"
#include "support/test_scope.h"
#include "support/tool_run.h"
#include "vaultdata/section_labels.h"
#include "vaultdata/vault_context.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QSignalSpy>

using namespace tav;
using tav::test::TestScope;

namespace {

// The code is plain ASCII, so Latin-1 decoding is enough here. The QString built from it is gone
// when the function returns, so the returned reference must point at an object that outlives the
// call.
const AppLocalizations& lang(const char* code) { return lookupAppLocalizations(QString::fromLatin1(code)); }

// Each row is one lookup: a section id and a language code go in, the two expected texts come out.
// The strings are UTF-8, because the accented and Arabic texts do not fit in Latin-1.
struct LabelCase {
    const char* id;
    const char* lang;
    // For an id the tables don't know, the expected label is the id itself: "no-such-section"
    // comes back unchanged, and an empty id gives an empty label.
    const char* label;
    // An empty string means the id has no descriptor. That holds for unknown ids and also for
    // my-identity, which does have a translated label.
    const char* descriptor;
};

// One row per id and language where the tables differ in a way a slip would
// show: every column of every id is exercised through the sweep below.
const LabelCase kLabels[] = {
    {"personal-identification", "en", "Personal and Identification", "Core identity and official records"},
    {"family-beneficiaries", "fr", "Famille et bénéficiaires", "Confiance, relations et accès"},
    {"assets-digital-access", "es", "Activos y acceso digital", "Activos financieros y credenciales digitales"},
    {"home-possessions", "ar", "المنزل والممتلكات", "الممتلكات والجرد والمقتنيات الثمينة"},
    {"legal-financial-documents", "en", "Legal and Financial Documents", "Authority, obligations, and rights"},
    {"memories-personal-notes", "fr", "Souvenirs et notes personnelles", "Héritage, réflexions et messages"},
    {"security-delivery", "en", "Delivery & Activation", "Legacy release and verification rules"},
    {"security-delivery", "es", "Entrega y activación", "Reglas de liberación y verificación del legado"},
    {"to-be-destroyed", "ar", "للإتلاف", "مواد خاصة غير قابلة للنقل"},
    {"business-overview", "en", "Business Overview", "Organizational foundation and identity"},
    {"operations-blueprint", "fr", "Opérations et procédures", "Garantie de la continuité opérationnelle"},
    {"financial-banking", "es", "Finanzas y banca", "Capital, tesorería y control fiscal"},
    {"contracts-legal", "ar", "العقود والشؤون القانونية", "الالتزامات والحقوق والمخاطر القانونية"},
    {"employees-hr", "es", "Empleados y RRHH", "Capital humano y sucesión"},
    {"partners", "en", "Suppliers & Partners", "External dependencies and relationships"},
    {"digital-systems", "fr", "Systèmes et accès numériques", "Accès et contrôle de l'infrastructure"},
    {"pro-destroy", "en", "To Be Destroyed", "Private, non-transferable material"},
    {"pro-destroy", "ar", "ما سيُدمَّر", "مواد خاصة غير قابلة للنقل"},
    {"my-identity", "ar", "هويتي", ""},
    {"my-identity", "es", "Mi identidad", ""},
    {"no-such-section", "fr", "no-such-section", ""},
    {"", "en", "", ""},
};

// The sweep over all ids runs through these codes. The comparison with English further down keeps
// its own list without "en", so a new language has to be added in both places.
const char* const kLangs[] = {"en", "fr", "es", "ar"};

// Joins the personal ids and the business ids, in table order. Duplicates are kept, so an id added
// twice would show up in the size check of the sweep.
QStringList allIds()
{
    QStringList ids;
    for (const VaultSection& s : vaultSections())
        ids.append(s.id);
    for (const VaultSection& s : pelloryVaultSections())
        ids.append(s.id);
    return ids;
}

} // namespace

TEST(SectionLabels, FullLabelsAndDescriptorsInFourLanguages)
{
    for (const LabelCase& c : kLabels) {
        const QString id = QString::fromUtf8(c.id);
        EXPECT_EQ(sectionFullLabel(lang(c.lang), id), QString::fromUtf8(c.label)) << c.id << " " << c.lang;
        EXPECT_EQ(sectionDescriptor(lang(c.lang), id), QString::fromUtf8(c.descriptor)) << c.id << " " << c.lang;
    }
}

// Catches a missing translation without listing the expected texts. It relies on the lookup rule
// that an unknown id is returned as its own label and has an empty descriptor.
TEST(SectionLabels, EveryIdHasItsOwnTextInEveryLanguage)
{
    const QStringList ids = allIds();
    // Eight personal and eight business sections. The distinct descriptor count below depends on
    // this number, so adding a section means changing both.
    ASSERT_EQ(ids.size(), 16);
    for (const char* code : kLangs) {
        QSet<QString> descriptors;
        for (const QString& id : ids) {
            const QString label = sectionFullLabel(lang(code), id);
            const QString descriptor = sectionDescriptor(lang(code), id);
            // A label equal to its id is the fallback, which means this language has no text for
            // the section.
            EXPECT_NE(label, id) << code << " " << id.toStdString();
            EXPECT_FALSE(descriptor.isEmpty()) << code << " " << id.toStdString();
            // The set drops repeats, so 16 ids with one shared text leave 15 entries. A descriptor
            // copied by mistake to a second section would leave 14.
            descriptors.insert(descriptor);
        }
        // The two destroy sections share their description; every other is distinct.
        EXPECT_EQ(descriptors.size(), 15) << code;
    }
    // Only the English set reads the English column.
    for (const char* code : {"fr", "es", "ar"})
        for (const QString& id : ids)
            EXPECT_NE(sectionFullLabel(lang(code), id), sectionFullLabel(lang("en"), id)) << code << " " << id.toStdString();
}

TEST(SectionLabels, BusinessLookupsAnswerOnlyBusinessIds)
{
    // Unlike sectionFullLabel, which falls back to the id, the business lookups return an empty
    // optional for an id outside their table. That lets a caller tell "not a business section"
    // from a real text.
    EXPECT_EQ(pellorySectionFullLabel(lang("en"), QStringLiteral("home-possessions")), std::nullopt);
    EXPECT_EQ(pellorySectionDescriptor(lang("en"), QStringLiteral("home-possessions")), std::nullopt);
    EXPECT_EQ(pellorySectionFullLabel(lang("fr"), QStringLiteral("partners")), QStringLiteral("Fournisseurs et partenaires"));
    // The catalogue subtitle of pro-destroy is not its descriptor.
    const VaultSection* destroy = pellorySectionById(QStringLiteral("pro-destroy"));
    // ASSERT rather than EXPECT, because the next lines dereference the pointer and the test has
    // to stop if the id is not found.
    ASSERT_NE(destroy, nullptr);
    EXPECT_EQ(destroy->subtitle, QStringLiteral("Confidential, non-transferable material"));
    EXPECT_NE(pellorySectionDescriptor(lang("en"), destroy->id), destroy->subtitle);
}

// Ties the dashboard's section table to the wizard table, which is defined separately. Reordering
// or renaming a slug in one of them alone fails here.
TEST(SectionLabels, TheBusinessTableInOrderWithIconsOfTheSet)
{
    // Must come before the icon checks below, which expect each icon string to come out as exactly
    // one glyph.
    installDesignFonts();
    const QList<VaultSection>& sections = pelloryVaultSections();
    // The dashboard's business sections follow the business vault's own table, slug by slug.
    const QList<PellorySection>& wizards = pellorySections();
    QStringList slugs;
    for (const PellorySection& wizard : wizards)
        slugs.append(wizard.wizardSlug);
    // Stops the test on a length mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(sections.size(), slugs.size());
    for (qsizetype i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i].slug, slugs[i]);
        EXPECT_EQ(sections[i].itemCount, 0);
        EXPECT_EQ(tav::test::iconGlyphs(sections[i].icon), 1) << sections[i].icon.toStdString();
        EXPECT_FALSE(pelloryPreviewItems(sections[i].id).isEmpty()) << sections[i].id.toStdString();
    }
    // Search results pick their icon by a type string, so each type listed here is put through the
    // same one-glyph check as the section icons.
    for (const char* type : {"dashboardCard", "personalEntryType", "wizard", "wizardStep", "wizardCategory", "wizardField"})
        EXPECT_EQ(tav::test::iconGlyphs(searchResultIcon(QString::fromLatin1(type))), 1) << type;
    EXPECT_EQ(pelloryPreviewItems(QStringLiteral("contracts-legal")).size(), 14);
    // A personal id gives an empty list of preview items, not an error.
    EXPECT_TRUE(pelloryPreviewItems(QStringLiteral("home-possessions")).isEmpty());
}

TEST(SectionLabels, WizardRoutesUseTheSlug)
{
    const VaultSection* legal = pellorySectionById(QStringLiteral("contracts-legal"));
    ASSERT_NE(legal, nullptr);
    // The route is built from the slug "legal", not from the id "contracts-legal". The two differ
    // for this section, so using the wrong one would show.
    EXPECT_EQ(pelloryWizardRoute(*legal), QStringLiteral("/pellory/legal/step1"));
}

TEST(BusinessHealth, PercentOfFilledWizardsRoundedHalfAwayFromZero)
{
    const QList<VaultSection>& sections = pelloryVaultSections();
    // Indexed by the number of filled sections out of eight. One filled is 12.5 percent and gives
    // 13, five is 62.5 and gives 63. Truncating, or rounding halves to even, would give 12 and 62.
    const int expected[] = {0, 13, 25, 38, 50, 63, 75, 88, 100};
    for (int filled = 0; filled <= 8; ++filled) {
        // The score asks this callback about slugs. It answers true for the first `filled`
        // sections of the table, so with filled = 3 the slugs at positions 0 to 2 count and
        // position 3 is the first one missing.
        const HealthScore score = computePelloryHealthScore([&](const QString& slug) {
            for (int i = 0; i < filled; ++i)
                if (sections[i].slug == slug)
                    return true;
            return false;
        });
        EXPECT_EQ(score.percent, expected[filled]) << filled;
        EXPECT_EQ(score.filled, filled);
        EXPECT_EQ(score.total, 8);
        // Must hold before missing.first() is read below, which needs a list that is not empty.
        ASSERT_EQ(score.missing.size(), 8 - filled);
        // With all eight filled, nothing is missing and sections[8] would be past the end of the
        // table.
        if (filled < 8)
            EXPECT_EQ(score.missing.first().id, sections[filled].id) << "empty sections in order";
    }
}

TEST(BusinessHealth, FollowsTheWizardDraftsAndCountsOnlyItems)
{
    // A draft is JSON keyed by step, with named lists inside each step. One entry in one list is
    // enough to make the wizard count as filled.
    const QString filled = QStringLiteral(R"({"1": {"people": [{"name": "A"}]}})");
    // Steps and list names are present but hold no entries, so this draft counts the same as
    // having none.
    const QString emptyLists = QStringLiteral(R"({"1": {"people": [], "assets": []}, "2": {"x": []}})");
    // Drafts are stored in the preferences under "testavia.wizard." plus the slug, and are seeded
    // before the score is first read. Legal and destroy count, hr does not: 2 of 8 is 25 percent
    // with 6 missing.
    TestScope t({{QStringLiteral("testavia.wizard.legal"), filled},
                 {QStringLiteral("testavia.wizard.hr"), emptyLists},
                 {QStringLiteral("testavia.wizard.destroy"), filled}});
    PelloryHealthScore& health = t.scope->feature<DashboardScope>().pelloryHealthScore();
    EXPECT_EQ(health.value().filled, 2);
    EXPECT_EQ(health.value().percent, 25);
    EXPECT_EQ(health.value().missing.size(), 6);

    // A change of any draft recomputes the score.
    QSignalSpy changed(&health, &PelloryHealthScore::changed);
    // Waits for the write to finish before the signal is counted. Hr now has an item, so 3 of 8 is
    // 37.5 and shows as 38.
    tav::test::await(t.scope->preferences().setString(QStringLiteral("testavia.wizard.hr"), filled));
    // One write gives one signal, so listeners are not told twice about the same change.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(health.value().percent, 38);
    // Overwriting a filled draft with empty lists takes the section out of the score again, back
    // to 2 of 8.
    tav::test::await(t.scope->preferences().setString(QStringLiteral("testavia.wizard.legal"), emptyLists));
    EXPECT_EQ(health.value().percent, 25);
    ASSERT_FALSE(health.value().missing.isEmpty());
    // The business overview never had a draft in this test and comes first in table order, so it
    // leads the list ahead of legal.
    EXPECT_EQ(health.value().missing.first().id, QStringLiteral("business-overview"));
}

TEST(VaultContext, AFreshScopeStartsPersonalAndSwitchesBothWays)
{
    {
        // This scope lives in its own block so that it is destroyed, with its changed context,
        // before the second one is built.
        TestScope t;
        VaultContextController& context = t.scope->feature<DashboardScope>().vaultContext();
        EXPECT_EQ(context.value(), VaultContext::personal);
        context.set(VaultContext::pelloryPro);
        EXPECT_EQ(vaultContextText(context.value()), QStringLiteral("VaultContext.pelloryPro"));
    }
    // Nothing of the last run's choice survives.
    TestScope t;
    EXPECT_EQ(t.scope->feature<DashboardScope>().vaultContext().value(), VaultContext::personal);
    EXPECT_EQ(vaultContextText(VaultContext::personal), QStringLiteral("VaultContext.personal"));
}

namespace {

// Runs the workspace tool as a command with these arguments and returns its exit code, error
// output and parsed JSON. TAV_WORKSPACE_TOOL must expand to a string literal for QStringLiteral to
// accept it.
tav::test::ToolRun workspace(const QStringList& args)
{
    return tav::test::runTool(QStringLiteral(TAV_WORKSPACE_TOOL), args);
}

} // namespace

TEST(WorkspaceTool, GridColumnsAndSectionTexts)
{
    EXPECT_EQ(workspace({QStringLiteral("grid-columns"), QStringLiteral("679")}).json().value("columns").toInt(), 2);
    EXPECT_EQ(workspace({QStringLiteral("grid-columns"), QStringLiteral("1000")}).json().value("columns").toInt(), 4);
    EXPECT_EQ(workspace({QStringLiteral("section-label"), QStringLiteral("ar"), QStringLiteral("security-delivery")})
                  .json().value("label").toString(),
              QStringLiteral("التسليم والتفعيل"));
    EXPECT_EQ(workspace({QStringLiteral("section-descriptor"), QStringLiteral("en"), QStringLiteral("pro-destroy")})
                  .json().value("descriptor").toString(),
              QStringLiteral("Private, non-transferable material"));
    // An unknown section id is not an error for the tool: it exits with 0 and yields an empty
    // descriptor, as the library lookup does.
    const tav::test::ToolRun unknown = workspace({QStringLiteral("section-descriptor"), QStringLiteral("fr"), QStringLiteral("x")});
    EXPECT_EQ(unknown.exitCode, 0);
    EXPECT_EQ(unknown.json().value("descriptor").toString(), QString());

    // Four kinds of misuse: a width that is not a number, a missing width, a language outside the
    // four, and a missing section id. An unknown language is refused, while an unknown section is
    // not.
    const QStringList bad[] = {{QStringLiteral("grid-columns"), QStringLiteral("wide")},
                               {QStringLiteral("grid-columns")},
                               {QStringLiteral("section-label"), QStringLiteral("de"), QStringLiteral("partners")},
                               {QStringLiteral("section-label"), QStringLiteral("en")}};
    for (const QStringList& args : bad) {
        const tav::test::ToolRun run = workspace(args);
        // Exit code 2 marks a usage error, and the message is a single line that starts with the
        // tool's name.
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("tav_workspace: ")) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}
