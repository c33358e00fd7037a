#pragma once

#include "features/auth/sign_in_controller.h"

#include <QCoroQmlTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tav {

// Which panel the sign-in page shows: "noVault" on a device without a vault,
// else "totp" while the service asked for a second factor, else "unlock".
QString signInPanel(bool deviceHoldsVault, bool totpRequired);

// The message key of the sign-in form's banner: the empty-field message after
// an empty submit, else the text of the last sign-in's error; empty for none.
QString signInBannerKey(bool lastSubmitEmpty, std::optional<SignInError> error);

// The sign-in controller as the sign-in page sees it. The controller is the
// scope's, kept for the run, so its state outlives the page.
class SignInQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SignIn)
    QML_SINGLETON
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool totpRequired READ totpRequired NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    // The message key of the last sign-in's error; empty for none.
    Q_PROPERTY(QString errorKey READ errorKey NOTIFY changed)
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    explicit SignInQml(SignInController& controller, QObject* parent = nullptr);
    static SignInQml* create(QQmlEngine* engine, QJSEngine*);

    bool busy() const { return m_controller.state().busy; }
    bool totpRequired() const { return m_controller.state().totpRequired; }
    bool signedIn() const { return m_controller.state().signedIn; }
    QString errorKey() const { return signInBannerKey(false, m_controller.state().error); }

    // Completes with true when the session was unlocked.
    Q_INVOKABLE QCoro::QmlTask signIn(const QString& passphrase);
    Q_INVOKABLE void reset() { m_controller.reset(); }
    Q_INVOKABLE void clearError() { m_controller.clearError(); }
    Q_INVOKABLE QString panel(bool deviceHoldsVault, bool totpRequired) const
    {
        return signInPanel(deviceHoldsVault, totpRequired);
    }

Q_SIGNALS:
    void changed();

private:
    SignInController& m_controller;
};

} // namespace tav
