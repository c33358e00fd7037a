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

TEST(TrustStore, EveryContextVerifiesPeersAndOffersOnlyHttp11)
{
    QStringList diagnostics;
    const QSslConfiguration contexts[] = {
        platformSecurityContext(QDateTime::currentDateTimeUtc(), diagnostics),
        securityContextOf({QSslCertificate(test::selfSigned("root"), QSsl::Der)}),
        buildSecurityContext(QString()),
    };
    for (const QSslConfiguration& context : contexts) {
        EXPECT_EQ(context.peerVerifyMode(), QSslSocket::VerifyPeer);
        EXPECT_EQ(context.allowedNextProtocols(), QList<QByteArray>{QByteArrayLiteral("http/1.1")});
    }
}

TEST(TrustStore, ThePlatformRootsAreLeftToTheOnDemandLookup)
{
    // The system's certificate folders are hashed here, so the TLS stack finds
    // each root when a chain needs it; a context carrying a CA list of its
    // own would turn that off and have every root decoded up front.
    QStringList diagnostics;
    const QSslConfiguration context = platformSecurityContext(QDateTime::currentDateTimeUtc(), diagnostics);
    EXPECT_TRUE(context.caCertificates().isEmpty());
    EXPECT_EQ(diagnostics, QStringList{QStringLiteral("[secure_http] system CA certs looked up on demand")});
    ASSERT_FALSE(QSslConfiguration::systemCaCertificates().isEmpty()) << "no system CA certificates on this machine";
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
