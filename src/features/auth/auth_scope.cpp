#include "features/auth/auth_scope.h"

#include "core/scope_registry.h"

namespace tav {

AuthScope::AuthScope(ScopeRegistry& scope) : m_session(scope.get<Clock>()) {}

} // namespace tav
