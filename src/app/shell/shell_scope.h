#pragma once

#include "app/shell/shell_state.h"

namespace tav {

class ScopeRegistry;

// The shell's subsystem: its state and the answers it shows from other
// subsystems. A subsystem that owns one of those answers binds it in
// shellSources().
class ShellScope {
public:
    explicit ShellScope(ScopeRegistry& scope);

    ShellState& state() { return m_state; }

private:
    ShellState m_state;
};

// What the shell shows in this build, taken from the subsystems' scopes; an
// answer whose subsystem is not built yet answers as an empty store.
ShellSources shellSources(ScopeRegistry& scope);

} // namespace tav
