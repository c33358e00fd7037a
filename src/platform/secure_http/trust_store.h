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

// The files of the system's CA certificates on an OpenSSL-based system: the
// *.pem and *.crt files of the usual certificate folders (a file reached
// through several links once) and the distributions' bundle files that exist.
QStringList systemCaFiles();

// What building the security context found: the added certificates and one
// diagnostic line per source.
struct TrustLoad {
    QList<QSslCertificate> certificates;
    QStringList diagnostics;
};

// The platform's trust roots: on Windows the certificates of the "ROOT" and
// "CA" system stores, elsewhere those of systemCaFiles(), each once and only
// while valid (acceptStoreCertificates).
TrustLoad loadPlatformTrust(const QDateTime& nowUtc);
// The CA certificates of a PEM file (empty path: none), filtered like a store's.
TrustLoad loadExtraTrust(const QString& pemFile, const QDateTime& nowUtc);

// The security context of the HTTPS client: the platform's roots plus those of
// the extra-trust file, peer verification always on, only HTTP/1.1 offered in
// the handshake. Diagnostic lines go to the debug output.
QSslConfiguration buildSecurityContext(const QString& extraCaFile);
// A context over exactly these roots, with the same settings.
QSslConfiguration securityContextOf(const QList<QSslCertificate>& roots);

} // namespace tav
