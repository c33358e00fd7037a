#include "platform/secure_http/trust_store.h"
#include "test_certs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tav;

TEST(TrustStore, TakesEachCertificateOnceAndOnlyWhileItIsValid)
{
    const QByteArray valid = test::selfSigned("valid");
    const QByteArray expired = test::selfSigned("expired", -10 * 86400, -86400);
    const QByteArray notYetValid = test::selfSigned("future", 86400, 10 * 86400);
    QSet<QByteArray> seen;
    const auto accepted = acceptStoreCertificates({valid, expired, valid, QByteArray(), notYetValid, QByteArray("junk")},
                                                  QDateTime::currentDateTimeUtc(), seen);
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted.first().toDer(), valid);

    // A certificate already taken from one store is not taken again from the next.
    EXPECT_TRUE(acceptStoreCertificates({valid}, QDateTime::currentDateTimeUtc(), seen).isEmpty());
}

TEST(TrustStore, ReadsTheExtraTrustFileAndSurvivesAMissingOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extra.pem"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QSslCertificate(test::selfSigned("one"), QSsl::Der).toPem());
    file.write(QSslCertificate(test::selfSigned("two"), QSsl::Der).toPem());
    file.write(QSslCertificate(test::selfSigned("old", -10 * 86400, -86400), QSsl::Der).toPem());
    file.close();

    const TrustLoad load = loadExtraTrust(path, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(load.certificates.size(), 2);
    EXPECT_EQ(load.diagnostics, QStringList{QStringLiteral("[secure_http] loaded 2 extra-trust certs from ") + path});

    const TrustLoad missing = loadExtraTrust(dir.filePath(QStringLiteral("absent.pem")), QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(missing.certificates.isEmpty());
    EXPECT_EQ(missing.diagnostics.size(), 1);
    EXPECT_TRUE(loadExtraTrust(QString(), QDateTime::currentDateTimeUtc()).diagnostics.isEmpty());
}

TEST(TrustStore, TheSecurityContextVerifiesPeersAndOffersOnlyHttp11)
{
    const QSslConfiguration context = buildSecurityContext(QString());
    EXPECT_EQ(context.peerVerifyMode(), QSslSocket::VerifyPeer);
    EXPECT_EQ(context.allowedNextProtocols(), QList<QByteArray>{QByteArrayLiteral("http/1.1")});
}

TEST(TrustStore, ThePlatformRootsAreTheSystemsValidOnesEachOnce)
{
    // What Qt itself reads from the same folders, where a root reached through
    // a folder and a bundle comes twice.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QSet<QByteArray> expected;
    for (const QSslCertificate& c : QSslConfiguration::systemCaCertificates())
        if (c.effectiveDate() <= now && now <= c.expiryDate())
            expected.insert(c.toDer());
    ASSERT_FALSE(expected.isEmpty()) << "no system CA certificates on this machine";

    const TrustLoad load = loadPlatformTrust(now);
    QSet<QByteArray> loaded;
    for (const QSslCertificate& c : load.certificates)
        loaded.insert(c.toDer());
    EXPECT_EQ(loaded.size(), load.certificates.size()) << "a root was taken twice";
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(load.diagnostics,
              QStringList{QStringLiteral("[secure_http] loaded %1 system CA bundle certs").arg(load.certificates.size())});
}

TEST(TrustStore, ReadsTheCertificateBlocksOfPemText)
{
    const QByteArray one = test::selfSigned("one");
    const QByteArray two = test::selfSigned("two");
    const QByteArray pemOne = QSslCertificate(one, QSsl::Der).toPem();
    QByteArray pemTwo = QSslCertificate(two, QSsl::Der).toPem();
    pemTwo.replace("\n", "\r\n");
    const QByteArray key = "-----BEGIN PRIVATE KEY-----\nMC4CAQAwBQYDK2VwBCIEIA==\n-----END PRIVATE KEY-----\n";

    struct Case {
        const char* what;
        QByteArray pem;
        QList<QByteArray> ders;
    };
    const Case cases[] = {
        {"two blocks, one with CRLF line ends", pemOne + pemTwo, {one, two}},
        {"text and other blocks between them", "# bundle\n" + pemOne + key + "comment\n" + pemTwo, {one, two}},
        {"a last block without its end line", pemOne + pemTwo.left(pemTwo.size() / 2), {one}},
        {"nothing", QByteArray(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(certificatesInPem(c.pem), c.ders) << c.what;
}
