#include "app/router/router_scope.h"

#include "app/app_scope.h"
#include "app/router/router.h"
#include "core/scope_registry.h"
#include "features/concierge/concierge_scope.h"
#include "features/onboarding/onboarding_scope.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"

namespace tav {

RouteSources routeSources(ScopeRegistry& scope)
{
    RouteSources sources = emptyStoreRouteSources();
    // Asked at navigation time, never watched.
    VaultSessionController& session = scope.get<SessionScope>().session();
    sources.sessionUnlocked = [&session] { return !session.isLocked(); };
    OnboardingScope& onboarding = scope.get<OnboardingScope>();
    sources.vaultExists = [&onboarding] { return onboarding.isOnboarded(); };
    // The concierge scope is made when a concierge's path is first resolved,
    // not with the router: the start page never needs it.
    sources.conciergeExists = [&scope](const QString& slug) {
        return scope.get<ConciergeScope>().directory().bySlug(slug).has_value();
    };
    return sources;
}

RouterScope::RouterScope(ScopeRegistry& scope)
    : m_router(std::make_unique<Router>(scope.get<LocaleController>(), routeSources(scope))),
      m_target(*m_router, scope), m_navigator(m_target)
{
    QObject::connect(m_router.get(), &Router::navigated, &m_navigator, &Navigator::navigated);
    m_router->setPreferenceWrites(&scope.get<PreferenceWrites>());
    m_router->setDeveloperPages(scope.get<AppScope>().options().developerPages);
}

RouterScope::~RouterScope() = default;

} // namespace tav
