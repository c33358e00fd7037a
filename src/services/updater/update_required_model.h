#pragma once

#include "services/updater/updater_service.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tav {

class AppLocalizations;

// What the "Update required" screen shows, always in English, and its one
// action. The screen stands outside the router and the application scope.
class UpdateRequiredModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by start-up when the running version is no longer supported")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
    Q_PROPERTY(QString buttonLabel READ buttonLabel CONSTANT)
    Q_PROPERTY(int installAttempts READ installAttempts NOTIFY installAttemptsChanged)
public:
    UpdateRequiredModel(MinVersionGate gate, std::shared_ptr<UpdaterService> updater, QObject* parent = nullptr);

    QString title() const;
    // The service's message when it sent one, else the default text.
    QString message() const;
    // "Installed <current>", and " · required <minimum>" when the minimum is known.
    QString versionLine() const;
    QString buttonLabel() const;
    int installAttempts() const { return m_installAttempts; }

    // Has the native core install the update and restart; a failure leaves the
    // screen as it is.
    Q_INVOKABLE void updateNow();

Q_SIGNALS:
    void installAttemptsChanged();

private:
    const AppLocalizations& messages() const;

    MinVersionGate m_gate;
    std::shared_ptr<UpdaterService> m_updater;
    int m_installAttempts = 0;
};

} // namespace tav
