/*
 * Turns CA certificates into the Qt TLS configurations the HTTP client connects with. When an
 * extra PEM file is named, its text is split into DER blocks, the blocks are filtered by digest
 * and date, and the survivors become the whole CA list; otherwise the platform's roots are used.
 * Both routes end in the same client settings. The loading steps hand back diagnostic lines, which
 * buildSecurityContext prints once the context is built.
 */
#include "platform/secure_http/trust_store.h"

#include "platform/secure_http/der.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtDebug>

namespace tav {

// The caller owns seenDigests, so passing the same set again also catches duplicates across calls.
// Given A, A and an expired B, the result is A alone, while the digests of both A and B are
// recorded.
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
            // Both bounds are inclusive: a certificate is still accepted at exactly notBefore or
            // notAfter.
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
        // sizeof counts the terminating NUL, hence the minus one: the begin marker has 27
        // characters, so a block found at offset 0 has its body at 27.
        const qsizetype body = begin + qsizetype(sizeof kBegin) - 1;
        const qsizetype end = pem.indexOf(kEnd, body);
        // With no end marker left in the text, no later block can be complete either, so the scan
        // stops.
        if (end < 0)
            break;
        // Line breaks and other characters outside the alphabet are skipped.
        ders.append(QByteArray::fromBase64(pem.mid(body, end - body)));
        from = end + qsizetype(sizeof kEnd) - 1;
    }
    return ders;
}

TrustLoad loadExtraTrust(const QString& pemFile, const QDateTime& nowUtc)
{
    TrustLoad load;
    if (pemFile.isEmpty())
        return load;
    QFile file(pemFile);
    // An unreadable file gives one diagnostic and no certificates; buildSecurityContext then makes
    // a context without any roots and does not turn to the platform's.
    if (!file.open(QIODevice::ReadOnly)) {
        load.diagnostics.append(QStringLiteral("[secure_http] extra trust file not readable: %1").arg(pemFile));
        return load;
    }
    QSet<QByteArray> seen;
    load.certificates = acceptStoreCertificates(certificatesInPem(file.readAll()), nowUtc, seen);
    // The path is filled in last, so a "%1" inside it is not taken for the count's place.
    load.diagnostics.append(
        QStringLiteral("[secure_http] loaded %1 extra-trust certs from %2").arg(load.certificates.size()).arg(pemFile));
    return load;
}

namespace {

QSslConfiguration withClientSettings(QSslConfiguration context)
{
    // These calls override whatever the process-wide default configuration holds, so each context
    // built here gets the same values.
    context.setPeerVerifyMode(QSslSocket::VerifyPeer);
    context.setProtocol(QSsl::SecureProtocols);
    context.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    return context;
}

} // namespace

QSslConfiguration platformSecurityContext(const QDateTime& nowUtc, QStringList& diagnostics)
{
#ifdef Q_OS_WIN
    TrustLoad platform = loadPlatformTrust(nowUtc);
    diagnostics.append(platform.diagnostics);
    return securityContextOf(platform.certificates);
#else
    Q_UNUSED(nowUtc);
    // Setting any CA list on a configuration turns the on-demand lookup off,
    // so this one keeps the default's list, which is empty while the lookup
    // is on.
    const QSslConfiguration context = QSslConfiguration::defaultConfiguration();
    const qsizetype preloaded = context.caCertificates().size();
    diagnostics.append(preloaded == 0 ? QStringLiteral("[secure_http] system CA certs looked up on demand")
                                      : QStringLiteral("[secure_http] loaded %1 system CA bundle certs").arg(preloaded));
    return withClientSettings(context);
#endif
}

QSslConfiguration buildSecurityContext(const QString& extraCaFile)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList diagnostics;
    QSslConfiguration context;
    if (extraCaFile.isEmpty()) {
        context = platformSecurityContext(now, diagnostics);
    } else {
        const TrustLoad extra = loadExtraTrust(extraCaFile, now);
        diagnostics = extra.diagnostics;
        context = securityContextOf(extra.certificates);
    }
    for (const QString& line : diagnostics)
        qDebug().noquote() << line;
    return context;
}

QSslConfiguration securityContextOf(const QList<QSslCertificate>& roots)
{
    QSslConfiguration context = QSslConfiguration::defaultConfiguration();
    // This replaces the default's list instead of adding to it, so empty roots leave nothing to
    // verify a chain against.
    context.setCaCertificates(roots);
    return withClientSettings(context);
}

} // namespace tav
