/*
 * Makes the random source with the scope, and the controller and the bus when first asked for. The
 * controller is handed that same source along with the scope's store and clock.
 */
#include "features/death_sequence/death_sequence_scope.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/death_sequence/data/demo_death_controller.h"
#include "features/death_sequence/data/preview_authorize_bus.h"
#include "platform/preference_store.h"
#include "surface/demo_surface_controller.h"

namespace tav {

DeathSequenceScope::DeathSequenceScope(ScopeRegistry& scope) : m_scope(scope), m_ids(std::make_unique<DemoIdSource>())
{
}

// Defined here because destroying the unique_ptr members needs their complete types, which the
// header only declares. The controller goes before the random source it refers to.
DeathSequenceScope::~DeathSequenceScope() = default;

DemoDeathController& DeathSequenceScope::demoDeath()
{
    if (!m_demoDeath)
        m_demoDeath = std::make_unique<DemoDeathController>(m_scope.get<PreferenceStore>(), m_scope.get<Clock>(), *m_ids);
    return *m_demoDeath;
}

PreviewAuthorizeBus& DeathSequenceScope::previewAuthorize()
{
    if (!m_bus)
        m_bus = std::make_unique<PreviewAuthorizeBus>(nullptr);
    return *m_bus;
}

} // namespace tav
