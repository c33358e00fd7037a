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

} // namespace tav
