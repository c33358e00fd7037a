#pragma once

// Registers a fresh owner against the authentication service the way
// onboarding does it, for tools and tests: the name sealed to the owner at
// sign-up, the e-mail code (asked of the caller, who reads the services'
// outbox), the challenge signed, the vault secured under the passphrase on the
// scope's device and the sign-up profile stored.

#include "app/app_scope.h"
#include "features/onboarding/at_rest_store.h"
#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/onboarding/onboarding_store.h"
#include "session/auth_transports.h"
#include "session/pii_envelope.h"
#include "session/session_scope.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace tav {

struct RegisteredOwner {
    QString name;
    QString email;
    QString passphrase;
    QString userId;
};

// The e-mail code the services sent to an address.
using CodeFor = std::function<QCoro::Task<qint64>(QString email)>;

inline QCoro::Task<RegisteredOwner> registerOwnerWithServices(AppScope& scope, CodeFor codeFor, QString name,
                                                              QString email, QString passphrase)
{
    OnboardingScope& onboarding = scope.feature<OnboardingScope>();
    OnboardingApi& api = onboarding.onboardingApi();
    const MasterSecretHandle handle = co_await api.generateMasterSecret();
    const DerivedIdentity identity = co_await api.deriveIdentity(handle);
    const QByteArray profile =
        QJsonDocument(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("email"), email}})
            .toJson(QJsonDocument::Compact);

    AuthSignup& signup = scope.feature<SessionScope>().authSignup();
    const SealedPii pii = co_await api.sealToIdentity(signupPiiAad(identity.ed25519Pub), identity, profile);
    const AuthIdentityKeys keys{identity.ed25519Pub, identity.x25519Pub, identity.mlkemPub};
    const SignupSession session = co_await signup.signup(email, keys, encodePiiEnvelope(pii));
    const qint64 code = co_await codeFor(email);
    const QByteArray signature = co_await api.signChallenge(handle, session.challenge);
    co_await signup.verify(code, email, keys, session, signature);

    co_await onboarding.atRestStore().secureAndPersist(handle, identity, passphrase);
    const SealedPii local = co_await api.sealToIdentity(localProfileAad(identity.ed25519Pub), identity, profile);
    co_await onboarding.onboardingStore().persistSealedProfile(encodePiiEnvelope(local));
    onboarding.invalidateIsOnboarded();
    api.disposeHandle(handle);
    co_return RegisteredOwner{name, email, passphrase, identity.userId()};
}

} // namespace tav
