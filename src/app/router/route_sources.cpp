/*
 * Backs the router's questions with the wizard and section catalogues, and fills a whole
 * RouteSources for a device without data by pairing them with fixed "no" answers.
 */
#include "app/router/route_sources.h"

#include "features/pellory/wizard_catalogue.h"
#include "vaultdata/entry_schemas.h"

namespace tav {

std::optional<QString> catalogueSectionTitle(const QString& sectionId)
{
    if (const VaultSection* section = sectionById(sectionId))
        return section->title;
    return std::nullopt;
}

std::optional<int> catalogueWizardSteps(const QString& slug)
{
    if (const WizardConfigPtr wizard = pelloryWizard(slug))
        return int(wizard->steps.size());
    return std::nullopt;
}

RouteSources emptyStoreRouteSources()
{
    // Each member gets a callable, since calling an empty std::function throws.
    RouteSources sources;
    sources.vaultExists = [] { return false; };
    sources.sessionUnlocked = [] { return false; };
    sources.businessWizardSteps = catalogueWizardSteps;
    sources.conciergeExists = [](const QString&) { return false; };
    sources.sectionTitle = catalogueSectionTitle;
    return sources;
}

} // namespace tav
