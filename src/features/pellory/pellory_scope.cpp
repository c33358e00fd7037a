/*
 * Builds the business vault's objects on demand from the services in the scope registry; the
 * wizard controllers share one store and differ by their slug.
 */
#include "features/pellory/pellory_scope.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/pellory/data/business_vault_store.h"
#include "features/pellory/data/business_wizard_controller.h"
#include "platform/preference_store.h"
#include "prefs/sealed_value.h"

namespace tav {

PelloryScope::PelloryScope(ScopeRegistry& scope) : m_scope(scope) {}

// Defined here because deleting through the unique_ptr member needs the full BusinessVaultStore,
// which the header only declares.
PelloryScope::~PelloryScope() = default;

BusinessWizardController& PelloryScope::businessWizardController(const QString& wizardSlug)
{
    // The subscript inserts an empty pointer for a new slug, and the assignment below fills that
    // entry through the reference. Nothing may add to m_wizards in between, since growing the hash
    // could invalidate it.
    std::shared_ptr<BusinessWizardController>& controller = m_wizards[wizardSlug];
    if (!controller)
        controller = std::make_shared<BusinessWizardController>(m_scope.get<PreferenceStore>(),
                                                                m_scope.get<DeviceSealer>().sealer,
                                                                businessVaultStore(), wizardSlug, m_scope.get<Clock>());
    return *controller;
}

BusinessVaultStore& PelloryScope::businessVaultStore()
{
    if (!m_store)
        m_store = std::make_unique<InMemoryBusinessVaultStore>(m_scope.get<Clock>());
    return *m_store;
}

} // namespace tav
