#pragma once

#include <QString>

namespace tav {
class AppScope;
}

namespace tav::test {

class ServicesControl;

// An owner registered against the local services the way onboarding does it:
// the sealed name sent at sign-up, the e-mail code from the services' outbox,
// the challenge signed, the vault secured under the passphrase on the scope's
// device and the sign-up profile stored.
struct RegisteredOwner {
    QString name;
    QString email;
    QString passphrase;
    QString userId;
};

RegisteredOwner registerOwner(AppScope& scope, const ServicesControl& control, const QString& name,
                              const QString& email, const QString& passphrase = QStringLiteral("correct horse 42"));

// registerOwner, then sign-in: the scope's session is unlocked. Fails the
// calling test when sign-in does not unlock it.
RegisteredOwner signInNewOwner(AppScope& scope, const ServicesControl& control, const QString& name,
                               const QString& email);

} // namespace tav::test
