#pragma once

#include "support/owner_registration.h"

namespace tav::test {

class ServicesControl;

// registerOwnerWithServices against the fixture's services, the code read
// from their outbox.
RegisteredOwner registerOwner(AppScope& scope, const ServicesControl& control, const QString& name,
                              const QString& email, const QString& passphrase = QStringLiteral("correct horse 42"));

// registerOwner, then sign-in: the scope's session is unlocked. Fails the
// calling test when sign-in does not unlock it.
RegisteredOwner signInNewOwner(AppScope& scope, const ServicesControl& control, const QString& name,
                               const QString& email);

} // namespace tav::test
