#pragma once

#include "navigation/page_scopes.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tav {

class OnboardingScope;

// Whether the platform offers a hardware security chip behind biometric
// unlock: Windows, macOS, iOS and Android do; other platforms do not.
bool biometricHardwareAvailable();

// The last step of a new vault: the device passphrase passes the shared rule,
// then the onboarding controller wraps and stores the vault's secret. The
// error is a message key (a broken rule) or the controller's own text (a
// failed call); it stays until a submission passes the rule.
class SecureDeviceStepModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that shows the step: where the onboarding controller is found.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString errorKey READ errorKey NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hardwareAvailable READ hardwareAvailable CONSTANT)
public:
    // What a submission runs once the passphrase passes: true when the vault is stored.
    using Secure = std::function<QCoro::Task<bool>(QString passphrase)>;
    // The controller's error text after a failed call.
    using ErrorText = std::function<QString()>;

    explicit SecureDeviceStepModel(QObject* parent = nullptr);
    SecureDeviceStepModel(Secure secure, ErrorText errorText, QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    const QString& errorKey() const { return m_errorKey; }
    const QString& errorText() const { return m_errorText; }
    bool hardwareAvailable() const { return biometricHardwareAvailable(); }

    Q_INVOKABLE void submit(const QString& passphrase, const QString& confirmation)
    {
        start(submitTask(passphrase, confirmation));
    }
    QCoro::Task<void> submitTask(QString passphrase, QString confirmation);
    // The fields changed: a message shown about them follows what they hold
    // now (and goes once they are right); none is shown before a submit.
    Q_INVOKABLE void edited(const QString& passphrase, const QString& confirmation);

Q_SIGNALS:
    void changed();
    // The vault is stored: the page moves on.
    void secured();

private:
    void start(QCoro::Task<void> task);

    PageScopes* m_scopes = nullptr;
    Secure m_secure; // none while given no scopes
    ErrorText m_controllerError;
    QString m_errorKey;
    QString m_errorText;
};

} // namespace tav
