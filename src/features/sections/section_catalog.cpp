/*
 * Ties section ids to the schema of their new entries and builds editor paths and card subtitles;
 * a new entry's path takes its schema from the table here, whereas an existing entry's path keeps
 * the entry's own slug.
 */
#include "features/sections/section_catalog.h"

#include "navigation/routes.h"
#include "vaultdata/entry_schemas.h"

#include <QHash>

namespace tav {

QString defaultSchemaForSection(const QString& sectionId)
{
    static const QHash<QString, QString> schemas{
        {SectionIds::personalIdentification, QStringLiteral("edit-identity-document")},
        {SectionIds::familyBeneficiaries, QStringLiteral("edit-person-entry")},
        {SectionIds::assetsDigitalAccess, QStringLiteral("edit-asset-entry")},
        {SectionIds::homePossessions, QStringLiteral("edit-property")},
        {SectionIds::legalFinancialDocuments, QStringLiteral("edit-legal-document")},
        {SectionIds::memoriesPersonalNotes, QStringLiteral("edit-message-entry")},
        {SectionIds::toBeDestroyed, QStringLiteral("edit-destroy-entry")},
    };
    // An id without a row gives an empty string, which SectionScreenModel::canAddNew() reads as no
    // schema.
    return schemas.value(sectionId);
}

QString sectionEntrySubtitle(const VaultEntry& entry)
{
    const EntrySchemaPtr schema = schemaBySlug(entry.schemaSlug);
    if (!schema)
        return entry.schemaSlug;
    // The order decides: an entry with documentType "Passport" and maritalStatus "Married" shows
    // "Passport".
    for (const char* key : {"assetCategory", "documentType", "maritalStatus"})
        if (const std::optional<QString> value = entry.data.get(QLatin1String(key)))
            return *value;
    return schema->title;
}

QString sectionNewEntryPath(const QString& sectionId)
{
    return Routes::entryEditor(sectionId, defaultSchemaForSection(sectionId));
}

QString sectionEntryEditorPath(const QString& sectionId, const VaultEntry& entry)
{
    return Routes::entryEditor(sectionId, entry.schemaSlug, entry.id);
}

} // namespace tav
