/*
 * Hands QML the Navigator held by the engine's scope registry, so C++ and QML share one object
 * instead of QML building its own.
 */
#include "navigation/navigator.h"

#include "core/scope_registry.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace tav {

Navigator::Navigator(NavigationTarget& target, QObject* parent) : QObject(parent), m_target(target) {}

Navigator* Navigator::create(QQmlEngine* engine, QJSEngine*)
{
    Navigator* navigator = &ScopeRegistry::fromEngine(engine).get<Navigator>();
    // Without this the engine could garbage-collect an object the registry still hands out.
    QJSEngine::setObjectOwnership(navigator, QJSEngine::CppOwnership);
    return navigator;
}

} // namespace tav
