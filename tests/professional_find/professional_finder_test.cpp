/*
 * Exercises the professional finder's free functions without opening a page. One group runs
 * filtering, language keys, language labels and rating text over a fixed four-entry directory or
 * over given messages, so those tests share nothing that can change. The other group goes through
 * Store, which brings up a test scope and its demo surface: a test first writes a delivery with
 * setPelloryDelivery, then calls chooseVerifier with a directory entry, then reads the ids or the
 * raw JSON back from the surface state. The directory's order and values are part of the
 * expectations, so a changed entry shifts results in several tests.
 */
#include "features/professional/professional_finder.h"
#include "features/professional/professional_labels.h"
#include "l10n/app_localizations.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tav::test {
namespace {

Professional pro(const char* id, ProfessionalType type, const char* name, const char* firm, QStringList specialties,
                 QStringList languages, double rating)
{
    return {QString::fromLatin1(id), type, QString::fromLatin1(name), QString::fromLatin1(firm),
            std::move(specialties), std::move(languages), rating, QString::fromLatin1(id) + QStringLiteral("@pro.test")};
}

// Built on first use and then shared by reference. The entries are picked to collide: "smith" sits
// in a name (a), a firm (b) and a specialty (c), 4.49 lies just under 4.5, and d's NaN rating
// compares false with every number.
const FrozenList<Professional>& directory()
{
    static const FrozenList<Professional> list({
        pro("a", ProfessionalType::lawyer, "Jane Smith", "Harbor Law", {QStringLiteral("Probate")},
            {QStringLiteral("english"), QStringLiteral("french")}, 4.5),
        pro("b", ProfessionalType::notary, "Omar Haddad", "Smithfield Notaries", {QStringLiteral("Deeds")},
            {QStringLiteral("arabic")}, 4.49),
        pro("c", ProfessionalType::accountant, "Lena Berg", "Berg & Co", {QStringLiteral("Goldsmith trusts")},
            {QStringLiteral("german"), QStringLiteral("english")}, 4.9),
        pro("d", ProfessionalType::lawyer, "Ade Okafor", "Lagos Legal", {QStringLiteral("Estates")},
            {QStringLiteral("yoruba")}, std::numeric_limits<double>::quiet_NaN()),
    });
    return list;
}

// Reduces a result to its ids in order, so one comparison checks both who passed and the sequence.
QStringList idsOf(const QList<Professional>& list)
{
    QStringList ids;
    for (const Professional& p : list)
        ids.append(p.professionalId);
    return ids;
}

// Conditions combine with "and", while the query alone may match the name, the firm or a
// specialty. It is trimmed and ignores case: " SMITH " finds a, b and c. The minimum is inclusive,
// so 4.5 keeps a (4.5) and c (4.9) but drops b (4.49). The unrated d falls out as soon as a
// minimum is set, yet must stay in when none is.
TEST(ProfessionalFinder, FilterKeepsTheDirectoryOrder)
{
    const struct {
        const char* name;
        ProfessionalFilter filter;
        QStringList ids;
    } rows[] = {
        {"nothing set", {}, {"a", "b", "c", "d"}},
        {"blanks only", {.query = QStringLiteral("   ")}, {"a", "b", "c", "d"}},
        {"type", {.type = ProfessionalType::lawyer}, {"a", "d"}},
        {"type nobody has", {.type = ProfessionalType::advisor}, {}},
        {"language", {.language = QStringLiteral("english")}, {"a", "c"}},
        {"language nobody speaks", {.language = QStringLiteral("greek")}, {}},
        {"minimum 4.5", {.minRating = 4.5}, {"a", "c"}},
        {"minimum 4.8", {.minRating = 4.8}, {"c"}},
        {"query in a name", {.query = QStringLiteral(" SMITH ")}, {"a", "b", "c"}},
        {"query in a name only", {.query = QStringLiteral("jane")}, {"a"}},
        {"query in a firm only", {.query = QStringLiteral("field")}, {"b"}},
        {"query in a specialty only", {.query = QStringLiteral("TRUSTS")}, {"c"}},
        {"query matching nothing", {.query = QStringLiteral("zzz")}, {}},
        {"type and language", {.type = ProfessionalType::lawyer, .language = QStringLiteral("english")}, {"a"}},
        {"passes nobody", {.type = ProfessionalType::notary, .minRating = 4.5}, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(idsOf(filterProfessionals(directory(), row.filter)), row.ids) << row.name;
    EXPECT_TRUE(filterProfessionals({}, {.type = ProfessionalType::lawyer, .query = QStringLiteral("x")}).isEmpty());
}

// A query on its own doesn't count as an active filter, although filterProfessionals does apply
// it.
TEST(ProfessionalFinder, AFilterIsActiveWithATypeLanguageOrMinimumOnly)
{
    EXPECT_FALSE(ProfessionalFilter{}.active());
    EXPECT_FALSE(ProfessionalFilter{.query = QStringLiteral("smith")}.active());
    EXPECT_TRUE(ProfessionalFilter{.type = ProfessionalType::lawyer}.active());
    EXPECT_TRUE(ProfessionalFilter{.language = QStringLiteral("english")}.active());
    EXPECT_TRUE(ProfessionalFilter{.minRating = 4.0}.active());
}

// "english" is spoken by both a and c but is listed once, and the result is sorted by key and not
// by first appearance, which would put "english" before "arabic".
TEST(ProfessionalFinder, LanguageKeysAreDistinctAndAscending)
{
    EXPECT_TRUE(professionalLanguageKeys({}).isEmpty());
    EXPECT_EQ(professionalLanguageKeys(directory()),
              (QStringList{"arabic", "english", "french", "german", "yoruba"}));
}

TEST(ProfessionalFinder, LanguageLabelsInEachLanguageAndUnknownKeysAsThemselves)
{
    const char* const keys[] = {"english", "arabic", "french", "german", "spanish",
                                "japanese", "yoruba", "igbo", "russian", "greek"};
    // A known key must give a label that differs from the key itself. The comparison is
    // case-sensitive, so "Greek" passes for "greek", while a key missing from the table would come
    // back unchanged and fail here.
    for (const char16_t* language : {u"en", u"fr", u"es", u"ar"}) {
        const AppLocalizations& messages = lookupAppLocalizations(language);
        for (const char* key : keys) {
            const QString label = professionalLanguageLabel(messages, QString::fromLatin1(key));
            EXPECT_FALSE(label.isEmpty() || label == QLatin1String(key)) << key;
        }
        // Unknown keys come back letter for letter, keeping capitals and hyphens, and an empty key
        // gives an empty label.
        EXPECT_EQ(professionalLanguageLabel(messages, QStringLiteral("klingon")), QStringLiteral("klingon"));
        EXPECT_EQ(professionalLanguageLabel(messages, QStringLiteral("Old-Norse")), QStringLiteral("Old-Norse"));
        EXPECT_EQ(professionalLanguageLabel(messages, QString()), QString());
    }
    EXPECT_EQ(professionalLanguageLabel(lookupAppLocalizations(u"en"), QStringLiteral("greek")), QStringLiteral("Greek"));
    EXPECT_EQ(professionalLanguageLabel(lookupAppLocalizations(u"fr"), QStringLiteral("german")), QStringLiteral("Allemand"));
    EXPECT_EQ(professionalLanguageLabel(lookupAppLocalizations(u"ar"), QStringLiteral("arabic")), QStringLiteral("العربية"));
}

// With one decimal 4.49 would read "4.5" and look equal to a rating that passes a 4.5 minimum, so
// the second decimal is kept when it matters. A whole rating still shows one decimal, and NaN
// becomes words instead of a number.
TEST(ProfessionalFinder, RatingsReadWithTheDecimalsThatTellThemApart)
{
    const AppLocalizations& en = lookupAppLocalizations(u"en");
    EXPECT_EQ(professionalRatingText(en, 4.5), QStringLiteral("4.5"));
    EXPECT_EQ(professionalRatingText(en, 4.49), QStringLiteral("4.49"));
    EXPECT_EQ(professionalRatingText(en, 4.0), QStringLiteral("4.0"));
    EXPECT_EQ(professionalRatingText(en, std::numeric_limits<double>::quiet_NaN()), QStringLiteral("Not rated yet"));
}

// Gives access to the surface of a fresh scope. settings() and matrix() dereference the stored
// delivery, so a test has to call setPelloryDelivery before either of them.
struct Store {
    TestScope t;
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    OrderedJson settings() { return surface().state().pelloryDelivery->settings.json(); }
    OrderedJson matrix() { return surface().state().pelloryDelivery->matrix.json(); }
};

// A choice adds the verifier once with status "pending" and keeps every other
// part of the settings and the matrix.
TEST(ProfessionalFinder, ChoosingAVerifierAddsItOnceAndKeepsTheRest)
{
    Store s;
    const OrderedJson settings = OrderedJson::parse(R"({"triggers":["business_inactivity","founder_death"],
        "inactivityPeriod":"6_months","confirmers":[{"id":"conf_1","fullName":"Ann","email":"ann@x.test","role":"Lawyer","phone":null,"notes":null}],
        "confirmationRule":"all","verifiers":[{"id":"v0","name":"Old","firmName":"F","email":"o@x.test","status":"approved"}],
        "ownerConfirmed":true})");
    const OrderedJson matrix = OrderedJson::parse(R"({"r1":["legal","finance"]})");
    s.surface().setPelloryDelivery(FreeJson(matrix), FreeJson(settings));
    EXPECT_EQ(chosenVerifierIds(s.surface().state()), (QSet<QString>{"v0"}));

    EXPECT_TRUE(chooseVerifier(s.surface(), directory().at(0)));
    EXPECT_FALSE(chooseVerifier(s.surface(), directory().at(0)));
    EXPECT_EQ(chosenVerifierIds(s.surface().state()), (QSet<QString>{"v0", "a"}));

    // The expected value starts as a copy of the input with one entry appended, so the comparison
    // covers the untouched triggers, confirmers and flags as well as v0, whose "approved" status
    // must survive.
    OrderedJson expected = settings;
    expected["verifiers"].push_back(
        OrderedJson{{"id", "a"}, {"name", "Jane Smith"}, {"firmName", "Harbor Law"}, {"email", "a@pro.test"},
                    {"status", "pending"}});
    EXPECT_EQ(s.settings(), expected) << s.settings().dump();
    EXPECT_EQ(s.matrix(), matrix);
}

// Settings of the wrong shape are read as the tolerant reader gives them, and
// a choice writes them back so, with the verifier added.
TEST(ProfessionalFinder, ChoosingOverSettingsOfTheWrongShapeWritesThemAsRead)
{
    Store s;
    // Two faults are planted: triggers is a string where a list belongs, and verifiers holds a
    // bare 7. Reading turns the first into an empty list and drops the second, so [7, v0] becomes
    // [v0], and choosing b makes it [v0, b].
    s.surface().setPelloryDelivery(std::nullopt,
                                   FreeJson(OrderedJson::parse(R"({"triggers":"founder_death","verifiers":[7,{"id":"v0"}]})")));
    EXPECT_EQ(chosenVerifierIds(s.surface().state()), (QSet<QString>{"v0"}));
    ASSERT_TRUE(chooseVerifier(s.surface(), directory().at(1)));
    const OrderedJson stored = s.settings();
    EXPECT_EQ(stored["triggers"], OrderedJson::array());
    // The size is asserted before the elements are indexed, so a shorter list ends the test here.
    ASSERT_EQ(stored["verifiers"].size(), 2u);
    EXPECT_EQ(stored["verifiers"][0]["id"], "v0");
    EXPECT_EQ(stored["verifiers"][1]["id"], "b");
    EXPECT_EQ(stored["verifiers"][1]["status"], "pending");
}

} // namespace
} // namespace tav::test
