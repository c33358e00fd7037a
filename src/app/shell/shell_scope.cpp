#include "app/shell/shell_scope.h"

#include "core/scope_registry.h"
#include "features/auth/auth_scope.h"
#include "features/onboarding/onboarding_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

namespace tav {

ShellSources shellSources(ScopeRegistry& scope)
{
    ShellSources sources = emptyStoreShellSources();
    AuthScope& auth = scope.get<AuthScope>();
    sources.closeSession = [&auth] { auth.signOut(); };
    OnboardingScope& onboarding = scope.get<OnboardingScope>();
    sources.profileFirstName = [&onboarding] { return onboarding.profileFirstName(); };
    DemoSurfaceController& surface = scope.get<SurfaceScope>().demoSurface();
    // Newest first, as the store keeps them.
    sources.ownerNotificationIds = [&surface] {
        QStringList ids;
        for (const auto& notification : surface.state().ownerNotifications)
            ids.append(notification->id);
        return ids;
    };
    sources.activityWatcher = QUrl(QStringLiteral("qrc:/Testavia/Features/Inbox/ShellOwnerActivity.qml"));
    return sources;
}

ShellScope::ShellScope(ScopeRegistry& scope) : m_state(shellSources(scope))
{
    QObject::connect(&scope.get<OnboardingScope>(), &OnboardingScope::profileInfoChanged, &m_state,
                     [state = &m_state] { state->notifyProfileChanged(); });
    QObject::connect(&scope.get<SurfaceScope>().demoSurface(), &DemoSurfaceController::ownerNotificationsChanged,
                     &m_state, [state = &m_state] { state->notifyOwnerNotificationsChanged(); });
}

} // namespace tav
