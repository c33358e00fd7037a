#include "features/inbox/inbox_scope.h"

#include "core/scope_registry.h"
#include "features/inbox/session_side.h"
#include "platform/preference_store.h"

namespace tav {

InboxScope::InboxScope(ScopeRegistry& scope) : m_scope(scope) {}

InboxScope::~InboxScope() = default;

SessionSideController& InboxScope::sessionSide()
{
    if (!m_sessionSide)
        m_sessionSide = std::make_unique<SessionSideController>(m_scope.get<PreferenceStore>());
    return *m_sessionSide;
}

} // namespace tav
