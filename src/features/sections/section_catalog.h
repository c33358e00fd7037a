#pragma once

#include "vaultdata/models.h"

#include <QString>
#include <QStringList>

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

// The second line of an entry's card: the schema slug when the catalogue has
// no such schema; else the first of "assetCategory", "documentType",
// "maritalStatus" that the entry holds (an empty value counts); else the
// schema's catalogue title.
QString sectionEntrySubtitle(const VaultEntry& entry);

// Where the section's pages lead (paths of Routes, without the language).
QString sectionNewEntryPath(const QString& sectionId);
QString sectionEntryEditorPath(const QString& sectionId, const VaultEntry& entry);

} // namespace tav
