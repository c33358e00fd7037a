/*
 * Lets QML ask whether the device holds a vault: create() finds the engine's OnboardingScope, and
 * holdsVault() asks that scope on each call, so no answer is cached here.
 */
#include "features/onboarding/onboarding_device_qml.h"

#include "core/scope_registry.h"
#include "features/onboarding/onboarding_scope.h"

namespace tav {

OnboardingDeviceQml::OnboardingDeviceQml(OnboardingScope& scope, QObject* parent) : QObject(parent), m_scope(scope) {}

OnboardingDeviceQml* OnboardingDeviceQml::create(QQmlEngine* engine, QJSEngine*)
{
    return new OnboardingDeviceQml(ScopeRegistry::fromEngine(engine).get<OnboardingScope>());
}

bool OnboardingDeviceQml::holdsVault() const { return m_scope.isOnboarded(); }

} // namespace tav
