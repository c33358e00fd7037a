/*
 * Ties the inbox providers to the surface scope's demo store, which is looked up only when they
 * are first asked for.
 */
#include "features/inbox/inbox_scope.h"

#include "core/scope_registry.h"
#include "features/inbox/data/inbox_providers.h"
#include "surface/surface_scope.h"

namespace tav {

InboxScope::InboxScope(ScopeRegistry& scope) : m_scope(scope) {}

// Defined here because destroying the unique_ptr needs the complete InboxProviders type.
InboxScope::~InboxScope() = default;

InboxProviders& InboxScope::inboxProviders()
{
    if (!m_inboxProviders)
        m_inboxProviders = std::make_unique<InboxProviders>(m_scope.get<SurfaceScope>().demoSurface());
    return *m_inboxProviders;
}

} // namespace tav
