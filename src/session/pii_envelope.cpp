/*
 * Joins a wrapped key and a ciphertext into one byte string and splits it again, and builds the
 * associated data from a label and an owner's key. The forms without a version pass 0x01 to the
 * general ones, so the layout is written and read in one place each.
 */
#include "session/pii_envelope.h"

#include "core/tav_exception.h"

#include <QtEndian>

namespace tav {

namespace {
constexpr char kVersion = 0x01;
// One version byte and four length bytes.
constexpr qsizetype kHeader = 5;
} // namespace

QByteArray encodePiiEnvelope(const SealedPii& sealed) { return encodePiiEnvelope(sealed, kVersion); }

SealedPii decodePiiEnvelope(QByteArrayView bytes) { return decodePiiEnvelope(bytes, kVersion); }

QByteArray encodePiiEnvelope(const SealedPii& sealed, char version)
{
    QByteArray out;
    out.reserve(kHeader + sealed.wrappedKey.size() + sealed.ciphertext.size());
    out.append(version);
    char length[4];
    // A 3-byte key and a 2-byte ciphertext give 01 00 00 00 03, then the key and the ciphertext:
    // 10 bytes.
    qToBigEndian(quint32(sealed.wrappedKey.size()), length);
    out.append(length, 4);
    out.append(sealed.wrappedKey);
    out.append(sealed.ciphertext);
    return out;
}

SealedPii decodePiiEnvelope(QByteArrayView bytes, char version)
{
    // The size is tested first, since the version and length reads need these five bytes and the
    // subtraction below must not go negative.
    if (bytes.size() < kHeader || bytes.at(0) != version)
        throw FormatException(QStringLiteral("bad pii envelope"));
    // 64-bit arithmetic: an L near 2^32 must not wrap around.
    const quint64 length = qFromBigEndian<quint32>(bytes.data() + 1);
    if (quint64(bytes.size() - kHeader) < length)
        throw FormatException(QStringLiteral("bad pii envelope"));
    const qsizetype keyEnd = kHeader + qsizetype(length);
    return SealedPii{bytes.sliced(kHeader, qsizetype(length)).toByteArray(), bytes.sliced(keyEnd).toByteArray()};
}

QByteArray aad(QByteArrayView label, QByteArrayView ownerKey)
{
    QByteArray out;
    out.reserve(label.size() + ownerKey.size());
    out.append(label);
    out.append(ownerKey);
    return out;
}

// The label array converts to a view that stops before its terminating zero.
QByteArray signupPiiAad(QByteArrayView ownerKey) { return aad(PiiLabels::signup, ownerKey); }
QByteArray localProfileAad(QByteArrayView ownerKey) { return aad(PiiLabels::localProfile, ownerKey); }
QByteArray deliverySettingsAad(QByteArrayView ownerKey) { return aad(PiiLabels::deliverySettings, ownerKey); }

} // namespace tav
