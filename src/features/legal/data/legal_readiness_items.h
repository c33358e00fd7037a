#pragma once

#include "vaultdata/entry_schema.h"
#include "vaultdata/models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tav {

inline constexpr const char* kLegalDocumentsSection = "legal-financial-documents";

enum class ReadinessCategory { testamentary, legalAuthority, healthcare, financial, digital, business };
enum class ReadinessImportance { critical, important, recommended };

// One key document the vault should record.
struct ReadinessItem {
    QString id;
    ReadinessCategory category;
    ReadinessImportance importance;
    QString editorSchema;
    // The first is the type the editor opens with.
    QStringList acceptedTypes;

    // An entry of the legal and financial section, of this item's editor
    // schema, whose "documentType" is one of the accepted types (exact text).
    bool isSatisfiedBy(const VaultEntry& entry) const;

    // Where the owner records this document, without the language: a new
    // entry of the editor schema in the legal and financial section with the
    // first accepted type chosen, or that section's page when `schemaBySlug`
    // does not know the schema.
    QString route(const std::function<EntrySchemaPtr(const QString&)>& schemaBySlug) const;
    // The same against the built-in catalogue.
    QString route() const;
};

// The eight readiness items, in the order of every list and of the stored object.
const QList<ReadinessItem>& readinessItems();

// The ids of the items the entries document, in table order.
QStringList documentedItems(const QList<VaultEntry>& entries);
// The stored text: {"will":true,...} in table order, {} when empty.
QString encodeLegalReadiness(const QStringList& documented);
// The ids in table order whose value is the boolean true; anything that is not
// a JSON object reads as nothing documented.
QStringList decodeLegalReadiness(const QString& text);

} // namespace tav
