/*
 * Translates the sign-in controller's state into the panel names and message keys the page uses,
 * and forwards the page's calls to it. The two free functions depend on their arguments alone.
 */
#include "features/auth/sign_in_qml.h"

#include "core/scope_registry.h"
#include "features/auth/auth_scope.h"

namespace tav {

QString signInPanel(bool deviceHoldsVault, bool totpRequired)
{
    // Tested first: without a vault there is nothing to unlock, whatever the service asked for
    // earlier.
    if (!deviceHoldsVault)
        return QStringLiteral("noVault");
    return totpRequired ? QStringLiteral("totp") : QStringLiteral("unlock");
}

QString signInBannerKey(bool lastSubmitEmpty, std::optional<SignInError> error)
{
    // An empty submit outranks an error left from an earlier attempt.
    if (lastSubmitEmpty)
        return QStringLiteral("signInPassphraseEmptyError");
    if (!error)
        return {};
    // There is no default case, so the compiler can warn when a new SignInError has no message
    // key.
    switch (*error) {
    case SignInError::wrongPassphrase: return QStringLiteral("signInErrorWrongPassphrase");
    case SignInError::rateLimited: return QStringLiteral("signInErrorRateLimited");
    case SignInError::notRegistered: return QStringLiteral("signInErrorNotRegistered");
    case SignInError::noLocalVault: return QStringLiteral("signInNoVaultBody");
    case SignInError::network: return QStringLiteral("signInErrorNetwork");
    }
    return {};
}

SignInQml::SignInQml(SignInController& controller, QObject* parent) : QObject(parent), m_controller(controller)
{
    connect(&m_controller, &SignInController::changed, this, &SignInQml::changed);
}

SignInQml* SignInQml::create(QQmlEngine* engine, QJSEngine*)
{
    return new SignInQml(ScopeRegistry::fromEngine(engine).get<AuthScope>().signInController());
}

// The task is wrapped so that QML can wait for its result.
QCoro::QmlTask SignInQml::signIn(const QString& passphrase) { return m_controller.signIn(passphrase); }

} // namespace tav
