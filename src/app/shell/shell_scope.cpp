#include "app/shell/shell_scope.h"

#include "core/scope_registry.h"

namespace tav {

ShellSources shellSources(ScopeRegistry&)
{
    return emptyStoreShellSources();
}

ShellScope::ShellScope(ScopeRegistry& scope) : m_state(shellSources(scope)) {}

} // namespace tav
