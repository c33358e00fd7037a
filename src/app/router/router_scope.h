#pragma once

#include "app/router/app_navigation.h"
#include "app/router/route_sources.h"
#include "navigation/navigator.h"

#include <memory>

namespace tav {

class Router;
class ScopeRegistry;

// The router's subsystem: the one router of the application and the answers
// its navigation rules read from other subsystems. A subsystem that owns one
// of those answers binds it in routeSources(). The router serves the
// navigator that pages navigate through.
class RouterScope {
public:
    explicit RouterScope(ScopeRegistry& scope);
    ~RouterScope();

    Router& router() { return *m_router; }
    // The pages' navigator, served by the router.
    Navigator& navigator() { return m_navigator; }

private:
    std::unique_ptr<Router> m_router;
    AppNavigation m_target;
    Navigator m_navigator;
};

// What the navigation rules read in this build, taken from the subsystems'
// scopes; an answer whose subsystem is not built yet answers as an empty store.
RouteSources routeSources(ScopeRegistry& scope);

} // namespace tav
