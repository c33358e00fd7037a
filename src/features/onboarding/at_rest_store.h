#pragma once

#include <QCoroTask>
#include <QString>

namespace tav {

class HardwareKeystore;
class MasterSecretHandle;
class OnboardingApi;
class OnboardingStorePersistence;
struct DerivedIdentity;

// Decides how the master secret is protected at rest (by the keystore's tier)
// and stores the result through the onboarding store. The passphrase itself
// is never stored; only the core's wrapped form is.
class AtRestStore {
public:
    AtRestStore(OnboardingStorePersistence& store, OnboardingApi& api, HardwareKeystore& keystore)
        : m_store(store), m_api(api), m_keystore(keystore)
    {
    }

    // The passphrase tier: wraps the secret under the passphrase and persists
    // it with the identity and the tier. A hardware tier asks its keystore for
    // the device key, then fails with UnimplementedError: no wrap under a
    // device key exists yet. An empty wrap fails with StateError. Nothing is
    // stored when it fails.
    QCoro::Task<void> secureAndPersist(MasterSecretHandle handle, DerivedIdentity identity, QString passphrase);

private:
    OnboardingStorePersistence& m_store;
    OnboardingApi& m_api;
    HardwareKeystore& m_keystore;
};

} // namespace tav
