#pragma once

#include "vaultdata/models.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tav {

class AppLocalizations;

// The entry schema a section's new entries take ("" for none: the security
// section and every id outside the personal sections). A section offers
// "Add new" exactly when it has one.
QString defaultSchemaForSection(const QString& sectionId);

// The suggested titles of a section in the language of `localizations`, the
// messages sectionQuickPick<SectionId>1, 2, … in order; empty for a section
// without suggestions. Every language has the same rows (ctest -L l10n).
QStringList localizedSectionQuickPicks(const AppLocalizations& localizations, const QString& sectionId);

// How many suggestions the inline form shows at most (the first ones).
inline constexpr int kQuickPicksShown = 24;

// What quick pick `index` of a section means for a new entry of the section's
// default schema: the select field that names the entry's kind and the option
// it takes (the English pick is that option's stored value). Nothing for a
// pick no field of the schema offers.
struct QuickPickKind {
    QString fieldKey;
    QString value;
};
std::optional<QuickPickKind> sectionQuickPickKind(const QString& sectionId, qsizetype index);

// The second line of an entry's card: the schema slug when the catalogue has
// no such schema; else the first of "assetCategory", "documentType",
// "maritalStatus" that the entry holds (an empty value counts); else the
// schema's catalogue title.
QString sectionEntrySubtitle(const VaultEntry& entry);

// Where the section's pages lead (paths of Routes, without the language).
QString sectionNewEntryPath(const QString& sectionId);
QString sectionEntryEditorPath(const QString& sectionId, const VaultEntry& entry);

} // namespace tav
