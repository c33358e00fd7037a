#pragma once

#include "pki.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <openssl/x509.h>

namespace tav::test {

inline QByteArray derOf(X509* certificate)
{
    const auto der = services::toDer(certificate);
    return QByteArray(reinterpret_cast<const char*>(der.data()), static_cast<qsizetype>(der.size()));
}

// A self-signed certificate valid from now + fromSeconds to now + untilSeconds.
inline QByteArray selfSigned(const char* name, long fromSeconds = -3600, long untilSeconds = 86400)
{
    const auto key = services::generateKey();
    const auto cert = services::makeCertificate({name, false, {"localhost"}, {}, fromSeconds, untilSeconds}, key.get(),
                                                nullptr, nullptr);
    return derOf(cert.get());
}

// The pin of a certificate as OpenSSL encodes its public key.
inline QString opensslPin(const QByteArray& der)
{
    const auto* data = reinterpret_cast<const unsigned char*>(der.constData());
    X509* cert = d2i_X509(nullptr, &data, der.size());
    unsigned char* spki = nullptr;
    const int length = i2d_PUBKEY(X509_get0_pubkey(cert), &spki);
    const QByteArray bytes(reinterpret_cast<const char*>(spki), length);
    OPENSSL_free(spki);
    X509_free(cert);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toBase64());
}

} // namespace tav::test
