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
    disconnect(m_followed);
    m_followed =
        connect(&m_scope.onboardingController(), &OnboardingController::changed, this, &OnboardingQml::changed);
    Q_EMIT changed();
}

const OnboardingState& OnboardingQml::state() const { return m_scope.onboardingController().state(); }

bool OnboardingQml::busy() const { return state().busy; }
QStringList OnboardingQml::phrase() const { return state().phrase.value_or(QStringList()); }
QString OnboardingQml::email() const { return state().email.value_or(QString()); }
QString OnboardingQml::displayName() const { return state().displayName.value_or(QString()); }
bool OnboardingQml::codeSent() const { return state().codeSent; }
bool OnboardingQml::emailVerified() const { return state().emailVerified; }

QString OnboardingQml::signupFailure() const
{
    if (!state().signupFailure)
        return {};
    switch (*state().signupFailure) {
    case SignupFailure::rateLimited: return QStringLiteral("rateLimited");
    case SignupFailure::wrongCode: return QStringLiteral("wrongCode");
    case SignupFailure::alreadyRegistered: return QStringLiteral("alreadyRegistered");
    case SignupFailure::pendingSession: return QStringLiteral("pendingSession");
    case SignupFailure::network: return QStringLiteral("network");
    }
    return {};
}

QString OnboardingQml::networkDetail() const { return state().networkDetail.value_or(QString()); }
QString OnboardingQml::userId() const { return state().userId.value_or(QString()); }
bool OnboardingQml::done() const { return state().done; }
QString OnboardingQml::error() const { return state().error.value_or(QString()); }

} // namespace tav
