#include "platform/secure_http/trust_store.h"

#include "platform/secure_http/der.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtDebug>

namespace tav {

QList<QSslCertificate> acceptStoreCertificates(const QList<QByteArray>& ders, const QDateTime& nowUtc,
                                               QSet<QByteArray>& seenDigests)
{
    QList<QSslCertificate> accepted;
    for (const QByteArray& bytes : ders) {
        if (bytes.isEmpty())
            continue;
        const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        if (seenDigests.contains(digest))
            continue;
        seenDigests.insert(digest);
        if (const auto validity = der::certValidity(bytes)) {
            if (nowUtc < validity->notBefore || nowUtc > validity->notAfter)
                continue;
        }
        QSslCertificate certificate(bytes, QSsl::Der);
        if (certificate.isNull())
            continue;
        accepted.append(certificate);
    }
    return accepted;
}

QList<QByteArray> certificatesInPem(const QByteArray& pem)
{
    static constexpr char kBegin[] = "-----BEGIN CERTIFICATE-----";
    static constexpr char kEnd[] = "-----END CERTIFICATE-----";
    QList<QByteArray> ders;
    qsizetype from = 0;
    for (;;) {
        const qsizetype begin = pem.indexOf(kBegin, from);
        if (begin < 0)
            break;
        const qsizetype body = begin + qsizetype(sizeof kBegin) - 1;
        const qsizetype end = pem.indexOf(kEnd, body);
        if (end < 0)
            break;
        // Line breaks and other characters outside the alphabet are skipped.
        ders.append(QByteArray::fromBase64(pem.mid(body, end - body)));
        from = end + qsizetype(sizeof kEnd) - 1;
    }
    return ders;
}

QStringList systemCaFiles()
{
    // The folders and bundles where OpenSSL-based systems keep their roots;
    // Debian's hashed links, per-certificate files and bundle all lead to the
    // same certificates, which acceptStoreCertificates takes once.
    static constexpr const char* kFolders[] = {
        "/etc/ssl/certs/",
        "/usr/lib/ssl/certs/",
        "/usr/share/ssl/",
        "/usr/local/ssl/",
        "/var/ssl/certs/",
        "/usr/local/ssl/certs/",
        "/etc/openssl/certs/",
        "/opt/openssl/certs/",
        "/etc/ssl/",
    };
    static constexpr const char* kBundles[] = {
        "/etc/pki/tls/certs/ca-bundle.crt",
        "/usr/local/share/certs/ca-root-nss.crt",
    };
    QStringList files;
    QSet<QString> seen;
    const auto add = [&](const QFileInfo& info) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty() && !seen.contains(canonical)) {
            seen.insert(canonical);
            files.append(canonical);
        }
    };
    for (const char* folder : kFolders) {
        const QDir dir(QString::fromLatin1(folder));
        const QFileInfoList entries = dir.entryInfoList({QStringLiteral("*.pem"), QStringLiteral("*.crt")}, QDir::Files,
                                                        QDir::Name);
        for (const QFileInfo& entry : entries)
            add(entry);
    }
    for (const char* bundle : kBundles)
        if (QFileInfo info(QString::fromLatin1(bundle)); info.isFile())
            add(info);
    return files;
}

#ifndef Q_OS_WIN
TrustLoad loadPlatformTrust(const QDateTime& nowUtc)
{
    TrustLoad load;
    QSet<QByteArray> seen;
    for (const QString& path : systemCaFiles()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            load.certificates.append(acceptStoreCertificates(certificatesInPem(file.readAll()), nowUtc, seen));
    }
    load.diagnostics.append(QStringLiteral("[secure_http] loaded %1 system CA bundle certs").arg(load.certificates.size()));
    return load;
}
#endif

TrustLoad loadExtraTrust(const QString& pemFile, const QDateTime& nowUtc)
{
    TrustLoad load;
    if (pemFile.isEmpty())
        return load;
    QFile file(pemFile);
    if (!file.open(QIODevice::ReadOnly)) {
        load.diagnostics.append(QStringLiteral("[secure_http] extra trust file not readable: %1").arg(pemFile));
        return load;
    }
    QSet<QByteArray> seen;
    load.certificates = acceptStoreCertificates(certificatesInPem(file.readAll()), nowUtc, seen);
    load.diagnostics.append(
        QStringLiteral("[secure_http] loaded %1 extra-trust certs from %2").arg(load.certificates.size()).arg(pemFile));
    return load;
}

QSslConfiguration buildSecurityContext(const QString& extraCaFile)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const TrustLoad platform = loadPlatformTrust(now);
    const TrustLoad extra = loadExtraTrust(extraCaFile, now);
    for (const QString& line : platform.diagnostics + extra.diagnostics)
        qDebug().noquote() << line;

    return securityContextOf(platform.certificates + extra.certificates);
}

QSslConfiguration securityContextOf(const QList<QSslCertificate>& roots)
{
    QSslConfiguration context = QSslConfiguration::defaultConfiguration();
    context.setCaCertificates(roots);
    context.setPeerVerifyMode(QSslSocket::VerifyPeer);
    context.setProtocol(QSsl::SecureProtocols);
    context.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    return context;
}

} // namespace tav
