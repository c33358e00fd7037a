#pragma once

// Key custody on the application side: how the master secret is protected at
// rest on this device. A hardware keystore would hand out a device
// key-encryption key (KEK); the passphrase tier has none and leaves the
// protection to the native core's passphrase wrap. This build always resolves
// to the passphrase tier.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>

namespace tav {

// The custody tiers, in this order. Every tier before passphraseFallback is a
// hardware tier. A tier is stored by its name.
enum class KeystoreTier {
    tpm,                // a TPM-held key released after the platform's user check
    secureEnclave,      // a key held in a secure enclave coprocessor
    strongBox,          // a key held in a dedicated security chip
    trustedEnvironment, // a key held in a trusted execution environment
    platformKeychain,   // a key held by the operating system's keychain
    passphraseFallback, // no device key: the passphrase wrap alone
};

// The tier's name, e.g. "passphraseFallback".
QString keystoreTierName(KeystoreTier tier);
// "KeystoreTier." followed by the name.
QString toString(KeystoreTier tier);
bool isHardwareTier(KeystoreTier tier);

// A device keystore.
class HardwareKeystore {
public:
    virtual ~HardwareKeystore() = default;
    virtual KeystoreTier tier() const = 0;
    // The device KEK; `reason` is the text the platform shows when it asks
    // the user for consent.
    virtual QCoro::Task<QByteArray> getOrCreateKek(const QString& reason) const = 0;
};

// The passphrase tier: no device key and no state.
class PassphraseFallbackKeystore final : public HardwareKeystore {
public:
    KeystoreTier tier() const override { return KeystoreTier::passphraseFallback; }
    // Throws StateError at once, before any asynchronous work: this tier has
    // no device key; the master secret is wrapped under the passphrase instead.
    QCoro::Task<QByteArray> getOrCreateKek(const QString& reason) const override;
};

// What the host offers for key custody. Nothing in this build sets a flag.
struct KeystoreHostInfo {
    bool hasTpm = false;              // a TPM that can hold a non-exportable key
    bool hasUserVerification = false; // a platform check of the user before the key is released

    // A new record with both flags false.
    static KeystoreHostInfo current() { return {}; }
};

// The keystore of this device: the passphrase keystore, whatever the host offers.
std::shared_ptr<HardwareKeystore> resolveKeystore();

} // namespace tav
