#pragma once

// The one byte form of personal data that the owner's device seals for the
// owner alone, and the associated data that binds each kind of such data to
// its purpose and its owner.
//
// Envelope: the version byte 0x01; L, the wrapped key's length, as 4 bytes
// unsigned big-endian; the wrapped key (L bytes); the ciphertext (the rest of
// the buffer, possibly empty). Where it is kept as text, its user chooses the
// outer form (base64 in the preference file, "0x" hex on the wire).

#include <QByteArray>
#include <QByteArrayView>

namespace tav {

// Personal data sealed by the core to an identity's X25519 and ML-KEM keys.
struct SealedPii {
    QByteArray wrappedKey;
    QByteArray ciphertext;

    friend bool operator==(const SealedPii&, const SealedPii&) = default;
};

QByteArray encodePiiEnvelope(const SealedPii& sealed);
// Reads any bytes: a buffer shorter than 5 bytes, a first byte other than
// 0x01 or an L that runs past the end throws FormatException "bad pii
// envelope". The parts are copies.
SealedPii decodePiiEnvelope(QByteArrayView bytes);
// The same layout under another version byte, for a kind of data whose
// envelope has versions of its own (a recipient's sealed profile).
QByteArray encodePiiEnvelope(const SealedPii& sealed, char version);
SealedPii decodePiiEnvelope(QByteArrayView bytes, char version);

// The labels of the associated data, one a kind of sealed data.
namespace PiiLabels {
inline constexpr char signup[] = "testavia.signup-pii.v1";                  // {"name"} sent at sign-up
inline constexpr char localProfile[] = "testavia.local-profile.v1";         // {"name", "email"} kept on the device
inline constexpr char deliverySettings[] = "testavia.delivery-settings.v1"; // the delivery settings
} // namespace PiiLabels

// The associated data of a label for an owner: the label's ASCII bytes, then
// the owner's raw Ed25519 public key, with nothing between or after.
QByteArray aad(QByteArrayView label, QByteArrayView ownerKey);
QByteArray signupPiiAad(QByteArrayView ownerKey);
QByteArray localProfileAad(QByteArrayView ownerKey);
QByteArray deliverySettingsAad(QByteArrayView ownerKey);

} // namespace tav
