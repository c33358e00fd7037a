/*
 * Lists a section's quick picks in one language, and maps a pick's position to the select field
 * and stored option it stands for.
 */
#include "features/sections/section_catalog.h"

#include "l10n/app_localizations.h"
#include "l10n/id_texts.h"
#include "vaultdata/entry_schemas.h"

#include <array>
#include <span>

namespace tav {

QStringList localizedSectionQuickPicks(const AppLocalizations& localizations, const QString& sectionId)
{
    return idTexts(localizations, u"sectionQuickPick", sectionId);
}

std::optional<QuickPickKind> sectionQuickPickKind(const QString& sectionId, qsizetype index)
{
    // Options are stored as English text, so a position chosen in another language is looked up in
    // the English list.
    const QStringList english = localizedSectionQuickPicks(lookupAppLocalizations(u"en"), sectionId);
    const EntrySchemaPtr schema = schemaBySlug(defaultSchemaForSection(sectionId));
    if (!schema || index < 0 || index >= english.size())
        return std::nullopt;
    // The first matching field wins.
    for (const FieldDef& field : schema->fields)
        if (field.type == FieldType::select && field.options.contains(english.at(index)))
            return QuickPickKind{field.key, english.at(index)};
    return std::nullopt;
}

} // namespace tav
