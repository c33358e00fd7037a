// The field mapper: candidates to proposals over one table of cases, the
// coercion of values per field type, the secret-material test and the word
// list it reads.
#include "features/assistant/field_mapper.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <ostream>

namespace tav {

void PrintTo(const FieldProposal& p, std::ostream* os)
{
    *os << '{' << p.fieldKey.toStdString() << " = \"" << p.value.toStdString() << "\" "
        << proposalConfidenceName(p.confidence).toStdString() << ' ' << proposalReviewName(p.review).toStdString();
    if (!p.alternates.isEmpty())
        *os << " [" << p.alternates.join(QLatin1Char(',')).toStdString() << ']';
    *os << " from \"" << p.sourceText.toStdString() << "\"}";
}

} // namespace tav

using namespace tav;

namespace {

using Candidates = QList<RawCandidate>;

constexpr ProposalConfidence High = ProposalConfidence::high;
constexpr ProposalConfidence Medium = ProposalConfidence::medium;
constexpr ProposalReview Suggested = ProposalReview::suggested;
constexpr ProposalReview Review = ProposalReview::needsReview;

const QString kIdentity = QStringLiteral("edit-identity-document");
const QString kTitle = QStringLiteral("Scan");

RawCandidate kv(const char* label, const char* value)
{
    const QString text = QString::fromUtf8(value);
    return {QStringLiteral("kv:") + QString::fromUtf8(label), text, QString::fromUtf8(label) + ": " + text, false};
}

RawCandidate found(const char* key, const char* value, bool suspect = false)
{
    return {QString::fromUtf8(key), QString::fromUtf8(value), QString::fromUtf8(value), suspect};
}

// What a test expects of one proposal; the schema, section, label, title and
// sensitivity come from the catalogue and are checked once below.
struct Expected {
    const char* fieldKey;
    const char* value;
    ProposalConfidence confidence;
    ProposalReview review;
    QStringList alternates = {};
};

struct MapCase {
    const char* name;
    QString schema;
    Candidates candidates;
    QList<Expected> expected;
};

class MapCandidates : public testing::TestWithParam<MapCase> {};

TEST_P(MapCandidates, Proposes)
{
    const MapCase& c = GetParam();
    const QList<FieldProposal> proposals = mapCandidates(c.candidates, c.schema, kTitle);
    ASSERT_EQ(proposals.size(), c.expected.size()) << testing::PrintToString(proposals);
    for (qsizetype i = 0; i < proposals.size(); ++i) {
        const FieldProposal& p = proposals[i];
        const Expected& e = c.expected[i];
        EXPECT_EQ(p.fieldKey, QString::fromUtf8(e.fieldKey)) << i;
        EXPECT_EQ(p.value, QString::fromUtf8(e.value)) << i;
        EXPECT_EQ(p.confidence, e.confidence) << i;
        EXPECT_EQ(p.review, e.review) << i;
        EXPECT_EQ(p.alternates, e.alternates) << i;
        EXPECT_EQ(p.schemaSlug, c.schema);
        EXPECT_EQ(p.documentTitle, kTitle);
    }
}

const Candidates kSuspectZone{found("mrz.documentType", "Passport"), found("mrz.name", "ANNA MARIA ERIKSSON"),
                              found("mrz.documentNumber", "L898902C4", true), found("mrz.nationality", "UTO"),
                              found("mrz.expiry", "2012-04-15")};

INSTANTIATE_TEST_SUITE_P(
    FieldMapper, MapCandidates,
    testing::Values(
        // Sorted by confidence, then label: "Country / issuer" < "Document type"
        // < "Expiry date" < "Name on document"; the sensitive number is always
        // for review, and at medium because its check digit failed.
        MapCase{"suspect_zone",
                kIdentity,
                kSuspectZone,
                {{"countryOrIssuer", "UTO", High, Suggested},
                 {"documentType", "Passport", High, Suggested},
                 {"expiryDate", "2012-04-15", High, Suggested},
                 {"nameOnDocument", "ANNA MARIA ERIKSSON", High, Suggested},
                 {"documentNumber", "L898902C4", Medium, Review}}},
        MapCase{"sensitive_at_high", kIdentity, {kv("documentnumber", "X123")}, {{"documentNumber", "X123", High, Review}}},
        MapCase{"date_both_ways",
                kIdentity,
                {kv("expirydate", "12/03/2030")},
                {{"expiryDate", "12/03/2030", High, Review, {"2030-03-12", "2030-12-03"}}}},
        MapCase{"date_day_first_only", kIdentity, {kv("expirydate", "25/03/2030")}, {{"expiryDate", "2030-03-25", High, Suggested}}},
        MapCase{"date_same_both_ways", kIdentity, {kv("expirydate", "03/03/2030")}, {{"expiryDate", "2030-03-03", High, Suggested}}},
        MapCase{"date_impossible", kIdentity, {kv("expirydate", "2023-02-29")}, {{"expiryDate", "2023-02-29", High, Review}}},
        MapCase{"date_month_name", kIdentity, {kv("expirydate", "29 février 2024")}, {{"expiryDate", "2024-02-29", High, Suggested}}},
        MapCase{"date_ordinal", kIdentity, {kv("expirydate", "3rd March 2020")}, {{"expiryDate", "3rd March 2020", High, Review}}},
        MapCase{"select_exact", kIdentity, {kv("documenttype", "passport")}, {{"documentType", "Passport", High, Suggested}}},
        MapCase{"select_no_match", kIdentity, {kv("documenttype", "Library card")}, {}},
        MapCase{"checkbox_word", kIdentity, {kv("linkedtodigitalwallet", "Oui")}, {{"linkedToDigitalWallet", "true", High, Suggested}}},
        MapCase{"checkbox_unknown", kIdentity, {kv("linkedtodigitalwallet", "Maybe")}, {{"linkedToDigitalWallet", "Maybe", High, Review}}},
        // "dob" is too short to be found inside "dateofbirth"; "birth" is not.
        MapCase{"short_label_exact_only", QStringLiteral("edit-personal-profile"), {kv("dob", "1980-01-02")}, {}},
        MapCase{"contained_label", QStringLiteral("edit-personal-profile"), {kv("birth", "1980-01-02")}, {{"dateOfBirth", "1980-01-02", Medium, Review}}},
        MapCase{"first_exact_stays",
                kIdentity,
                {kv("expirydate", "2030-01-01"), kv("expiry", "2031-01-01"), kv("expirydate", "2032-01-01")},
                {{"expiryDate", "2030-01-01", High, Suggested}}},
        MapCase{"exact_replaces_contained",
                kIdentity,
                {kv("expiry", "2031-01-01"), kv("expirydate", "2032-01-01")},
                {{"expiryDate", "2032-01-01", High, Suggested}}},
        MapCase{"destroy_schema", QStringLiteral("edit-destroy-entry"), {kv("notes", "all of it"), kv("title", "Drive")}, {}},
        MapCase{"unknown_schema", QStringLiteral("edit-spaceship"), {kv("notes", "x")}, {}},
        // Closed fields get nothing, whichever way the candidate comes.
        MapCase{"closed_fields", kIdentity, {kv("accessinstructions", "Drawer"), kv("deliverypreference", "Share")}, {}},
        MapCase{"contacts_to_first_of_type",
                QStringLiteral("my-identity"),
                {found("email", "a@example.org"), found("email", "b@example.org"), found("phone", "+33 6 12 34 56 78")},
                {{"mobile", "+33 6 12 34 56 78", High, Suggested}, {"primaryEmail", "a@example.org", High, Suggested}}},
        MapCase{"iban_direct", QStringLiteral("edit-financial-document"), {found("iban", "FR7630006000011234567890189")},
                {{"accountOrReference", "FR7630006000011234567890189", High, Review}}},
        MapCase{"zone_without_direct_target", QStringLiteral("edit-vehicle"), kSuspectZone, {}},
        MapCase{"secret_dropped",
                kIdentity,
                {kv("notes", "0x4c0883a69102937d6231471b5dbb6204fe5129617082792ae468d01a3f362318")},
                {}}),
    [](const testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

TEST(FieldMapper, ProposalCarriesCatalogueFacts)
{
    const QList<FieldProposal> proposals = mapCandidates({kv("documentnumber", "X123")}, kIdentity, kTitle);
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_EQ(proposals[0].sectionId, QStringLiteral("personal-identification"));
    EXPECT_EQ(proposals[0].fieldLabel, QStringLiteral("Document number"));
    EXPECT_TRUE(proposals[0].sensitive);
    EXPECT_EQ(proposals[0].sourceText, QStringLiteral("documentnumber: X123"));
}

// --- Coercion per type -----------------------------------------------------------

FieldDef fieldOfType(FieldType type, QStringList options = {})
{
    FieldDef field;
    field.key = QStringLiteral("f");
    field.label = QStringLiteral("F");
    field.type = type;
    field.options = std::move(options);
    return field;
}

struct CoerceCase {
    FieldType type;
    const char* raw;
    std::optional<const char*> value; // nothing: no proposal
    bool ambiguous = false;
};

TEST(FieldMapper, CoercesPerType)
{
    const QStringList idOptions{"Passport", "National ID card"};
    const CoerceCase cases[] = {
        {FieldType::number, "€ 12,500.00", "12500.0"},
        {FieldType::number, "1,234", "1234"},
        {FieldType::number, "100.0", "100.0"},
        {FieldType::number, "1.250", "1.25"},
        {FieldType::number, "-42", "-42"},
        {FieldType::number, "٤٢", "42"},
        {FieldType::number, "n/a", std::nullopt},
        {FieldType::number, "1.2.3", std::nullopt},
        {FieldType::number, "5-6", std::nullopt},
        // Beyond the 64-bit integers a number is read as a double and written
        // out in its shortest positional form, never with an exponent.
        {FieldType::number, "123456789012345678901234", "123456789012345690000000.0"},
        {FieldType::number, "0.0000001", "0.0000001"},
        {FieldType::date, "2024-2-9", "2024-02-09"},
        {FieldType::date, "12.03.2030", "12.03.2030", true},
        {FieldType::date, "31/31/2030", "31/31/2030", true},
        {FieldType::date, "1 mars 2020", "2020-03-01"},
        {FieldType::date, "1er mars 2020", "1er mars 2020", true},
        {FieldType::date, "15 de marzo de 2021", "2021-03-15"},
        {FieldType::date, "١٥ مارس ٢٠٢١", "2021-03-15"},
        {FieldType::date, "March 2020", "March 2020", true},
        {FieldType::date, "45 March 2020", "45 March 2020", true},
        {FieldType::select, "passport", "Passport"},
        {FieldType::select, "ID card", "National ID card"},
        {FieldType::select, "Visa", std::nullopt},
        {FieldType::radio, "national id card", "National ID card"},
        {FieldType::checkbox, "Oui", "true"},
        {FieldType::checkbox, "SÍ", "true"},
        {FieldType::checkbox, "اجل", "true"},
        {FieldType::checkbox, "non", "false"},
        {FieldType::checkbox, "Maybe", "Maybe", true},
        {FieldType::email, "  not an address ", "not an address"},
        {FieldType::text, "   ", std::nullopt},
    };
    for (const CoerceCase& c : cases) {
        const QString raw = QString::fromUtf8(c.raw);
        const auto coerced = coerceFieldValue(fieldOfType(c.type, idOptions), raw);
        SCOPED_TRACE(c.raw);
        ASSERT_EQ(coerced.has_value(), c.value.has_value());
        if (!coerced)
            continue;
        EXPECT_EQ(coerced->value, QString::fromUtf8(*c.value));
        EXPECT_EQ(coerced->ambiguous, c.ambiguous);
    }
    // A select without options keeps the text.
    EXPECT_EQ(coerceFieldValue(fieldOfType(FieldType::select), QStringLiteral("Any"))->value, QStringLiteral("Any"));
}

// --- Secret material --------------------------------------------------------------

QString repeated(const char* piece, int times)
{
    return QString::fromLatin1(piece).repeated(times);
}

// A run of the Base58 alphabet of the given length.
QString base58(int length)
{
    static const QString alphabet = QStringLiteral("123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz");
    QString out;
    for (int i = 0; i < length; ++i)
        out += alphabet[(i * 7 + 3) % alphabet.size()];
    return out;
}

TEST(FieldMapper, SecretMaterial)
{
    const QString hex64 = repeated("0123456789abcdef", 4);
    const QString words10 = QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse");
    const struct {
        const char* name;
        QString text;
        bool secret;
    } cases[] = {
        {"pem", QStringLiteral("key:\n-----BEGIN EC PRIVATE KEY-----\nMHcC"), true},
        {"pem_plain", QStringLiteral("-----BEGIN PRIVATE KEY-----"), true},
        {"pem_public", QStringLiteral("-----BEGIN PUBLIC KEY-----"), false},
        {"hex64", QStringLiteral("key ") + hex64 + QStringLiteral("."), true},
        {"hex64_0x", QStringLiteral("0x") + hex64, true},
        {"hex65", hex64 + QStringLiteral("a"), false},
        {"hex128", hex64 + hex64, false},
        {"wif_5", QStringLiteral("5") + base58(50), true},
        {"wif_K", QStringLiteral("wif: K") + base58(51), true},
        {"wif_L", QStringLiteral("L") + base58(51) + QStringLiteral(" end"), true},
        {"wif_neighbour", QStringLiteral("a5") + base58(50), false},
        {"xprv_100", QStringLiteral("xprv") + base58(100), true},
        {"xprv_112", QStringLiteral("(xprv") + base58(112) + QStringLiteral(")"), true},
        {"xprv_99", QStringLiteral("xprv") + base58(99), false},
        {"words11", words10 + QStringLiteral(" access"), true},
        {"words10", words10, false},
        {"words_upper_by_digits", QStringLiteral("1 ABANDON 2 ability 3 able 4 about 5 above 6 absent 7 absorb 8 abstract "
                                                 "9 absurd 10 abuse 11 access 12 accident"),
         true},
        {"words_digits_glued", QStringLiteral("abandon1ability2able3about4above5absent6absorb7abstract8absurd9abuse0access"),
         true},
        {"ten_of_eleven", words10 + QStringLiteral(" zzzz"), true},
        {"nine_of_eleven", QStringLiteral("abandon ability able about above absent absorb abstract absurd zzzz qqqq"), false},
        {"eighteen_of_twenty", words10 + QStringLiteral(" ") + words10.section(' ', 0, 7) + QStringLiteral(" zzzz qqqq"),
         true},
        {"sentence", QStringLiteral("Please forward these signed papers about our family house before Monday morning"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(containsSecretMaterial(c.text), c.secret) << c.name;
}

TEST(FieldMapper, SeedPhraseNeverProposed)
{
    const QString phrase = QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse access "
                                          "accident");
    EXPECT_TRUE(mapCandidates({{"kv:notes", phrase, phrase, false}}, kIdentity, kTitle).isEmpty());
}

TEST(FieldMapper, WordListDigest)
{
    const QByteArray data = bip39EnglishWordListData();
    EXPECT_EQ(data.count('\n'), 2048);
    EXPECT_EQ(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex(),
              QByteArray("2f5eed53a4727b4bf8880d8f3f199efc90e58503646d9ff8eff3a2ed3b24dbda"));
}

} // namespace
