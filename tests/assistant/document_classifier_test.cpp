// The document classifier over one table of texts, with the recognisers'
// candidates for the same text (or none where a case says so), and the scan
// that runs both off the calling thread.
#include "features/assistant/assistant_scope.h"
#include "features/assistant/document_classifier.h"
#include "features/assistant/document_scan.h"
#include "features/assistant/recognizers.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <stdexcept>

using namespace tav;

namespace {

const char* const kIdentity = "edit-identity-document";
const char* const kLegal = "edit-legal-document";
const char* const kVehicle = "edit-vehicle";
const char* const kProperty = "edit-property";
const char* const kFinancial = "edit-financial-document";
const char* const kProfile = "edit-personal-profile";

const char* const kZone = "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\n"
                          "L898902C36UTO7408122F1204159ZE184226B<<<<<10";

QString reasonOf(const QString& slug)
{
    for (const DocumentClass& kind : documentClasses())
        if (kind.schemaSlug == slug)
            return kind.reason;
    return QStringLiteral("default (personal profile)");
}

} // namespace

TEST(DocumentClassifier, ChoosesTheFirstKindThatMatches)
{
    struct Case {
        const char* name;
        QString text;
        const char* slug;
        bool withCandidates = true; // else an empty candidate list
    } const cases[] = {
        {"zone with mortgage", QString::fromUtf8(kZone) + QStringLiteral("\nmortgage"), kIdentity},
        {"P< alone, no candidates", QStringLiteral("Ref P<12 mortgage"), kIdentity, false},
        {"p< in lower case is no zone", QStringLiteral("ref p<12 mortgage"), kProperty, false},
        {"passport with mortgage", QStringLiteral("Passport copy for the mortgage file"), kIdentity},
        {"IBAN with lease", QStringLiteral("Lease\nGB82WEST12345698765432"), kProperty},
        {"legal before financial", QStringLiteral("Last will — see insurance"), kLegal},
        {"numéro de châssis", QString::fromUtf8("Numéro de châssis : VF1ABC"), kVehicle},
        {"in capitals, unaccented", QStringLiteral("NUMERO DE CHASSIS VF1ABC"), kVehicle},
        {"vin inside divine", QStringLiteral("A divine evening"), kProfile},
        {"vin as a word", QStringLiteral("vin: ABC123"), kVehicle},
        {"dni inside ADNIS", QStringLiteral("ADNIS 2024"), kProfile},
        {"typographic apostrophe", QString::fromUtf8("Driver’s licence"), kIdentity},
        {"IBAN alone", QStringLiteral("GB82WEST12345698765432"), kFinancial},
        {"IBAN without candidates", QStringLiteral("GB82WEST12345698765432"), kProfile, false},
        {"failed IBAN-like run", QStringLiteral("GB82WEST12345698765433"), kProfile},
        {"the word IBAN", QStringLiteral("IBAN: GB82WEST12345698765433"), kFinancial},
        {"Arabic passport", QString::fromUtf8("صورة جواز السفر"), kIdentity},
        {"Arabic passport with tatweel", QString::fromUtf8("جـواز الســفر"), kIdentity},
        {"Arabic passport with harakat", QString::fromUtf8("جَوَازُ السَّفَرِ"), kIdentity},
        {"Arabic insurance, hamza", QString::fromUtf8("وثيقة تأمين"), kFinancial},
        {"empty", QString(), kProfile},
    };
    for (const Case& c : cases) {
        const QList<RawCandidate> candidates = c.withCandidates ? runRecognizers(c.text, 2026) : QList<RawCandidate>{};
        const QString slug = QString::fromUtf8(c.slug);
        EXPECT_EQ(classifyDocument(c.text, candidates), (ClassifierResult{slug, reasonOf(slug)})) << c.name;
    }
}

TEST(DocumentClassifier, KindsKeepTheirOrderReasonsAndKeywords)
{
    const QList<DocumentClass>& kinds = documentClasses();
    ASSERT_EQ(kinds.size(), 5);
    const struct {
        const char* slug;
        const char* reason;
        qsizetype keywords;
    } expected[] = {
        {kIdentity, "passport / machine-readable zone", 21},
        {kLegal, "legal document", 20},
        {kVehicle, "vehicle document", 16},
        {kProperty, "property document", 20},
        {kFinancial, "financial document", 22},
    };
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(kinds[i].schemaSlug, QString::fromUtf8(expected[i].slug));
        EXPECT_EQ(kinds[i].reason, QString::fromUtf8(expected[i].reason));
        EXPECT_EQ(kinds[i].keywords.size(), expected[i].keywords) << expected[i].slug;
    }
    // Every keyword finds its own kind when it stands alone, in capitals too.
    for (const DocumentClass& kind : kinds)
        for (const QString& keyword : kind.keywords)
            EXPECT_EQ(classifyDocument(u'(' + keyword.toUpper() + u')', {}).schemaSlug, kind.schemaSlug)
                << keyword.toStdString();
}

TEST(DocumentScan, ReadsOnAWorkerAgainstTheScopeClockYear)
{
    test::TestScope world;
    // 1 January 2031, noon UTC: a birth year of 30 is 2030.
    world.clock->setMs(1'925'035'200'000);
    const QString text = QString::fromUtf8("P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\n"
                                           "L898902C36UTO3001019F3001019ZE184226B<<<<<");
    const DocumentScan scan = test::await(world.scope->feature<AssistantScope>().scanDocument(text));
    const DocumentScan expected = scanDocumentText(text, 2031);
    EXPECT_EQ(scan.candidates, expected.candidates);
    EXPECT_EQ(scan.classification, expected.classification);
    ASSERT_EQ(scan.candidates.size(), 6);
    EXPECT_EQ(scan.candidates[4].value, QStringLiteral("2030-01-01"));
}

namespace {

std::atomic<QThread*> scannedOn{nullptr};

DocumentScan recordThread(const QString& text, int year)
{
    scannedOn = QThread::currentThread();
    return scanDocumentText(text, year);
}

DocumentScan failing(const QString&, int) { throw std::runtime_error("scan failed"); }

} // namespace

TEST(DocumentScan, RunsOffTheCallingThreadAndPassesAFailureOn)
{
    const QString text = QStringLiteral("IBAN GB82WEST12345698765432");
    const DocumentScan scan = test::await(scanDocumentInBackground(text, 2026, recordThread));
    EXPECT_NE(scannedOn.load(), nullptr);
    EXPECT_NE(scannedOn.load(), QThread::currentThread());
    EXPECT_EQ(scan.classification.schemaSlug, QStringLiteral("edit-financial-document"));

    try {
        test::await(scanDocumentInBackground(text, 2026, failing));
        ADD_FAILURE() << "the scan's failure was not passed on";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "scan failed");
    }
}
