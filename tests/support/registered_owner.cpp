#include "support/registered_owner.h"

#include "app/app_scope.h"
#include "emulator/services_fixture.h"
#include "features/auth/auth_scope.h"
#include "features/onboarding/at_rest_store.h"
#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/onboarding/onboarding_store.h"
#include "features/onboarding/pii_envelope.h"
#include "support/sync_wait.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tav::test {

RegisteredOwner registerOwner(AppScope& scope, const ServicesControl& control, const QString& name,
                              const QString& email, const QString& passphrase)
{
    OnboardingScope& onboarding = scope.feature<OnboardingScope>();
    OnboardingApi& api = onboarding.onboardingApi();
    const MasterSecretHandle handle = syncWait(api.generateMasterSecret());
    const DerivedIdentity identity = syncWait(api.deriveIdentity(handle));
    const QByteArray profile =
        QJsonDocument(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("email"), email}})
            .toJson(QJsonDocument::Compact);

    // Sign-up with the name sealed to the owner, then the code from the outbox.
    AuthSignup& signup = scope.feature<AuthScope>().authSignup();
    const SealedPii pii = syncWait(api.sealToIdentity(signupPiiAad(identity.ed25519Pub), identity, profile));
    const AuthIdentityKeys keys{identity.ed25519Pub, identity.x25519Pub, identity.mlkemPub};
    const SignupSession session = syncWait(signup.signup(email, keys, encodePiiEnvelope(pii)));
    qint64 code = -1;
    for (const QJsonValue& sent : control.outbox())
        if (sent.toObject().value(QStringLiteral("email")).toString() == email)
            code = sent.toObject().value(QStringLiteral("code")).toString().toLongLong();
    syncWait(signup.verify(code, email, keys, session, syncWait(api.signChallenge(handle, session.challenge))));

    // The device keeps the vault under the passphrase, and the sealed profile.
    syncWait(onboarding.atRestStore().secureAndPersist(handle, identity, passphrase));
    const SealedPii local = syncWait(api.sealToIdentity(localProfileAad(identity.ed25519Pub), identity, profile));
    syncWait(onboarding.onboardingStore().persistSealedProfile(encodePiiEnvelope(local)));
    onboarding.invalidateIsOnboarded();
    api.disposeHandle(handle);
    return RegisteredOwner{name, email, passphrase, identity.userId()};
}

RegisteredOwner signInNewOwner(AppScope& scope, const ServicesControl& control, const QString& name,
                               const QString& email)
{
    const RegisteredOwner owner = registerOwner(scope, control, name, email);
    EXPECT_TRUE(syncWait(scope.feature<AuthScope>().signInController().signIn(owner.passphrase)));
    return owner;
}

} // namespace tav::test
