#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tav {

// What the navigation rules read from other parts of the application. The
// router asks each of them when a navigation happens and never watches them:
// an unlock, a lock or a finished onboarding does not move the user by itself.
struct RouteSources {
    // Whether a vault was created on this device.
    std::function<bool()> vaultExists;
    // Whether the vault session is unlocked.
    std::function<bool()> sessionUnlocked;
    // The number of steps of the business wizard with this slug, or nothing when
    // no wizard has the slug.
    std::function<std::optional<int>(const QString& slug)> businessWizardSteps;
    // Whether the concierge directory has a profile with exactly this slug.
    std::function<bool(const QString& slug)> conciergeExists;
    // The title of the vault section with this id, the same text in every
    // language, or nothing when no section has the id.
    std::function<std::optional<QString>(const QString& sectionId)> sectionTitle;
};

// The answers of a device on which nothing was created yet: no vault, a locked
// session, no concierge profiles; the business wizards' steps from the wizard
// catalogue and section titles from the section catalogue.
RouteSources emptyStoreRouteSources();

// The number of steps of a wizard of the wizard catalogue, by its slug.
std::optional<int> catalogueWizardSteps(const QString& slug);

// The title of a section of the section catalogue, by its id.
std::optional<QString> catalogueSectionTitle(const QString& sectionId);

} // namespace tav
