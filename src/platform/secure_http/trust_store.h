#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringList>

namespace tav {

// Certificates read from a platform store, filtered as the client trusts them:
// each DER seen once (by its SHA-256), skipped when empty or unreadable, and
// skipped when its validity is known and `now` lies outside it. A certificate
// whose dates cannot be read is kept.
QList<QSslCertificate> acceptStoreCertificates(const QList<QByteArray>& ders, const QDateTime& nowUtc,
                                               QSet<QByteArray>& seenDigests);

// The DER bytes of every "CERTIFICATE" block of PEM text, in order; a block
// without its end line is dropped. Nothing is parsed beyond the base64.
QList<QByteArray> certificatesInPem(const QByteArray& pem);

// What building the security context found: the added certificates and one
// diagnostic line per source.
struct TrustLoad {
    QList<QSslCertificate> certificates;
    QStringList diagnostics;
};

#ifdef Q_OS_WIN
// The platform's trust roots: the certificates of the "ROOT" and "CA" system
// stores, each once and only while valid (acceptStoreCertificates).
TrustLoad loadPlatformTrust(const QDateTime& nowUtc);
#endif
// The CA certificates of a PEM file (empty path: none), filtered like a store's.
TrustLoad loadExtraTrust(const QString& pemFile, const QDateTime& nowUtc);

// The security context of every host: the platform's roots. On Windows they
// are read from the system stores (loadPlatformTrust). Elsewhere the TLS stack
// looks a root up in the system's hashed certificate folders only when a chain
// needs it, so nothing is read up front; where those folders are not hashed,
// Qt reads the system's roots itself. One diagnostic line per source goes to
// `diagnostics`.
QSslConfiguration platformSecurityContext(const QDateTime& nowUtc, QStringList& diagnostics);

// A client of the local services alone: exactly the CAs of the extra-trust
// file, or the platform's roots when no file is given. Diagnostic lines go to
// the debug output.
QSslConfiguration buildSecurityContext(const QString& extraCaFile);
// A context over exactly these roots and no others, with the settings of
// every context: peer verification always on, only HTTP/1.1 offered in the
// handshake.
QSslConfiguration securityContextOf(const QList<QSslCertificate>& roots);

} // namespace tav
