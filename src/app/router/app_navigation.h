#pragma once

#include "navigation/navigator.h"

namespace tav {

class Router;
class ScopeRegistry;

// The application's router as the navigator's target: a path from Routes is
// shown in the language of the page on screen; signing out closes the session
// through the shell, which is built only then.
class AppNavigation final : public NavigationTarget {
public:
    AppNavigation(Router& router, ScopeRegistry& scope) : m_router(router), m_scope(scope) {}

    void open(const QString& path, OpenMode mode) override;
    bool back() override;
    bool canGoBack() const override;
    QString location() const override;
    QString language() const override;
    bool switchLanguage(const QString& code) override;
    void signOut() override;

private:
    Router& m_router;
    ScopeRegistry& m_scope;
};

} // namespace tav
