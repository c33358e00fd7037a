/*
 * Finds the localized name and description of a section, asking the pellory lookups first and the
 * texts stored by id last. An unknown id is shown as itself, but its description is empty.
 */
#include "vaultdata/section_labels.h"

#include "l10n/app_localizations.h"
#include "l10n/id_texts.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/vault_context.h"

namespace tav {

QString sectionFullLabel(const AppLocalizations& messages, const QString& sectionId)
{
    if (std::optional<QString> business = pellorySectionFullLabel(messages, sectionId))
        return *business;
    // Tested before idText(), so this section takes its title from "myIdentityTitle".
    if (sectionId == SectionIds::myIdentity)
        return messages.text(QStringLiteral("myIdentityTitle"));
    return idText(messages, u"sectionLabel", sectionId).value_or(sectionId);
}

QString sectionDescriptor(const AppLocalizations& messages, const QString& sectionId)
{
    if (std::optional<QString> business = pellorySectionDescriptor(messages, sectionId))
        return *business;
    return idText(messages, u"sectionDescriptor", sectionId).value_or(QString());
}

} // namespace tav
