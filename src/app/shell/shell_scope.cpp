/*
 * Binds the shell's state to the subsystems that own its answers. Each answer is a function that
 * asks its subsystem at the time of the read, and the subsystems' change signals are turned into
 * the state's notifications. Authentication, onboarding and surface scopes are fetched at
 * construction, but the notifications scope only when the unread count is first read.
 */
#include "app/shell/shell_scope.h"

#include "core/scope_registry.h"
#include "features/auth/auth_scope.h"
#include "features/notifications/data/notifications_controller.h"
#include "features/notifications/notifications_scope.h"
#include "features/onboarding/onboarding_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

namespace tav {

ShellSources shellSources(ScopeRegistry& scope)
{
    ShellSources sources = emptyStoreShellSources();
    AuthScope& auth = scope.get<AuthScope>();
    // This and the following functions hold references, so the scopes and the registry must
    // outlive the sources.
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
    // The first read builds the notifications' feed (see ShellScope).
    sources.unreadNotifications = [&scope] { return scope.get<NotificationsScope>().unreadCount(); };
    sources.helpButton = QUrl(QStringLiteral("qrc:/Testavia/Features/Help/HelpFab.qml"));
    sources.activityWatcher = QUrl(QStringLiteral("qrc:/Testavia/Features/Inbox/ShellOwnerActivity.qml"));
    return sources;
}

ShellScope::ShellScope(ScopeRegistry& scope) : m_state(shellSources(scope))
{
    // The state is the connection's context object, so the connection ends with it and the
    // captured pointer is not used afterwards.
    QObject::connect(&scope.get<OnboardingScope>(), &OnboardingScope::profileInfoChanged, &m_state,
                     [state = &m_state] { state->notifyProfileChanged(); });
    QObject::connect(&scope.get<SurfaceScope>().demoSurface(), &DemoSurfaceController::ownerNotificationsChanged,
                     &m_state, [state = &m_state] { state->notifyOwnerNotificationsChanged(); });
    // The badge's first read makes the feed, which then tells the badge of
    // every change of its count. Until then nothing of the notifications is
    // built.
    m_state.sources().unreadNotifications = [&scope, state = &m_state, read = m_state.sources().unreadNotifications,
                                             following = false]() mutable {
        // The captured function is the plain answer copied before this wrapper took its place, so
        // the call does not recurse.
        const int count = read();
        // Connects once, on the first read; later reads only return the count. The flag belongs to
        // this function object, so a copy taken before the first read would connect a second time.
        if (!following) {
            following = true;
            QObject::connect(&scope.get<NotificationsScope>().feed(), &NotificationsController::unreadCountChanged, state,
                             [state] { state->notifyUnreadChanged(); });
        }
        return count;
    };
}

} // namespace tav
