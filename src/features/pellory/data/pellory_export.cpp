/*
 * Assembles the business part of an export as one JSON object. The overload taking the scope makes
 * each section's wizard controller, waits until all have opened their stored drafts, then hands
 * their clear texts and the surface state to the other overload, which does the building. Without
 * the wait, a controller still opening would have no text yet and its section would be missing.
 */
#include "features/pellory/data/pellory_export.h"

#include "core/scope_registry.h"
#include "features/pellory/data/business_wizard_controller.h"
#include "features/pellory/pellory_scope.h"
#include "features/pellory/pellory_sections.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

namespace tav {

BusinessPart buildPelloryVaultExport(const WizardDraftText& draftText, const DemoSurfaceState& state)
{
    BusinessPart vaults = BusinessPart::array();
    for (const auto& vault : state.businessVaults)
        vaults.push_back(vault->toJson());
    BusinessPart recipients = BusinessPart::array();
    for (const auto& recipient : state.recipients)
        if (recipient->scope == QLatin1String("business"))
            recipients.push_back(recipient->toJson());
    BusinessPart sections = BusinessPart::object();
    for (const PellorySection& section : pellorySections()) {
        const std::optional<QString> text = draftText(section.wizardSlug);
        if (!text || text->isEmpty())
            continue;
        // With exceptions turned off a parse failure comes back as a discarded value, so a draft
        // that is not JSON costs its own section and not the whole export.
        BusinessPart draft = BusinessPart::parse(text->toStdString(), nullptr, false);
        if (draft.is_discarded())
            continue;
        sections[section.wizardSlug.toStdString()] = std::move(draft);
    }
    BusinessPart part = BusinessPart::object();
    part["format"] = "testavia-pellory-pro-export";
    part["businessVaults"] = std::move(vaults);
    part["businessRecipients"] = std::move(recipients);
    part["deliveryRules"] = state.pelloryDelivery->toJson();
    part["sections"] = std::move(sections);
    return part;
}

QCoro::Task<BusinessPart> buildPelloryVaultExport(ScopeRegistry& scope)
{
    PelloryScope& pellory = scope.get<PelloryScope>();
    // All made first, so that they open side by side.
    QList<BusinessWizardController*> controllers;
    for (const PellorySection& section : pellorySections())
        controllers.append(&pellory.businessWizardController(section.wizardSlug));
    for (BusinessWizardController* controller : controllers) {
        QCoro::Task<void> open = controller->whenOpen();
        co_await std::move(open);
    }
    const auto draftText = [&pellory](const QString& slug) {
        return pellory.businessWizardController(slug).mirrorText();
    };
    // Texts and state are both read after the last wait, with no suspension between them, so
    // changes made while the controllers were opening are included.
    co_return buildPelloryVaultExport(draftText, scope.get<SurfaceScope>().demoSurface().state());
}

} // namespace tav
