#pragma once

#include "app/router/route_sources.h"

#include <memory>

namespace tav {

class Router;
class ScopeRegistry;

// The router's subsystem: the one router of the application and the answers
// its navigation rules read from other subsystems. A subsystem that owns one
// of those answers binds it in routeSources().
class RouterScope {
public:
    explicit RouterScope(ScopeRegistry& scope);
    ~RouterScope();

    Router& router() { return *m_router; }

private:
    std::unique_ptr<Router> m_router;
};

// What the navigation rules read in this build, taken from the subsystems'
// scopes; an answer whose subsystem is not built yet answers as an empty store.
RouteSources routeSources(ScopeRegistry& scope);

} // namespace tav
