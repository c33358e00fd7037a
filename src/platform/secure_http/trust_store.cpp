#include "platform/secure_http/trust_store.h"

#include "platform/secure_http/der.h"

#include <QCryptographicHash>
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

#ifndef Q_OS_WIN
TrustLoad loadPlatformTrust(const QDateTime& nowUtc)
{
    Q_UNUSED(nowUtc);
    TrustLoad load;
    load.certificates = QSslConfiguration::systemCaCertificates();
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
    QList<QByteArray> ders;
    for (const QSslCertificate& c : QSslCertificate::fromData(file.readAll(), QSsl::Pem))
        ders.append(c.toDer());
    QSet<QByteArray> seen;
    load.certificates = acceptStoreCertificates(ders, nowUtc, seen);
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
