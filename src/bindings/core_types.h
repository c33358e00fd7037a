#pragma once

// The records and enumerations that the native core answers with. Records are
// plain values; byte strings are copies that the caller owns.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace tav {

// Module vault: an item sealed to a recipient's public keys.
struct SealedItem {
    QByteArray wrappedKey;
    QByteArray ciphertext;
};

// Module onboarding: the public keys derived from a master secret.
struct Identity {
    QByteArray ed25519Pk;
    QByteArray x25519Pk;
    QByteArray mlkemPk;
};

// Module onboarding: the secret keys matching an Identity's X25519 and ML-KEM
// public keys (the ML-KEM key in its 64-byte seed form). Both are wiped when
// the value is dropped; a copy shares nothing that outlives it.
struct SecretKeys {
    SecretKeys() = default;
    SecretKeys(QByteArray x25519, QByteArray mlkem) : x25519Sk(std::move(x25519)), mlkemSk(std::move(mlkem)) {}
    SecretKeys(const SecretKeys& other) : x25519Sk(deepCopy(other.x25519Sk)), mlkemSk(deepCopy(other.mlkemSk)) {}
    SecretKeys(SecretKeys&& other) noexcept = default;
    SecretKeys& operator=(SecretKeys other) noexcept
    {
        x25519Sk.swap(other.x25519Sk);
        mlkemSk.swap(other.mlkemSk);
        return *this;
    }
    ~SecretKeys();

    QByteArray x25519Sk;
    QByteArray mlkemSk;

private:
    static QByteArray deepCopy(const QByteArray& bytes) { return QByteArray(bytes.constData(), bytes.size()); }
};

// Module primitives: a key encapsulation.
struct Encapsulation {
    QByteArray ciphertext;
    QByteArray sharedSecret;
};

// Module primitives: an envelope taken apart.
struct EnvelopeParts {
    std::uint8_t version = 0;
    std::uint8_t algorithm = 0;
    QByteArray aad;
    QByteArray body;
};

// Module updater: what the update feed offers.
enum class UpdateOutcome { updateAvailable = 0, upToDate = 1, feedEmpty = 2, notSupported = 3 };

// "UpdateOutcome." followed by the value's name.
QString toString(UpdateOutcome outcome);

struct UpdateStatus {
    UpdateOutcome outcome = UpdateOutcome::notSupported;
    std::optional<QString> version;
};

// Overwrites the bytes of an array when it holds the only reference to them,
// then empties it; a shared array is only let go, so other holders keep theirs.
void wipeBytes(QByteArray& bytes) noexcept;

} // namespace tav
