#pragma once

#include "features/assistant/recognizers.h"
#include "vaultdata/entry_schema.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tav {

// How sure the assistant is of a proposed value; a lower value is surer.
enum class ProposalConfidence {
    high,
    medium,
};

// Whether the review sheet ticks a proposal in advance (suggested) or shows it
// unticked with a "check this" tag (needsReview).
enum class ProposalReview {
    suggested,
    needsReview,
};

// A value the assistant proposes for one field of one entry schema. It holds
// document text: it never goes into a log line.
//   value       the value in the field's stored form (numbers, "YYYY-MM-DD",
//               option texts, "true"/"false"), or for an ambiguous value the
//               text as read
//   alternates  the readings of an ambiguous date, day first first; else empty
//   sensitive   the field's sensitivity flag: the sheet masks the value
//   sourceText  the line or zone the value came from
struct FieldProposal {
    QString schemaSlug;
    QString sectionId;
    QString fieldKey;
    QString fieldLabel;
    QString value;
    ProposalConfidence confidence = ProposalConfidence::high;
    ProposalReview review = ProposalReview::suggested;
    QStringList alternates;
    bool sensitive = false;
    QString documentTitle;
    QString sourceText;

    bool operator==(const FieldProposal&) const = default;
};

// The candidates of one document as proposals for the writable fields of the
// schema (field_policy.h): at most one per field, the surest and then the
// first offer kept, values coerced to their field's type and anything that
// looks like secret material dropped unread. Nothing for a schema the
// catalogue does not know, the destruction schema or a destruction section.
// Sorted by confidence, then by field label in code-unit order. Pure; its
// tables are built once and shared, so it is safe from any thread.
QList<FieldProposal> mapCandidates(const QList<RawCandidate>& candidates, const QString& schemaSlug,
                                   const QString& documentTitle);

// A raw value in the form its field's type stores: a number written back
// without exponent (an integer without a point, a decimal with one), a date
// as "YYYY-MM-DD", an option text, "true" or "false", other types as
// trimmed. A value that cannot be read as its type but may still be right
// (a date in no known shape, an impossible date, an unknown checkbox word, a
// day-month order that reads both ways) comes back as typed and ambiguous,
// with the readings of an ambiguous date, day first first. Nothing for an
// empty value, a number that is none, or an option that matches no option.
struct CoercedValue {
    QString value;
    bool ambiguous = false;
    QStringList alternates;
};
std::optional<CoercedValue> coerceFieldValue(const FieldDef& field, const QString& rawValue);

// Whether the text holds, anywhere, a PEM private-key header, a standalone
// 64-digit hexadecimal key, a WIF private key, an extended private key or a
// run of words that reads as a recovery phrase of the English BIP-39 list.
bool containsSecretMaterial(const QString& text);

// The English BIP-39 word list as shipped with the app (2,048 lines).
QByteArray bip39EnglishWordListData();

// Wire names for tools: "high"/"medium", "suggested"/"needsReview".
QString proposalConfidenceName(ProposalConfidence confidence);
QString proposalReviewName(ProposalReview review);

} // namespace tav
