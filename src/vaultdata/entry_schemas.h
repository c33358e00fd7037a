#pragma once

#include "core/tav_exception.h"
#include "vaultdata/entry_schema.h"
#include "vaultdata/models.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tav {

// One section of the personal vault (the business vault uses the same record).
// `itemCount` is how many items a complete section is expected to hold.
struct VaultSection {
    QString id;
    QString slug;
    QString title;
    QString subtitle;
    QString icon; // a Material icon name
    int itemCount = 0;

    friend bool operator==(const VaultSection&, const VaultSection&) = default;
};

namespace SectionIds {
inline const QString personalIdentification = QStringLiteral("personal-identification");
inline const QString familyBeneficiaries = QStringLiteral("family-beneficiaries");
inline const QString assetsDigitalAccess = QStringLiteral("assets-digital-access");
inline const QString homePossessions = QStringLiteral("home-possessions");
inline const QString legalFinancialDocuments = QStringLiteral("legal-financial-documents");
inline const QString memoriesPersonalNotes = QStringLiteral("memories-personal-notes");
inline const QString securityDelivery = QStringLiteral("security-delivery");
inline const QString toBeDestroyed = QStringLiteral("to-be-destroyed");
// The owner's identity profile lives outside the eight sections.
inline const QString myIdentity = QStringLiteral("my-identity");
} // namespace SectionIds

// The built-in catalogue file does not have the expected shape.
using CatalogueFormatError = NamedException<"CatalogueFormatError">;

// The fixed catalogues of the vault: sections in dashboard order, their example
// kinds and search keywords, and the entry schemas in catalogue order.
struct EntryCatalogue {
    QList<VaultSection> sections;
    QHash<QString, QStringList> previewItems;   // by section id
    QHash<QString, QStringList> sectionKeywords; // by section id, lower case
    QList<EntrySchemaPtr> schemas;
};

// Reads and checks a catalogue document: every attribute name is known, field
// kinds and their attributes agree, and every title field, group, condition and
// referenced section exists. Throws CatalogueFormatError naming the first fault.
EntryCatalogue parseEntryCatalogue(const QByteArray& json);

// The catalogue built into the application (read once from the module's
// resources, immutable afterwards).
const EntryCatalogue& entryCatalogue();

const QList<VaultSection>& vaultSections();
// The catalogue section whose id is exactly `id`, or null.
const VaultSection* sectionById(const QString& id);
const QList<EntrySchemaPtr>& entrySchemas();
// The catalogue schema with that slug, or null.
EntrySchemaPtr schemaBySlug(const QString& slug);
// The example kinds of a section; empty for an id without a row.
QStringList sectionPreviewItems(const QString& sectionId);
// The search keywords of a section (personal or business); empty when none.
QStringList sectionKeywords(const QString& sectionId);

// True for every entry of "to-be-destroyed", and elsewhere exactly when the
// entry's "deliveryPreference" is "Destroy".
bool deriveDestroyOnDeath(const QString& sectionId, const EntryData& data);

} // namespace tav
