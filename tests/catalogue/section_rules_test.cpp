// Sections, their example kinds and keywords, and the rules computed over them:
// destroy-on-death, the health score and the section search match.

#include "vaultdata/entry_schemas.h"
#include "vaultdata/health_score.h"
#include "vaultdata/vault_search.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

// itemCount and previewCount are kept apart because they can differ: security-delivery declares 0
// items but has 6 example kinds.
struct SectionRow {
    const char* id;
    const char* title;
    const char* subtitle;
    int itemCount;
    int previewCount;
};

// Listed in dashboard order; EightInDashboardOrder compares by index, so moving a row means moving
// the section.
const SectionRow kSections[] = {
    {"personal-identification", "Personal and Identification", "Core identity and official records", 18, 18},
    {"family-beneficiaries", "Family & Beneficiaries", "Trust, relationships, and access", 18, 18},
    {"assets-digital-access", "Assets and Digital Access", "Financial holdings and digital credentials", 25, 25},
    {"home-possessions", "Home and Possessions", "Property, inventory, and valuables", 8, 8},
    {"legal-financial-documents", "Legal and Financial Documents", "Authority, obligations, and rights", 37, 37},
    {"memories-personal-notes", "Memories and Personal Notes", "Legacy, reflections, and messages", 30, 30},
    {"security-delivery", "Delivery & Activation", "Legacy release and verification rules", 0, 6},
    {"to-be-destroyed", "To Be Destroyed", "Private, non-transferable material", 5, 5},
};

// Turns an id from a test table into a section. A mistyped id throws with the id as its message,
// so it cannot reach the matcher as a null reference.
const VaultSection& section(const char* id)
{
    const VaultSection* s = sectionById(QLatin1String(id));
    if (!s)
        throw std::runtime_error(id);
    return *s;
}

} // namespace

TEST(Sections, EightInDashboardOrder)
{
    const QList<VaultSection>& sections = vaultSections();
    // Asserted because the loop below indexes both lists up to 7.
    ASSERT_EQ(sections.size(), 8);
    for (int i = 0; i < 8; ++i) {
        const SectionRow& row = kSections[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(sections[i].id, QLatin1String(row.id));
        EXPECT_EQ(sections[i].slug, sections[i].id);
        EXPECT_EQ(sections[i].title, QString::fromUtf8(row.title));
        EXPECT_EQ(sections[i].subtitle, QString::fromUtf8(row.subtitle));
        EXPECT_EQ(sections[i].itemCount, row.itemCount);
        EXPECT_FALSE(sections[i].icon.isEmpty());
        EXPECT_EQ(sectionPreviewItems(sections[i].id).size(), row.previewCount);
        // Compares addresses, not contents: the lookup must return the very element of
        // vaultSections() and not a copy.
        EXPECT_EQ(sectionById(sections[i].id), &sections[i]);
    }
}

// Ids are matched whole and by case. An unknown id gives a null section or an empty list, so
// callers can ask without checking the id first.
TEST(Sections, LookupsAreExact)
{
    EXPECT_EQ(sectionById(QStringLiteral("Personal-Identification")), nullptr);
    EXPECT_EQ(sectionById(QStringLiteral("my-identity")), nullptr);
    EXPECT_TRUE(sectionPreviewItems(QStringLiteral("unknown")).isEmpty());
    EXPECT_EQ(sectionPreviewItems(QStringLiteral("security-delivery")),
              (QStringList{"Activation triggers", "Verification framework", "Timing & delay rules",
                           "Trusted parties & roles", "Release scope", "Audit & proof of delivery"}));
    EXPECT_EQ(sectionPreviewItems(QStringLiteral("home-possessions")).first(),
              QStringLiteral("Property - house, condo, rental, land"));
}

TEST(Sections, KeywordListsHaveTheirLengths)
{
    // Sixteen ids have keyword lists, but only the first eight are sections of vaultSections().
    // The others, from business-overview on, are known to sectionKeywords() alone.
    const std::pair<const char*, int> lengths[] = {
        {"personal-identification", 32}, {"family-beneficiaries", 92}, {"assets-digital-access", 148},
        {"home-possessions", 231},       {"legal-financial-documents", 112}, {"memories-personal-notes", 92},
        {"security-delivery", 20},       {"to-be-destroyed", 28},     {"business-overview", 83},
        {"operations-blueprint", 57},    {"financial-banking", 92},   {"contracts-legal", 95},
        {"employees-hr", 106},           {"partners", 52},            {"digital-systems", 167},
        {"pro-destroy", 38},
    };
    for (const auto& [id, length] : lengths)
        EXPECT_EQ(sectionKeywords(QLatin1String(id)).size(), length) << id;
    EXPECT_EQ(sectionKeywords(QStringLiteral("personal-identification")).mid(0, 4),
              (QStringList{"id", "license", "licence", "passport"}));
    // Joining the list fixes the wording and the order of all its entries in a single comparison,
    // which a length cannot do.
    EXPECT_EQ(sectionKeywords(QStringLiteral("security-delivery")).join(u'|'),
              QStringLiteral("trigger|activation|release|verify|verification|timing|schedule|delay|trusted party|"
                             "verifier|audit|proof|inactivity|quorum|biometric|oracle|blockchain trigger|multi-party|"
                             "cooling off|grace period"));
    EXPECT_EQ(sectionKeywords(QStringLiteral("to-be-destroyed")).join(u'|'),
              QStringLiteral("destroy|delete|wipe|shred|burn|discard|secret|private|confidential|hide|biometric|dna|"
                             "genetic|23andme|ancestry|ai training|opt out|gdpr|ccpa|bipa|erasure|cloud photos|"
                             "smart home|alexa history|browser data|social media|memorialization|digital footprint"));
    // A keyword outside the Latin script must come through the source encoding intact.
    EXPECT_TRUE(sectionKeywords(QStringLiteral("personal-identification")).contains(QStringLiteral("جواز")));
    EXPECT_TRUE(sectionKeywords(QStringLiteral("unknown")).isEmpty());
}

// Either condition is enough: the section is to-be-destroyed, or deliveryPreference is exactly
// "Destroy".
TEST(DestroyOnDeath, FollowsSectionOrDeliveryPreference)
{
    struct Case {
        const char* section;
        EntryData data;
        bool expected;
    };
    // The preference is compared by case, so "destroy" does not count, and the word under another
    // key such as notes has no effect. Within to-be-destroyed even "Share" cannot turn the result
    // off.
    const Case cases[] = {
        {"home-possessions", {{"deliveryPreference", "Destroy"}}, true},
        {"home-possessions", {{"deliveryPreference", "destroy"}}, false},
        {"home-possessions", {{"deliveryPreference", "Share"}}, false},
        {"home-possessions", {}, false},
        {"to-be-destroyed", {}, true},
        {"to-be-destroyed", {{"deliveryPreference", "Share"}}, true},
        {"my-identity", {{"deliveryPreference", "Destroy"}}, true},
        {"assets-digital-access", {{"notes", "Destroy"}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(deriveDestroyOnDeath(QLatin1String(c.section), c.data), c.expected) << c.section;
}

TEST(HealthScore, RoundsHalvesUp)
{
    // Each section is worth 12.5 percent, so odd counts end in a half: 1 gives 12.5 and becomes
    // 13, 5 gives 62.5 and becomes 63. Rounding halves to the even number would give 12 and 62 and
    // fail.
    const std::pair<int, int> table[] = {{0, 0}, {1, 13}, {2, 25}, {3, 38}, {4, 50}, {5, 63}, {6, 75}, {7, 88}, {8, 100}};
    for (const auto& [filled, percent] : table) {
        QHash<QString, int> counts;
        // The counts grow from 1 upwards while the expected score depends only on how many
        // sections have any, so the number of entries in a section must not weigh in.
        for (int i = 0; i < filled; ++i)
            counts.insert(vaultSections().at(i).id, i + 1);
        const HealthScore score = computeHealthScore(counts);
        EXPECT_EQ(score.filled, filled);
        EXPECT_EQ(score.percent, percent) << filled;
        EXPECT_EQ(score.total, 8);
        EXPECT_EQ(score.missing.size(), 8 - filled);
    }
}

TEST(HealthScore, IgnoresUnknownSectionsAndListsMissingInOrder)
{
    // Of the three counts only to-be-destroyed fills a section: a count of 0 is the same as none,
    // and "other" is not a section. One of eight gives 13 percent.
    const HealthScore score = computeHealthScore(
        {{QStringLiteral("to-be-destroyed"), 2}, {QStringLiteral("family-beneficiaries"), 0}, {QStringLiteral("other"), 5}});
    EXPECT_EQ(score.filled, 1);
    EXPECT_EQ(score.percent, 13);
    ASSERT_EQ(score.missing.size(), 7);
    EXPECT_EQ(score.missing.first().id, QStringLiteral("personal-identification"));
    // The missing sections keep dashboard order. The last section is the filled one, so the list
    // ends with the one before it.
    EXPECT_EQ(score.missing.last().id, QStringLiteral("security-delivery"));
    EXPECT_EQ(computeHealthScore({{QStringLiteral("security-delivery"), 1}}).filled, 1);
}

// Tries the query against the section's texts, its example kinds and its keywords. Case and
// surrounding spaces do not matter, and a blank query matches.
TEST(SectionSearch, MatchesByTextThenKeyword)
{
    struct Case {
        const char* query;
        const char* section;
        const char* label;
        const char* description;
        bool expected;
    };
    // A keyword also counts when it sits inside the query, which is why "taxes" finds sections
    // whose keywords include "tax" or just "x". It must be there whole: "periodic" does not
    // contain "grace period", so it fails. "iban" matches personal-identification only once the
    // localised label contains it.
    const Case cases[] = {
        {"  ", "to-be-destroyed", "", "", true},
        {"PASSPORT", "personal-identification", "", "", true},          // example kind
        {"  Passeport ", "personal-identification", "", "", true},       // keyword
        {"iban", "personal-identification", "", "", false},
        {"iban", "personal-identification", "IBAN et pièces", "", true}, // localised label
        {"relevé", "legal-financial-documents", "", "Relevé bancaire", true},
        {"inheritance", "legal-financial-documents", "", "", true},
        {"grace period", "security-delivery", "", "", true},
        {"periodic", "security-delivery", "", "", false},
        {"taxes", "legal-financial-documents", "", "", true},            // the query holds "tax"
        {"taxes", "assets-digital-access", "", "", true},                // the query holds "x"
        {"taxes", "memories-personal-notes", "", "", false},
        {"جواز", "personal-identification", "", "", true},
        {"wallet", "home-possessions", "", "", false},
        {"activation", "security-delivery", "", "", true},
    };
    // The call passes the description before the label, while Case lists the label first. Both are
    // QString here, so a mix-up would compile without notice.
    for (const Case& c : cases)
        EXPECT_EQ(matchesSectionQuery(QString::fromUtf8(c.query), section(c.section), QString::fromUtf8(c.description),
                                      QString::fromUtf8(c.label)),
                  c.expected)
            << c.query << " / " << c.section;
}

TEST(SectionSearch, SectionWithoutKeywordsMatchesOnlyItsTexts)
{
    // Built by hand with an id that has no keyword list, so only its own texts can match. "ledg"
    // is found inside "Ledger" regardless of case, while "x" occurs in none of them; the empty
    // keyword list must not count as a match.
    const VaultSection business{QStringLiteral("no-keywords"), QStringLiteral("no-keywords"), QStringLiteral("Ledger"),
                                QStringLiteral("Books"), QStringLiteral("book"), 0};
    EXPECT_TRUE(matchesSectionQuery(QStringLiteral("ledg"), business, {}, {}));
    EXPECT_FALSE(matchesSectionQuery(QStringLiteral("x"), business, {}, {}));
}
