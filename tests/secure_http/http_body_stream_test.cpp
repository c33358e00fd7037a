// The streamed GET of the HTTPS client: the status and headers before the
// body, the body in reads, and the refusals, pins and redirects of send.
#include "emulator/services_fixture.h"
#include "platform/secure_http/secure_http_client.h"
#include "platform/secure_http/trust_store.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QUuid>


using namespace tav;
using tav::test::await;

namespace {

// The fresh UUID keeps forced answers and request counts, which are looked up by method and path,
// from mixing between tests or runs.
QString uniquePath(const char* what)
{
    return QStringLiteral("/assets/api/v1/%1-%2").arg(QLatin1String(what), QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// Reads a stream to its end.
QByteArray readAll(HttpBodyStream& stream)
{
    QByteArray body;
    // An empty read marks the end of the body, so the loop condition both fetches the next piece
    // and decides whether to go on.
    for (QByteArray bytes; !(bytes = await(stream.read())).isEmpty();)
        body += bytes;
    return body;
}

class HttpBodyStreamTest : public test::LocalServicesTest {
protected:
    // Each client trusts what the fixture's security context trusts; with the default empty Pinset
    // no host is pinned, so a test that wants pinning passes its own.
    SecureHttpClient client(Pinset pins = {}) const { return SecureHttpClient(env.securityContext(), std::move(pins)); }
};

} // namespace

TEST_F(HttpBodyStreamTest, GivesTheStatusAndHeadersThenTheBody)
{
    auto c = client();
    const QString path = uniquePath("stream");
    // The answer has to be set before the request is made. A 201 shows that the server's own
    // status comes through and that success is not limited to 200.
    control->forceNext(QStringLiteral("GET"), path, 201, QStringLiteral("{\"ok\":true}"), QStringLiteral("application/json"),
                       {{QStringLiteral("X-Extra"), QStringLiteral("yes")}});
    const auto stream = await(c.getStream(QUrl(env.origin() + path), {{"Authorization", "Bearer secret-token"}}));
    // Status and headers are checked before the first read, so they must be there without the body
    // having been consumed.
    EXPECT_EQ(stream->status(), 201);
    EXPECT_TRUE(stream->isSuccess());
    // Asked for in lower case although sent as X-Extra: header names match regardless of case.
    EXPECT_EQ(stream->header("x-extra"), QByteArrayLiteral("yes"));
    EXPECT_EQ(readAll(*stream), QByteArrayLiteral("{\"ok\":true}"));
    EXPECT_EQ(await(stream->read()), QByteArray()); // the end stays the end
    EXPECT_EQ(control->count(QStringLiteral("GET"), path), 1);

    // An HTTP error status still yields a stream with that status, not an exception.
    const auto missing = await(c.getStream(QUrl(env.origin() + uniquePath("missing"))));
    EXPECT_EQ(missing->status(), 404);
}

TEST_F(HttpBodyStreamTest, RefusesWhatSendRefuses)
{
    // Accepts TCP connections but never answers; it serves only to show whether the client tried
    // to connect.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    auto c = client();
    EXPECT_THROW(await(c.getStream(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(listener.serverPort())))),
                 InsecureBackendUrlException);
    // Waits up to 100 ms for a connection. None may come, since the plain http URL has to be
    // refused before a socket is opened.
    EXPECT_FALSE(listener.waitForNewConnection(100));

    const QString pinnedPath = uniquePath("stream-pinned");
    // The server's certificate is the one the unpinned client accepts, but this pin for its host
    // does not match its key, so the pin alone causes the refusal.
    auto pinned = client(Pinset({{QStringLiteral("127.0.0.1"), {{QStringLiteral("47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=")}, {}}}}, {}));
    EXPECT_THROW(await(pinned.getStream(QUrl(env.origin() + pinnedPath), {{"Authorization", "Bearer secret-token"}})),
                 CertificatePinMismatchException);
    // The request carries a bearer token, so the mismatch must be found before anything is sent;
    // checking only the exception would miss a request that had already gone out.
    EXPECT_EQ(control->count(QStringLiteral("GET"), pinnedPath), 0);

    // A redirect within the origin is followed; one that leaves it is refused
    // before any byte reaches the other place.
    const QString path = uniquePath("stream-redirect");
    const QString target = uniquePath("stream-target");
    control->forceNext(QStringLiteral("GET"), path, 307, QString(), QStringLiteral("text/plain"),
                       {{QStringLiteral("Location"), env.origin() + target}});
    control->forceNext(QStringLiteral("GET"), target, 200, QStringLiteral("followed"), QStringLiteral("text/plain"));
    // The caller sees only the final answer, 200 with the target's body, and not the 307 in
    // between.
    const auto followed = await(c.getStream(QUrl(env.origin() + path)));
    EXPECT_EQ(followed->status(), 200);
    EXPECT_EQ(readAll(*followed), QByteArrayLiteral("followed"));

    // Same scheme and same host, but the listener's port: a different port alone makes another
    // origin.
    control->forceNext(QStringLiteral("GET"), path, 302, QString(), QStringLiteral("text/plain"),
                       {{QStringLiteral("Location"), QStringLiteral("https://127.0.0.1:%1/elsewhere").arg(listener.serverPort())}});
    EXPECT_THROW(await(c.getStream(QUrl(env.origin() + path))), RedirectRefusedException);
    EXPECT_FALSE(listener.waitForNewConnection(100));
}
