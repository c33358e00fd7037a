// libFuzzer target: texts that come from outside the application: the header
// of an encrypted export (a file the user opens), the extra-trust PEM file
// (named by the environment) and a location the router is asked to show (a
// link). Each reader either refuses its input or gives a value that reads
// back the same once written again.
#include "app/router/route_location.h"
#include "platform/secure_http/trust_store.h"
#include "qt_fuzz_support.h"
#include "vaultdata/export/encrypted_export_header.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSet>
#include <QSslCertificate>

namespace {

using namespace tav;

void checkExportHeader(const QByteArray& bytes)
{
    if (const std::optional<QByteArray> salt = encryptedExportSalt(bytes)) {
        FUZZ_CHECK(salt->size() == kEncryptedExportSaltBytes);
        FUZZ_CHECK(encryptedExportSalt(encryptedExportHeader(*salt)) == salt);
    }
    // Any salt the writer is given, the reader finds again.
    if (bytes.size() >= kEncryptedExportSaltBytes) {
        const QByteArray salt = bytes.left(kEncryptedExportSaltBytes);
        FUZZ_CHECK(encryptedExportSalt(encryptedExportHeader(salt)) == salt);
    }
}

void checkPem(const QByteArray& bytes)
{
    static constexpr char kBegin[] = "-----BEGIN CERTIFICATE-----";
    const QList<QByteArray> ders = certificatesInPem(bytes);
    FUZZ_CHECK(ders.size() <= bytes.count(kBegin));
    // Written back as a PEM file, the same certificates are found in it.
    QByteArray pem;
    for (const QByteArray& der : ders)
        pem += kBegin + ("\n" + der.toBase64() + "\n-----END CERTIFICATE-----\n");
    FUZZ_CHECK(certificatesInPem(pem) == ders);

    // Each certificate is taken once at most, and only when it reads as one.
    QSet<QByteArray> seen;
    const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    const QList<QSslCertificate> accepted = acceptStoreCertificates(ders, now, seen);
    QSet<QByteArray> distinct;
    for (const QByteArray& der : ders)
        if (!der.isEmpty())
            distinct.insert(QCryptographicHash::hash(der, QCryptographicHash::Sha256));
    FUZZ_CHECK(accepted.size() <= distinct.size());
    FUZZ_CHECK(seen == distinct);
    for (const QSslCertificate& certificate : accepted)
        FUZZ_CHECK(!certificate.isNull());
}

void checkLocation(const QString& text)
{
    const Location location = Location::parse(text);
    for (const QString& segment : location.segments)
        FUZZ_CHECK(!segment.isEmpty() && !segment.contains(u'/') && !segment.contains(u'?') && !segment.contains(u'#'));
    FUZZ_CHECK(!location.query.contains(u'#'));
    const Location again = Location::parse(location.toString());
    FUZZ_CHECK(again.segments == location.segments);
    FUZZ_CHECK(again.query == location.query);
    FUZZ_CHECK(again.fragment == location.fragment);
    const QHash<QString, QString> parameters = location.queryParameters();
    FUZZ_CHECK(parameters.size() <= location.query.count(u'&') + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = tav::fuzz::bytesOf(data, size);
    checkExportHeader(bytes);
    checkPem(bytes);
    checkLocation(QString::fromUtf8(bytes));
    return 0;
}
