/*
 * Relays changes of whichever onboarding controller the scope holds to QML bindings, subscribing
 * again each time the scope announces a replacement.
 */
#include "features/onboarding/onboarding_qml.h"

#include "core/scope_registry.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/onboarding/onboarding_scope.h"

namespace tav {

OnboardingQml::OnboardingQml(OnboardingScope& scope, QObject* parent) : QObject(parent), m_scope(scope)
{
    connect(&m_scope, &OnboardingScope::onboardingControllerReplaced, this, &OnboardingQml::follow);
    follow();
}

OnboardingQml* OnboardingQml::create(QQmlEngine* engine, QJSEngine*)
{
    return new OnboardingQml(ScopeRegistry::fromEngine(engine).get<OnboardingScope>());
}

void OnboardingQml::follow()
{
    // Null on the first call, when there is nothing to disconnect yet.
    disconnect(m_followed);
    m_followed =
        connect(&m_scope.onboardingController(), &OnboardingController::changed, this, &OnboardingQml::changed);
    // The new controller may differ in busy without having signalled it, so bindings are told to
    // read again.
    Q_EMIT changed();
}

const OnboardingState& OnboardingQml::state() const { return m_scope.onboardingController().state(); }

bool OnboardingQml::busy() const { return state().busy; }

} // namespace tav
