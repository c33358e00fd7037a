/*
 * Puts a submitted passphrase through the shared rule and then through the m_secure callback,
 * ending in either secured() or an error for the page. A broken rule leaves a message key, a
 * failed store leaves the text from m_controllerError. componentComplete takes both callbacks from
 * the onboarding scope, while the second constructor receives them ready-made.
 */
#include "features/onboarding/secure_device_step.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/onboarding/onboarding_scope.h"
#include "session/device_passphrase.h"

#include <QPointer>

namespace tav {

bool biometricHardwareAvailable()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS) || defined(Q_OS_IOS) || defined(Q_OS_ANDROID)
    return true;
#else
    return false;
#endif
}

SecureDeviceStepModel::SecureDeviceStepModel(QObject* parent) : QObject(parent) {}

SecureDeviceStepModel::SecureDeviceStepModel(Secure secure, ErrorText errorText, QObject* parent)
    : QObject(parent), m_secure(std::move(secure)), m_controllerError(std::move(errorText))
{
}

void SecureDeviceStepModel::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "onboarding");
    // With no registry the callbacks stay unset, and submitTask then stops once the rule has
    // passed.
    if (!registry)
        return;
    OnboardingScope& scope = registry->get<OnboardingScope>();
    // The scope's controller of the moment: a wizard that started over may have replaced it.
    m_secure = [&scope](QString passphrase) { return scope.onboardingController().secureAndRegister(passphrase); };
    m_controllerError = [&scope] { return scope.onboardingController().state().error.value_or(QString()); };
}

void SecureDeviceStepModel::start(QCoro::Task<void> task)
{
    runInBackground(std::move(task), this, {QStringLiteral("onboarding"), {}});
}

QCoro::Task<void> SecureDeviceStepModel::submitTask(QString passphrase, QString confirmation)
{
    if (const auto problem = devicePassphraseProblem(passphrase, confirmation)) {
        m_errorKey = devicePassphraseMessageKey(*problem);
        m_errorText.clear();
        Q_EMIT changed();
        co_return;
    }
    m_errorKey.clear();
    m_errorText.clear();
    Q_EMIT changed();
    if (!m_secure)
        co_return;
    // The model can be destroyed while the call is suspended, so no member may be touched after it
    // until this pointer has been tested.
    QPointer<SecureDeviceStepModel> self(this);
    const bool stored = co_await m_secure(passphrase);
    if (!self)
        co_return;
    if (stored) {
        Q_EMIT secured();
        co_return;
    }
    m_errorText = m_controllerError();
    Q_EMIT changed();
}

void SecureDeviceStepModel::edited(const QString& passphrase, const QString& confirmation)
{
    // An empty key means no rule message is showing, so editing neither raises one before a submit
    // nor removes the controller's text after a failed store.
    if (m_errorKey.isEmpty())
        return;
    const auto problem = devicePassphraseProblem(passphrase, confirmation);
    const QString key = problem ? devicePassphraseMessageKey(*problem) : QString();
    if (key == m_errorKey)
        return;
    m_errorKey = key;
    Q_EMIT changed();
}

} // namespace tav
