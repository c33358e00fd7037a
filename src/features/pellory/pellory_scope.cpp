#include "features/pellory/pellory_scope.h"

#include "core/scope_registry.h"
#include "features/pellory/data/business_wizard_controller.h"
#include "platform/preference_store.h"

namespace tav {

PelloryScope::PelloryScope(ScopeRegistry& scope) : m_scope(scope) {}

PelloryScope::~PelloryScope() = default;

BusinessWizardController& PelloryScope::businessWizardController(const QString& wizardSlug)
{
    std::shared_ptr<BusinessWizardController>& controller = m_wizards[wizardSlug];
    if (!controller)
        controller = std::make_shared<BusinessWizardController>(m_scope.get<PreferenceStore>(), wizardSlug);
    return *controller;
}

} // namespace tav
