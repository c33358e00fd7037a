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
    EXPECT_EQ(context.caCertificates().size(), QSslConfiguration::systemCaCertificates().size());
}
