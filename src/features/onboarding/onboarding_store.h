#pragma once

#include "platform/keystore/keystore.h"
#include "session/device_owner.h"
#include "session/stored_base64.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace tav {

class PreferenceStore;
struct DerivedIdentity;

// What onboarding leaves in the preference store. Byte strings are stored as
// base64 (standard alphabet, with padding). Nothing removes these keys; a new
// vault or a restore overwrites them, and one of another owner's vault hands
// the device over in the same write (deviceHandover in session/device_owner.h).
namespace OnboardingKeys {
// The master secret wrapped under the passphrase.
inline const QString wrappedSecret = QStringLiteral("tav.onboarding.wrappedSecret");
inline const QString ed25519Pub = deviceVaultSigningKeyPref; // names the device's owner (session/device_owner.h)
inline const QString x25519Pub = QStringLiteral("tav.onboarding.x25519Pub");
inline const QString mlkemPub = QStringLiteral("tav.onboarding.mlkemPub");
inline const QString atRestTier = QStringLiteral("tav.onboarding.atRestTier");       // the KeystoreTier's name
inline const QString sealedProfile = QStringLiteral("tav.onboarding.sealedProfile"); // envelope of the sign-up profile
} // namespace OnboardingKeys


// The write side of the onboarding store that the at-rest store needs.
class OnboardingStorePersistence {
public:
    virtual ~OnboardingStorePersistence() = default;
    // Stores the wrapped secret, the three public keys and the tier's name
    // with one write of the preference file: it holds either all five old
    // values or all five new ones. When the vault is another owner's than the
    // device's, the same write sets the previous owner's documents aside and
    // brings back the new owner's (deviceHandover). Throws
    // PreferenceWriteException when the file cannot be written.
    virtual QCoro::Task<void> persist(DerivedIdentity identity, KeystoreTier tier, QByteArray wrappedSecret) = 0;
};

// The device's onboarding record in the preference store; it holds nothing
// but the store.
class OnboardingStore final : public OnboardingStorePersistence {
public:
    explicit OnboardingStore(PreferenceStore& preferences) : m_preferences(preferences) {}

    // True when both the wrapped secret and the Ed25519 key are present,
    // whatever they hold.
    bool isOnboarded() const;

    // The stored bytes, nothing when absent; a value that is not base64 throws
    // FormatException.
    std::optional<QByteArray> wrappedSecret() const;
    std::optional<QByteArray> ed25519Pub() const;
    std::optional<QByteArray> sealedProfile() const;

    QCoro::Task<void> persist(DerivedIdentity identity, KeystoreTier tier, QByteArray wrappedSecret) override;
    // Stores the envelope of the sign-up profile.
    QCoro::Task<void> persistSealedProfile(QByteArray envelope);

private:
    std::optional<QByteArray> bytes(const QString& key) const;

    PreferenceStore& m_preferences;
};

} // namespace tav
