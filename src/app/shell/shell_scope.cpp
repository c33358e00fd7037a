#include "app/shell/shell_scope.h"

#include "core/scope_registry.h"
#include "features/auth/auth_scope.h"

namespace tav {

ShellSources shellSources(ScopeRegistry& scope)
{
    ShellSources sources = emptyStoreShellSources();
    VaultSessionController& session = scope.get<AuthScope>().session();
    sources.closeSession = [&session] { session.signOut(); };
    return sources;
}

ShellScope::ShellScope(ScopeRegistry& scope) : m_state(shellSources(scope)) {}

} // namespace tav
