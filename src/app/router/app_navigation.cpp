/*
 * Forwards navigation calls to the router, turning a path into a router location before opening
 * it. Only signing out also involves the shell, whose state comes from the scope registry. The
 * object keeps just two references, so the router and the registry must outlive it.
 */
#include "app/router/app_navigation.h"

#include "app/router/router.h"
#include "app/shell/shell_qml.h"
#include "app/shell/shell_scope.h"
#include "core/scope_registry.h"

namespace tav {

void AppNavigation::open(const QString& path, OpenMode mode)
{
    const QString location = m_router.locationOf(path);
    switch (mode) {
    case OpenMode::Go: m_router.go(location); return;
    case OpenMode::Push: m_router.push(location); return;
    case OpenMode::Replace: m_router.replace(location); return;
    }
}

bool AppNavigation::back() { return m_router.back(); }
bool AppNavigation::canGoBack() const { return m_router.canGoBack(); }
QString AppNavigation::location() const { return m_router.location(); }
QString AppNavigation::language() const { return m_router.pageLanguage(); }
bool AppNavigation::switchLanguage(const QString& code) { return m_router.switchLocale(code); }
// Fetched at the call and not in the constructor, because get builds the shell's scope on first
// use.
void AppNavigation::signOut() { signOutAndLeave(m_scope.get<ShellScope>().state(), m_router); }

} // namespace tav
