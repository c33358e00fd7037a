#include "emulator/services_fixture.h"
#include "platform/secure_http/http_client_factory.h"
#include "platform/secure_http/secure_http_client.h"
#include "platform/secure_http/trust_store.h"
#include "support/test_scope.h"
#include "tls_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QThread>
#include <QUuid>

using namespace tav;
using tav::test::await;

namespace {

// A path of the assets service that no other test asks for, so its count is ours.
QString uniquePath(const char* what)
{
    return QStringLiteral("/assets/api/v1/%1-%2").arg(QLatin1String(what), QUuid::createUuid().toString(QUuid::WithoutBraces));
}

class SecureHttpClientTest : public test::LocalServicesTest {
protected:
    SecureHttpClient client(Pinset pins = {}) const { return SecureHttpClient(env.securityContext(), std::move(pins)); }

    // The pin of the services' own leaf certificate.
    QString servicesPin() const
    {
        QFile file(QFileInfo(env.caFile).dir().filePath(QStringLiteral("server.pem")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const auto chain = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        EXPECT_FALSE(chain.isEmpty());
        return chain.isEmpty() ? QString() : Pinset::leafSpkiSha256(chain.first()).value_or(QString());
    }

};

} // namespace

TEST_F(SecureHttpClientTest, RefusesPlainHttpBeforeAnyConnection)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    auto c = client();
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/api/v1/version/min-supported").arg(listener.serverPort()));
    try {
        await(c.get(url));
        FAIL() << "no exception";
    } catch (const InsecureBackendUrlException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("InsecureBackendUrlException: refusing non-HTTPS backend URL (http://127.0.0.1). "
                                           "HTTPS is enforced in the application code (T-304)."));
        EXPECT_EQ(e.scheme(), QStringLiteral("http"));
    }
    EXPECT_FALSE(listener.waitForNewConnection(200));
    EXPECT_THROW(SecureHttpClient::requireHttps(QUrl(QStringLiteral("ftp://example.test/"))), InsecureBackendUrlException);
    EXPECT_THROW(SecureHttpClient::requireHttps(QUrl(QStringLiteral("example.test/api"))), InsecureBackendUrlException);
}

TEST_F(SecureHttpClientTest, AcceptsHttpsInAnyCaseAndSpeaksOnlyHttp11)
{
    auto c = client();
    const QString path = uniquePath("probe");
    const HttpResponse response = await(c.get(QUrl(QStringLiteral("HTTPS://127.0.0.1:%1%2").arg(env.port).arg(path))));
    EXPECT_EQ(response.status, 404);
    EXPECT_FALSE(response.http2);
    EXPECT_EQ(response.negotiatedProtocol, QByteArrayLiteral("http/1.1"));
    const QJsonObject tls = control->tls();
    EXPECT_EQ(tls.value(QStringLiteral("offered_alpn")).toArray(), QJsonArray{QStringLiteral("http/1.1")});
    EXPECT_EQ(control->count(QStringLiteral("GET"), path), 1);
}

TEST_F(SecureHttpClientTest, AWrongLeafKeyAbortsBeforeTheRequestIsWritten)
{
    const QString path = uniquePath("pinned");
    auto pinned = client(Pinset({{QStringLiteral("127.0.0.1"), {{QStringLiteral("47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=")},
                                                                {QStringLiteral("NEEDS-OPS:127.0.0.1:backup")}}}},
                                {}));
    HttpRequest request{"POST", QUrl(env.origin() + path), {{"Authorization", "Bearer secret-token"}}, "{}"};
    try {
        await(pinned.send(request));
        FAIL() << "no exception";
    } catch (const CertificatePinMismatchException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("CertificatePinMismatchException: server identity mismatch for \"127.0.0.1\" "
                                           "(leaf SPKI not in the pinned set; see T-290 rotation runbook)"));
    }
    EXPECT_EQ(control->count(QStringLiteral("POST"), path), 0);

    // The services' real key as the backup pin lets the same request through.
    auto rotated = client(Pinset({{QStringLiteral("127.0.0.1"), {{QStringLiteral("NEEDS-OPS:127.0.0.1:current")}, {servicesPin()}}}}, {}));
    EXPECT_EQ(await(rotated.send(request)).status, 404);
    EXPECT_EQ(control->count(QStringLiteral("POST"), path), 1);
}

TEST_F(SecureHttpClientTest, ARedirectToPlainHttpIsRefusedWithoutConnecting)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const QString path = uniquePath("redirect");
    control->forceNext(QStringLiteral("GET"), path, 302, QString(), QStringLiteral("text/plain"),
                       {{QStringLiteral("Location"), QStringLiteral("http://127.0.0.1:%1/elsewhere").arg(listener.serverPort())}});
    auto c = client();
    EXPECT_THROW(await(c.get(QUrl(env.origin() + path))), InsecureBackendUrlException);
    EXPECT_FALSE(listener.waitForNewConnection(200));

    // A redirect that stays on HTTPS is followed.
    const QString target = uniquePath("target");
    control->forceNext(QStringLiteral("GET"), path, 307, QString(), QStringLiteral("text/plain"),
                       {{QStringLiteral("Location"), env.origin() + target}});
    control->forceNext(QStringLiteral("GET"), target, 200, QStringLiteral("{\"ok\":true}"));
    const HttpResponse followed = await(c.get(QUrl(env.origin() + path)));
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, QByteArrayLiteral("{\"ok\":true}"));
}

TEST_F(SecureHttpClientTest, AServerOutsideTheTrustedRootsFailsTheRequest)
{
    // Only the system roots: the local services' CA is not among them, and
    // nothing in the client can switch the check off.
    SecureHttpClient untrusting(buildSecurityContext(QString()), Pinset());
    const QString path = uniquePath("untrusted");
    EXPECT_THROW(await(untrusting.get(QUrl(env.origin() + path))), HttpConnectionException);
    EXPECT_EQ(control->count(QStringLiteral("GET"), path), 0);
}

TEST_F(SecureHttpClientTest, AnUnreachableServiceFailsWithTheNetworkError)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const quint16 closedPort = listener.serverPort();
    listener.close();
    auto c = client();
    EXPECT_THROW(await(c.get(QUrl(QStringLiteral("https://127.0.0.1:%1/api/v1/x").arg(closedPort)))), HttpConnectionException);
}

TEST_F(SecureHttpClientTest, ARedirectLeavingTheOriginIsRefusedBeforeAnyByteReachesIt)
{
    QTcpServer otherPort;
    ASSERT_TRUE(otherPort.listen(QHostAddress::LocalHost));
    const QString target = uniquePath("elsewhere");
    struct Case {
        const char* what;
        QString location;
    };
    const Case cases[] = {
        {"another port", QStringLiteral("https://127.0.0.1:%1%2").arg(otherPort.serverPort()).arg(target)},
        {"another host name", QStringLiteral("https://localhost:%1%2").arg(env.port).arg(target)},
    };
    auto c = client();
    for (const Case& k : cases) {
        const QString path = uniquePath("redirect");
        control->forceNext(QStringLiteral("GET"), path, 302, QString(), QStringLiteral("text/plain"),
                           {{QStringLiteral("Location"), k.location}});
        try {
            await(c.get(QUrl(env.origin() + path), {{"Authorization", "Bearer secret-token"}}));
            ADD_FAILURE() << k.what << ": no exception";
        } catch (const RedirectRefusedException& e) {
            EXPECT_EQ(e.location(), QUrl(k.location)) << k.what;
            EXPECT_TRUE(e.text().contains(QUrl(k.location).host())) << k.what;
        }
    }
    EXPECT_FALSE(otherPort.waitForNewConnection(200));
    EXPECT_EQ(control->count(QStringLiteral("GET"), target), 0);
}

TEST(SecureHttpClient, ARequestSentFromAWorkerGoesOnWhileTheCallersThreadIsBusy)
{
    const test::Issued ca = test::issue(test::ca("CA"));
    test::TlsServerThread server(test::issue(test::leaf({}, {"127.0.0.1"}), &ca));
    SecureHttpClient client(securityContextOf({ca.qt()}), Pinset());
    client.setSendsFromWorker(true);
    auto answer = client.get(QUrl(QStringLiteral("https://127.0.0.1:%1/probe").arg(server.server().serverPort())));

    // This thread runs no event loop here. From this thread, the request would
    // wait for it at the end of the handshake and never arrive.
    const QDeadlineTimer limit(20'000);
    while (server.server().requests.load() == 0 && !limit.hasExpired())
        QThread::msleep(2);
    EXPECT_EQ(server.server().requests.load(), 1);
    EXPECT_EQ(await(std::move(answer)).status, 200);
}

TEST_F(SecureHttpClientTest, FromAWorkerTheAnswersAndFailuresAreTheSame)
{
    const Pinset wrongPin({{QStringLiteral("127.0.0.1"),
                            {{QStringLiteral("47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=")}, {}}}},
                          {});
    const QString pinnedPath = uniquePath("worker-pinned");

    auto plain = client();
    plain.setSendsFromWorker(true);
    const QString path = uniquePath("worker");
    control->forceNext(QStringLiteral("GET"), path, 201, QStringLiteral("{\"ok\":true}"));
    const HttpResponse response = await(plain.get(QUrl(env.origin() + path)));
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, QByteArrayLiteral("{\"ok\":true}"));
    EXPECT_EQ(response.negotiatedProtocol, QByteArrayLiteral("http/1.1"));

    EXPECT_THROW(await(plain.get(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(env.port)))),
                 InsecureBackendUrlException);
    SecureHttpClient untrusting(buildSecurityContext(QString()), Pinset());
    untrusting.setSendsFromWorker(true);
    EXPECT_THROW(await(untrusting.get(QUrl(env.origin() + pinnedPath))), HttpConnectionException);
    auto pinned = client(wrongPin);
    pinned.setSendsFromWorker(true);
    EXPECT_THROW(await(pinned.get(QUrl(env.origin() + pinnedPath))), CertificatePinMismatchException);
    EXPECT_EQ(control->count(QStringLiteral("GET"), pinnedPath), 0);
}

TEST(HttpClientFactory, TrustsTheExtraCaForLoopbackHostsOnly)
{
    const auto env = test::LocalServicesEnv::load();
    ASSERT_TRUE(env);
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(env->caFile);
    ASSERT_EQ(extra.size(), 1);
    HttpClientFactory factory(HttpTrustSettings{env->caFile, Pinset()});
    EXPECT_FALSE(factory.context().caCertificates().contains(extra.first()));
    ASSERT_TRUE(factory.loopbackContext());
    EXPECT_EQ(factory.loopbackContext()->caCertificates(), extra);
    // A file that gives no CA leaves loopback hosts with the general context.
    for (const QString& path : {env->caFile + QStringLiteral(".absent"), QString()})
        EXPECT_FALSE(HttpClientFactory(HttpTrustSettings{path, Pinset()}).loopbackContext()) << path.toStdString();

    for (const char* host : {"127.0.0.1", "127.3.2.1", "::1", "localhost", "LOCALHOST"})
        EXPECT_TRUE(SecureHttpClient::isLoopbackHost(QString::fromLatin1(host))) << host;
    for (const char* host : {"auth.testavia.app", "10.0.0.1", "localhost.example", "127.0.0.1.example", ""})
        EXPECT_FALSE(SecureHttpClient::isLoopbackHost(QString::fromLatin1(host))) << host;

    // Through the factory's client, the local services answer on a loopback
    // address with no other trust configured.
    EXPECT_EQ(await(factory.create()->get(QUrl(env->authBaseUrl + QStringLiteral("/version/min-supported")))).status, 200);
}

TEST(HttpClientFactory, EveryWayToTheContextsGivesTheSameTrust)
{
    const auto env = test::LocalServicesEnv::load();
    ASSERT_TRUE(env);
    const auto trustOf = [](HttpClientFactory& factory) {
        QSet<QByteArray> general, loopback;
        for (const QSslCertificate& c : factory.context().caCertificates())
            general.insert(c.toDer());
        if (factory.loopbackContext())
            for (const QSslCertificate& c : factory.loopbackContext()->caCertificates())
                loopback.insert(c.toDer());
        return std::pair{general, loopback};
    };
    HttpClientFactory asked(HttpTrustSettings{env->caFile, Pinset()});
    const auto expected = trustOf(asked);
    ASSERT_EQ(expected.second.size(), 1);

    // Prepared on a worker, then asked for at once (waits for the worker).
    HttpClientFactory prepared(HttpTrustSettings{env->caFile, Pinset()});
    prepared.prepare();
    prepared.prepare();
    EXPECT_EQ(trustOf(prepared), expected);

    // Two waiters on one build, then a client that talks to the services.
    HttpClientFactory awaited(HttpTrustSettings{env->caFile, Pinset()});
    awaited.prepare();
    auto first = awaited.ready();
    auto second = awaited.ready();
    await(std::move(second));
    await(std::move(first));
    EXPECT_EQ(trustOf(awaited), expected);
    EXPECT_EQ(await(awaited.create()->get(QUrl(env->authBaseUrl + QStringLiteral("/version/min-supported")))).status, 200);

    // A factory dropped while its worker still reads leaves nothing behind.
    { HttpClientFactory(HttpTrustSettings{env->caFile, Pinset()}).prepare(); }
}

TEST(Pinset, TheShippedTableIsHonestAboutPinningNothing)
{
    EXPECT_FALSE(Pinset::forDomain(QStringLiteral("testavia.app")).pinsAnyHost());
    const Pinset real({{QStringLiteral("auth.testavia.app"), {{QStringLiteral("47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=")}, {}}}}, {});
    EXPECT_TRUE(real.pinsAnyHost());
}
