// The local services: the assets service driven through the HTTPS client as
// the application's transports drive it, and below that the connections and
// the control interface themselves.
#include "emulator/services_fixture.h"
#include "platform/secure_http/secure_http_client.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUuid>
#include <QtTest/QTest>

using namespace tav;
using tav::test::await;

namespace {

// The parent of every asset described here, and the one the listings ask for.
const QString kRoot = QStringLiteral("00000000-0000-0000-0000-000000000000");

class AssetsServiceTest : public test::LocalServicesTest {
protected:
    void SetUp() override
    {
        // Comes first: the lines below already use the environment and the control interface that
        // the base class provides.
        LocalServicesTest::SetUp();
        client = std::make_unique<SecureHttpClient>(env.securityContext(), Pinset());
        // A new owner for every test means that its listing starts empty and its ids cannot meet
        // those of another test, even if the same services answer both.
        owner = QUuid::createUuid().toString(QUuid::Id128);
        token = control->token(owner);
    }

    // The bearer has three states. Left out, it is the test's own token; given, it is sent
    // instead; given but empty, no Authorization header goes out at all, which is how a test asks
    // without a token.
    HttpResponse call(const QByteArray& method, const QString& path, const QByteArray& body = {}, std::optional<QString> bearer = {})
    {
        HttpRequest request{method, QUrl(env.assetsBaseUrl + path), {}, body};
        const QString t = bearer.value_or(token);
        if (!t.isEmpty())
            request.headers.append({QByteArrayLiteral("Authorization"), ("Bearer " + t).toUtf8()});
        // The header says JSON for uploaded bytes too; the uploads in these tests are accepted
        // with it.
        if (!body.isEmpty())
            request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
        return await(client->send(request));
    }

    // The size is a fixed 5, while the tests also upload 4, 6 or far more bytes and expect
    // completion to succeed. A check of the declared size in the service would break them.
    QByteArray descriptor(const QString& id, const QString& forOwner) const
    {
        return QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                         {QStringLiteral("key"), QStringLiteral("0x0102")},
                                         {QStringLiteral("key_pub"), QStringLiteral("0xab")},
                                         {QStringLiteral("owner"), forOwner},
                                         {QStringLiteral("type"), QStringLiteral("FILE")},
                                         {QStringLiteral("parent"), kRoot},
                                         {QStringLiteral("size"), 5}})
            .toJson(QJsonDocument::Compact);
    }

    // Starts, fills and completes an upload; gives the completion's answer.
    HttpResponse upload(const QString& id, const QByteArray& content, const QString& forOwner, const QString& bearer)
    {
        const HttpResponse started = call("POST", QStringLiteral("/assets"), descriptor(id, forOwner), bearer);
        // A refused start is handed back as it is, so the caller sees that status instead of the
        // one from completing an upload that does not exist.
        if (started.status != 200)
            return started;
        const qint64 upload = QJsonDocument::fromJson(started.body).object().value(QStringLiteral("UpId")).toInteger();
        call("PUT", QStringLiteral("/assets/uploads/%1").arg(upload), content, bearer);
        // A POST without a body on the upload's path completes it; the bytes went there before by
        // PUT.
        return call("POST", QStringLiteral("/assets/uploads/%1").arg(upload), {}, bearer);
    }

    std::unique_ptr<SecureHttpClient> client;
    QString owner;
    QString token;
};

// The position of a character is its six-bit value, so the table serves both to read a character
// of a token and to write an altered one.
constexpr char kBase64UrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

} // namespace

TEST_F(AssetsServiceTest, UploadsInPartsListsDownloadsAndDeletes)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const HttpResponse started = call("POST", QStringLiteral("/assets"), descriptor(id, owner));
    ASSERT_EQ(started.status, 200) << started.body.toStdString();
    const qint64 upload = QJsonDocument::fromJson(started.body).object().value(QStringLiteral("UpId")).toInteger();
    // A missing "UpId" reads as 0, so this also catches an answer of another shape.
    ASSERT_GT(upload, 0);

    // The length is given because the bytes hold a zero: taken as a plain C string, they would end
    // after "ab".
    const QByteArray first("ab\0c", 4);
    EXPECT_EQ(call("PUT", QStringLiteral("/assets/uploads/%1").arg(upload), first).status, 200);
    // A second PUT to the same upload appends to the first, so parts must be sent in order.
    EXPECT_EQ(call("PUT", QStringLiteral("/assets/uploads/%1").arg(upload), "d").status, 200);
    const HttpResponse completed = call("POST", QStringLiteral("/assets/uploads/%1").arg(upload));
    ASSERT_EQ(completed.status, 200);
    // The answer is the id as a JSON string, quotes included, not the bare text.
    EXPECT_EQ(completed.body, '"' + id.toUtf8() + '"');

    const HttpResponse listed = call("GET", QStringLiteral("/assets?parent=") + kRoot);
    const QJsonArray assets = QJsonDocument::fromJson(listed.body).array();
    ASSERT_EQ(assets.size(), 1);
    EXPECT_EQ(assets.first().toObject().value(QStringLiteral("id")).toString(), id);

    // Five bytes: the four of the first part, zero byte included, followed by the "d" of the
    // second.
    EXPECT_EQ(call("GET", QStringLiteral("/assets/") + id).body, QByteArray("ab\0cd", 5));
    EXPECT_EQ(call("DELETE", QStringLiteral("/assets/") + id).status, 204);
    EXPECT_EQ(call("GET", QStringLiteral("/assets/") + id).status, 404);

    const HttpResponse settings = call("GET", QStringLiteral("/settings"));
    EXPECT_GT(QJsonDocument::fromJson(settings.body).object().value(QStringLiteral("chunk_size")).toInteger(), 0);
}

TEST_F(AssetsServiceTest, EveryRequestNeedsAValidBearerTokenAndSeesOnlyItsOwnAssets)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_EQ(call("GET", QStringLiteral("/settings"), {}, QString()).status, 401);
    // One character more makes the signature another text while the payload still names a real
    // owner, so the refusal must come from checking the signature.
    EXPECT_EQ(call("GET", QStringLiteral("/settings"), {}, token + QStringLiteral("x")).status, 401);
    // A lifetime of -1 makes a token that is properly signed but already over.
    EXPECT_EQ(call("GET", QStringLiteral("/settings"), {}, control->token(owner, -1)).status, 401) << "expired";
    // The owner in the descriptor must be the one the token names. The token is valid here, so the
    // answer is 400 and not 401.
    EXPECT_EQ(call("POST", QStringLiteral("/assets"), descriptor(id, QStringLiteral("someone-else"))).status, 400);

    const qint64 upload = QJsonDocument::fromJson(call("POST", QStringLiteral("/assets"), descriptor(id, owner)).body)
                              .object().value(QStringLiteral("UpId")).toInteger();
    call("PUT", QStringLiteral("/assets/uploads/%1").arg(upload), "x");
    ASSERT_EQ(call("POST", QStringLiteral("/assets/uploads/%1").arg(upload)).status, 200);

    // This token is valid as well. The 404 below therefore means that the asset is not visible to
    // its bearer, not that the bearer was turned away.
    const QString stranger = control->token(QStringLiteral("stranger"));
    EXPECT_EQ(call("GET", QStringLiteral("/assets/") + id, {}, stranger).status, 404);
    EXPECT_EQ(call("DELETE", QStringLiteral("/assets/") + id, {}, stranger).status, 404);
    EXPECT_EQ(QJsonDocument::fromJson(call("GET", QStringLiteral("/assets?parent=") + kRoot, {}, stranger).body).array().size(), 0);
    // The id is taken for this owner. Another owner can still use it, as a later test shows.
    EXPECT_EQ(call("POST", QStringLiteral("/assets"), descriptor(id, owner)).status, 409) << "the id is taken";
    EXPECT_EQ(call("GET", QStringLiteral("/assets?parent=not-a-uuid")).status, 400);
}

TEST_F(AssetsServiceTest, AForcedAnswerReplacesOnlyTheNextOne)
{
    // The control interface wants the full path on the server, while call() takes the path below
    // the assets base address.
    control->forceNext(QStringLiteral("GET"), QStringLiteral("/assets/api/v1/settings"), 507, QStringLiteral("InsufficientStorage"),
                       QStringLiteral("text/plain"));
    const HttpResponse forced = call("GET", QStringLiteral("/settings"));
    EXPECT_EQ(forced.status, 507);
    EXPECT_EQ(forced.body, QByteArrayLiteral("InsufficientStorage"));
    EXPECT_EQ(call("GET", QStringLiteral("/settings")).status, 200);
}

TEST_F(AssetsServiceTest, ForcedAnswersByPrefixAndAfterSomeRequestsAnswerInTurn)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // One real upload is left open for the whole test. Its path takes any number of PUTs with 200,
    // so a different status on it can come only from a forced answer.
    const HttpResponse started = call("POST", QStringLiteral("/assets"), descriptor(id, owner));
    ASSERT_EQ(started.status, 200);
    const QString part =
        QStringLiteral("/assets/uploads/%1")
            .arg(QJsonDocument::fromJson(started.body).object().value(QStringLiteral("UpId")).toInteger());
    const QString settings = QStringLiteral("/settings");
    const QString base = QStringLiteral("/assets/api/v1");
    using Forced = test::ServicesControl::Forced;
    struct Step {
        QByteArray method;
        QString path; // below the assets base address
        int status;
    };
    // In the first case the GET and the POST do not match the method and are not counted. The two
    // PUTs to the open upload use up after(2), and the next PUT gets 500 where an unknown upload
    // would otherwise give an answer of its own.
    const struct {
        const char* name;
        // The order of this list is not the order of answering. In the cases on precedence the
        // broader match is registered first, yet the exact path, or the longer prefix, still
        // answers first.
        QList<Forced> forced;
        // With a prefix after(1) and an exact answer together, the first PUT takes the exact 507
        // and is not counted. The second is then the one let through, the third gets 500 and the
        // fourth is real again.
        QList<Step> steps;
    } cases[] = {
        {"a prefix lets two matching requests pass, answers the third, then is gone",
         {Forced("PUT", base + "/assets/uploads/", 500).byPrefix().after(2)},
         {{"PUT", part, 200},
          {"GET", settings, 200},
          {"POST", QStringLiteral("/assets/uploads/999999"), 404},
          {"PUT", part, 200},
          {"PUT", QStringLiteral("/assets/uploads/999999"), 500},
          {"PUT", part, 200}}},
        {"an exact path with after",
         {Forced("GET", base + settings, 503).after(1)},
         {{"GET", settings, 200}, {"GET", settings, 503}, {"GET", settings, 200}}},
        {"an exact answer goes before a prefix one, which waits for the next request",
         {Forced("GET", base + "/", 502).byPrefix(), Forced("GET", base + settings, 503)},
         {{"GET", settings, 503}, {"GET", settings, 502}, {"GET", settings, 200}}},
        {"a longer prefix goes first",
         {Forced("GET", base + "/", 502).byPrefix(), Forced("GET", base + "/set", 504).byPrefix()},
         {{"GET", settings, 504}, {"GET", settings, 502}, {"GET", settings, 200}}},
        {"a request another answer takes is not counted as let through",
         {Forced("PUT", base + "/assets/uploads/", 500).byPrefix().after(1), Forced("PUT", base + part, 507)},
         {{"PUT", part, 507}, {"PUT", part, 200}, {"PUT", part, 500}, {"PUT", part, 200}}},
        {"an answer given three times after one request passed",
         {Forced("GET", base + settings, 503).after(1).times(3)},
         {{"GET", settings, 200}, {"GET", settings, 503}, {"GET", settings, 503}, {"GET", settings, 503},
          {"GET", settings, 200}}},
        {"an answer until the reset, with an exact one first in turn",
         {Forced("GET", base + "/", 502).byPrefix().untilReset(), Forced("GET", base + settings, 503)},
         {{"GET", settings, 503}, {"GET", settings, 502}, {"GET", settings, 502}, {"GET", settings, 502}}},
        {"a second answer of the same match replaces the first",
         {Forced("GET", base + settings, 500), Forced("GET", base + settings, 503).after(1)},
         {{"GET", settings, 200}, {"GET", settings, 503}, {"GET", settings, 200}}},
    };
    for (const auto& c : cases) {
        // An answer that holds until the reset would otherwise reach into the next case. The open
        // upload and the token must outlive the reset, since the steps go on using both.
        control->reset();
        // Sent in list order, which matters when two have the same match: the later one replaces
        // the earlier, along with its after and times.
        for (const Forced& forced : c.forced)
            control->force(forced);
        for (qsizetype i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            // Every PUT carries a body: a forced answer leaves it unread, and the
            // next request must still be understood.
            const HttpResponse answer =
                call(step.method, step.path, step.method == "PUT" ? QByteArray("x") : QByteArray());
            EXPECT_EQ(answer.status, step.status) << c.name << ", request " << i << ": " << answer.body.toStdString();
        }
    }

    // Reset clears both kinds.
    control->force(Forced("GET", base + "/", 502).byPrefix());
    control->force(Forced("GET", base + settings, 503).after(1));
    control->reset();
    // One request would not be enough: a leftover after(1) lets the first pass and shows itself on
    // the second.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(call("GET", settings).status, 200) << i;
}

TEST_F(AssetsServiceTest, AForceRequestOfTheWrongShapeIsRefusedAndForcesNothing)
{
    const QString settings = QStringLiteral("/assets/api/v1/settings");
    // One fault in each body: no path, both kinds of path, a negative, textual or fractional
    // after, a negative times and a boolean one.
    const QJsonObject bodies[] = {
        {{"method", "GET"}, {"status", 500}},
        {{"method", "GET"}, {"path", settings}, {"path_prefix", settings}, {"status", 500}},
        {{"method", "GET"}, {"path_prefix", settings}, {"status", 500}, {"after", -1}},
        {{"method", "GET"}, {"path", settings}, {"status", 500}, {"after", "1"}},
        {{"method", "GET"}, {"path", settings}, {"status", 500}, {"after", 1.5}},
        {{"method", "GET"}, {"path", settings}, {"status", 500}, {"times", -2}},
        {{"method", "GET"}, {"path", settings}, {"status", 500}, {"times", true}},
    };
    // Sent as raw JSON, because these shapes are to reach the services as written here, without
    // going through the Forced helper.
    for (const QJsonObject& body : bodies)
        EXPECT_EQ(control->send("POST", QStringLiteral("/force"), body).status, 400)
            << QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
    // Two requests, because an after of "1" or 1.5 read as 1 would let the first one pass and
    // answer the second with 500.
    EXPECT_EQ(call("GET", QStringLiteral("/settings")).status, 200);
    EXPECT_EQ(call("GET", QStringLiteral("/settings")).status, 200);
}

TEST_F(AssetsServiceTest, ATokenWhoseSignatureIsSpelledWithPaddingBitsIsRefused)
{
    // Shows first that the token works as issued, so that a 401 below can be put down to the
    // altered character.
    ASSERT_EQ(call("GET", QStringLiteral("/settings")).status, 200);
    // The last character of the signature carries bits beyond its last byte;
    // the issuer leaves them clear. Setting any of them keeps the decoded bytes
    // (and so the signature) the same while the text differs.
    const qsizetype signatureLength = token.size() - token.lastIndexOf(u'.') - 1;
    // For a 64-byte signature the text is 86 characters long: 86 * 6 = 516 bits, and 516 % 8
    // leaves 4 over.
    const int paddingBits = static_cast<int>(signatureLength * 6 % 8);
    ASSERT_GT(paddingBits, 0) << "a 64-byte signature leaves bits over in its last character";
    // A character outside the alphabet would give -1 here, whose low bits are all set, so the next
    // assertion stops the test before the table is read out of range.
    const int last = static_cast<int>(std::string_view(kBase64UrlAlphabet).find(token.back().toLatin1()));
    ASSERT_EQ(last & ((1 << paddingBits) - 1), 0) << "the issued token is canonical";
    // With 4 bits over, this tries the 15 values that are not zero.
    for (int padding = 1; padding < (1 << paddingBits); ++padding) {
        QString altered = token;
        // A plain OR is enough because the low bits are known to be clear: "Q" is 16, and 16 | 1
        // is 17, which is "R".
        altered.back() = QLatin1Char(kBase64UrlAlphabet[last | padding]);
        EXPECT_EQ(call("GET", QStringLiteral("/settings"), {}, altered).status, 401) << "padding bits " << padding;
    }
}

TEST_F(AssetsServiceTest, AnotherOwnersAssetIdAnswersExactlyAsAnUnknownId)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // An id that was never uploaded, as the measure for what an unknown asset answers.
    const QString unknown = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_EQ(upload(id, "mine", owner, token).status, 200);

    const QString other = QUuid::createUuid().toString(QUuid::Id128);
    const QString otherToken = control->token(other);
    // Both methods are compared in status and in body. A different message alone would tell a
    // caller that the id exists under another owner.
    for (const QByteArray& method : {QByteArrayLiteral("GET"), QByteArrayLiteral("DELETE")}) {
        const HttpResponse taken = call(method, QStringLiteral("/assets/") + id, {}, otherToken);
        const HttpResponse free = call(method, QStringLiteral("/assets/") + unknown, {}, otherToken);
        EXPECT_EQ(taken.status, free.status) << method.constData();
        EXPECT_EQ(taken.body, free.body) << method.constData();
    }
    // The other owner may take the same id for an asset of their own.
    const HttpResponse theirs = upload(id, "theirs", other, otherToken);
    ASSERT_EQ(theirs.status, 200) << theirs.body.toStdString();
    EXPECT_EQ(call("GET", QStringLiteral("/assets/") + id, {}, otherToken).body, QByteArray("theirs"));
    EXPECT_EQ(call("GET", QStringLiteral("/assets/") + id).body, QByteArray("mine"));
    // The same id now stands for two assets, and deleting one must leave the other's content as it
    // was.
    EXPECT_EQ(call("DELETE", QStringLiteral("/assets/") + id, {}, otherToken).status, 204);
    EXPECT_EQ(call("GET", QStringLiteral("/assets/") + id).body, QByteArray("mine"));
}

TEST_F(AssetsServiceTest, ABodyOverTheLimitIsRefusedWith413AndTheServicesKeepServing)
{
    // Without the limit the sizes below would mean nothing: a limit of 0 would turn the refused
    // body into a single byte.
    ASSERT_GT(env.maxBodyBytes, 0) << "the env file names the body limit";
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const HttpResponse started = call("POST", QStringLiteral("/assets"), descriptor(id, owner));
    ASSERT_EQ(started.status, 200);
    const QString part = QStringLiteral("/assets/uploads/%1")
                             .arg(QJsonDocument::fromJson(started.body).object().value(QStringLiteral("UpId")).toInteger());

    // One byte over the limit, against the same upload that later takes a body of exactly the
    // limit. Together the two requests fix the edge on both sides.
    const HttpResponse refused = call("PUT", part, QByteArray(env.maxBodyBytes + 1, 'x'));
    EXPECT_EQ(refused.status, 413);
    // The message must give the limit in digits, so that a client can tell how much it may send.
    EXPECT_TRUE(refused.body.contains(QByteArray::number(env.maxBodyBytes))) << refused.body.toStdString();
    // The services still answer, and a body of exactly the limit is taken.
    const QByteArray atLimit(env.maxBodyBytes, 'y');
    EXPECT_EQ(call("PUT", part, atLimit).status, 200);
    ASSERT_EQ(call("POST", part).status, 200);
    // The comparison sits inside EXPECT_TRUE, so a mismatch reports one line instead of printing
    // two bodies of the full size.
    EXPECT_TRUE(call("GET", QStringLiteral("/assets/") + id).body == atLimit) << "nothing of the refused body was kept";
}

namespace {

// Tests of the connections themselves, below the HTTP client.
class ServicesConnectionTest : public test::LocalServicesTest {
protected:
    // Writes raw bytes over TLS and gives the status line of the answer.
    QByteArray exchange(const QByteArray& request)
    {
        const QByteArray answer = exchangeWhole(request, false);
        // Without a line end indexOf gives -1 and left() an empty array, which matches no expected
        // status.
        return answer.left(answer.indexOf("\r\n"));
    }
    // Writes raw bytes over TLS and gives what comes back: up to the end of
    // the status line, or (untilClosed) all until the services close.
    QByteArray exchangeWhole(const QByteArray& request, bool untilClosed)
    {
        // A new connection for every exchange, closed when this returns, so nothing left over from
        // one request can reach the next.
        QSslSocket socket;
        socket.setSslConfiguration(env.securityContext());
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), static_cast<quint16>(env.port));
        // The failure comes back as text, since a fatal assertion cannot be used in a function
        // that returns a value. It does not begin like a status line, so a comparison with one
        // fails.
        if (!socket.waitForEncrypted(10'000))
            return "no TLS session: " + socket.errorString().toUtf8();
        socket.write(request);
        QByteArray answer;
        // The wait ends when bytes arrive, when the services close, or after ten seconds of
        // silence. A connection kept open therefore costs a reader until the close those ten
        // seconds, but does not hang the test.
        while ((untilClosed || !answer.contains("\r\n")) && socket.waitForReadyRead(10'000))
            answer += socket.readAll();
        return answer + socket.readAll();
    }
};

} // namespace

TEST_F(ServicesConnectionTest, ABodyWithoutADeclaredLengthIsRefusedAtOnce)
{
    // Read to their end, such bodies would escape the body limit.
    const QByteArray cases[] = {
        "PUT /assets/api/v1/assets/uploads/1 HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
        "5\r\nhello\r\n",
        "POST /assets/api/v1/assets HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n{",
    };
    // Neither body is finished: the chunked one lacks its closing zero chunk, the other breaks off
    // after a brace. Getting an answer at all shows that the services did not wait for the rest.
    for (const QByteArray& request : cases)
        EXPECT_EQ(exchange(request).toStdString(), "HTTP/1.1 411 Length Required")
            << request.left(request.indexOf('\r')).constData();
}

TEST_F(ServicesConnectionTest, ARequestIsAnsweredWhileFortyIdleConnectionsAreHeldOpen)
{
    // From two other loopback addresses, each within its share of connections.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        // Binding before connecting sets the address the services see. Odd and even turns give 20
        // connections to each of the two, and the request measured below comes from neither.
        idle.back()->bind(QHostAddress(i % 2 ? QStringLiteral("127.0.0.2") : QStringLiteral("127.0.0.3")));
        idle.back()->connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(env.port));
        ASSERT_TRUE(idle.back()->waitForConnected(5'000)) << i;
    }
    // Made after the crowd is connected, so its own connection has to be accepted while the forty
    // are open.
    SecureHttpClient client(env.securityContext(), Pinset());
    QElapsedTimer elapsed;
    elapsed.start();
    // This route answers without a token, so the time measured is that of one plain request.
    const HttpResponse answer = await(client.get(QUrl(env.authBaseUrl + QStringLiteral("/version/min-supported"))));
    EXPECT_EQ(answer.status, 200);
    // Idle connections that held every worker until they timed out would delay
    // the answer by several read time-outs; the bound is far above a normal answer.
    EXPECT_LT(elapsed.elapsed(), 5'000);
}

TEST_F(ServicesConnectionTest, TheControlInterfaceRefusesRequestsWithoutItsSecret)
{
    ASSERT_FALSE(env.controlSecret.isEmpty()) << "the env file holds the control secret";
    QString flipped = env.controlSecret;
    // The first character is swapped for one that surely differs, which keeps the length. A check
    // of the length alone would let this secret through.
    flipped[0] = flipped[0] == u'A' ? u'B' : u'A';
    const struct {
        const char* name;
        QString secret;
        int status;
    } cases[] = {
        {"no secret", QString(), 401},
        {"another secret of the same length", flipped, 403},
        {"the secret and more", env.controlSecret + QStringLiteral("A"), 403},
        {"a prefix of the secret", env.controlSecret.left(8), 403},
    };
    const QString settings = QStringLiteral("/assets/api/v1/settings");
    const std::pair<QByteArray, QString> routes[] = {{"POST", QStringLiteral("/token")},
                                                     {"POST", QStringLiteral("/force")},
                                                     {"POST", QStringLiteral("/min-version")},
                                                     {"GET", QStringLiteral("/counts")}};
    // One body holds the fields of all the routes, so a refusal cannot be put down to a missing
    // field, and a request let through by mistake would have a visible effect.
    const QJsonObject body{{QStringLiteral("user_id"), QStringLiteral("intruder")},
                           {QStringLiteral("method"), QStringLiteral("GET")},
                           {QStringLiteral("path"), settings},
                           {QStringLiteral("status"), 500},
                           {QStringLiteral("min_version"), QStringLiteral("9.9.9")}};
    for (const auto& c : cases) {
        const test::ServicesControl intruder(env.controlUrl, c.secret);
        for (const auto& [method, path] : routes) {
            const auto answer = intruder.send(method, path, body);
            EXPECT_EQ(answer.status, c.status) << c.name << ": " << method.constData() << ' ' << path.toStdString();
            // Looks for the end of a key or value named token, so a token sent along with a
            // refusal would be noticed.
            EXPECT_FALSE(answer.body.contains("token\"")) << c.name;
        }
    }
    // None of the refused requests took effect.
    SecureHttpClient client(env.securityContext(), Pinset());
    const QList<QPair<QByteArray, QByteArray>> bearer{{"Authorization", "Bearer " + control->token(QStringLiteral("u")).toUtf8()}};
    // Had the /force request been taken, this would be the 500 it asked for.
    EXPECT_EQ(await(client.get(QUrl(env.origin() + settings), bearer)).status, 200);
    const HttpResponse minimum = await(client.get(QUrl(env.authBaseUrl + QStringLiteral("/version/min-supported"))));
    // The refused request asked for 9.9.9, so the original value shows that it changed nothing.
    EXPECT_EQ(QJsonDocument::fromJson(minimum.body).object().value(QStringLiteral("min_version")).toString(), QStringLiteral("1.0.0"));
}

TEST_F(ServicesConnectionTest, BothPortsListenOnLoopbackOnly)
{
    QHostAddress outside;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            outside = address;
    // Without an outside address there is nothing to connect to, and the loop below would prove
    // nothing.
    if (outside.isNull())
        GTEST_SKIP() << "this machine has no address besides loopback";
    // The control port is not a field of its own in the environment, so it is taken from the
    // control address.
    for (const int port : {env.port, QUrl(env.controlUrl).port()}) {
        QTcpSocket socket;
        socket.connectToHost(outside, static_cast<quint16>(port));
        // Both a refusal and two seconds without an answer count as not listening, since a
        // firewall may drop the attempt silently.
        EXPECT_FALSE(socket.waitForConnected(2'000)) << outside.toString().toStdString() << ':' << port;
    }
}

TEST_F(ServicesConnectionTest, RequestsThatCouldBeReadTwoWaysAreRefused)
{
    // Kept in a named variable because the table below stores a bare pointer into it, which must
    // stay valid until the loop has ended.
    const QByteArray limit = QByteArray::number(env.maxBodyBytes);
    const QByteArray overLimit = QByteArray::number(env.maxBodyBytes + 1);
    const struct {
        const char* name;
        QByteArray request;
        const char* status;
        const char* bodyNames; // what the answer's message must name
    } cases[] = {
        {"two lengths", "POST /assets/api/v1/assets HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n"
                        "Content-Length: 40\r\n\r\n{}", "HTTP/1.1 400 Bad Request", "more than one Content-Length"},
        {"a GET with a body over the limit", "GET /auth/api/v1/version/min-supported HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                             "Content-Length: " + overLimit + "\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large", limit.constData()},
        {"a form body over the form limit", "POST /assets/api/v1/assets HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 9000\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large", "8192 bytes"},
    };
    // The last two requests declare a length and send no body at all, so their 413 must rest on
    // the header alone. The form limit is the smaller one: 9000 is over its 8192 bytes.
    for (const auto& c : cases) {
        // Read until the close, because the message checked below lies in the body, after the
        // status line.
        const QByteArray answer = exchangeWhole(c.request, true);
        EXPECT_TRUE(answer.startsWith(c.status)) << c.name << ": " << answer.left(answer.indexOf('\r')).constData();
        EXPECT_TRUE(answer.contains(c.bodyNames)) << c.name << ": " << answer.constData();
    }
    // A GET's small body is never read as a request of its own: the
    // connection ends after the answer.
    const QByteArray smuggled = "GET /auth/api/v1/version/min-supported HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 57\r\n\r\n"
                                "GET /auth/api/v1/version/min-supported HTTP/1.1\r\nX: y\r\n\r\n";
    // The inner request is exactly the declared 57 bytes: 49 for its first line, 6 for the header
    // and 2 for the blank line. Treated as a request of its own, it would bring a second 200.
    EXPECT_EQ(exchangeWhole(smuggled, true).count("HTTP/1.1 200"), 1);
}

TEST_F(ServicesConnectionTest, ACrowdOfTricklingClientsLeavesOtherClientsServed)
{
    // A bounded probe on loopback: 100 clients from two addresses each send a
    // request one byte at a time (a byte every 200 ms, never more than 4 s),
    // to the control port, whose workers a stall would take.
    const quint16 port = static_cast<quint16>(QUrl(env.controlUrl).port());
    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    // Fifty connections per address, more than the share of either, so some of them must be turned
    // away.
    for (int i = 0; i < 100; ++i) {
        crowd.push_back(std::make_unique<QTcpSocket>());
        crowd.back()->bind(QHostAddress(i % 2 ? QStringLiteral("127.0.0.2") : QStringLiteral("127.0.0.3")));
        crowd.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    // There is no blank line at the end, so even the whole text would not be a finished request.
    // The 20 bytes sent in this test reach just to the end of "HTTP/1.1", before the first line
    // break.
    const QByteArray request = "GET /counts HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + QByteArray(100, 'a');
    const auto trickle = [&](int byte) {
        // Connections the services have closed are skipped. Their state is brought up to date by
        // the wait below, which runs the event loop and also sends the bytes written here.
        for (auto& socket : crowd)
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(request.mid(byte, 1));
        // About time: a slow client sends a byte now and then, never finishing.
        QTest::qWait(200);
    };
    // Counts on through both loops, so the second goes on at the byte where the first stopped: 5
    // bytes in about one second, then 15 more in three.
    int sent = 0;
    for (; sent < 5; ++sent)
        trickle(sent);
    QElapsedTimer elapsed;
    elapsed.start();
    // Asked while the crowd is in the middle of its requests, on the same port and from a third
    // address.
    EXPECT_EQ(control->send("GET", QStringLiteral("/counts")).status, 200);
    // Taken before the sockets are counted, so the count adds nothing to the time.
    const qint64 answeredIn = elapsed.elapsed();
    const auto connected = std::count_if(crowd.begin(), crowd.end(), [](const auto& socket) {
        return socket->state() == QAbstractSocket::ConnectedState;
    });
    // Each address holds at most its share; the rest were closed at once.
    EXPECT_LE(connected, 2 * 32);
    EXPECT_GE(connected, 2 * 16) << "the crowd was let go before it could hold the workers";
    EXPECT_LT(answeredIn, 1'000) << "a request waited behind the trickling clients";
    for (; sent < 20; ++sent)
        trickle(sent);
}

TEST_F(AssetsServiceTest, ASignedOutTokenIsRefusedAtOnceAndOthersOfTheOwnerStayValid)
{
    // A second token for the same owner, to show that signing out ends one token and not the
    // owner's whole access.
    const QString other = control->token(owner);
    const auto signOut = [&](const QString& bearer) {
        // Built by hand because call() puts the assets base address in front of a path, and
        // signing out belongs to the auth service.
        HttpRequest request{"POST", QUrl(env.authBaseUrl + QStringLiteral("/signout")), {}, {}};
        // Unlike in call(), the header is sent even for an empty token, so the last check below
        // tries "Bearer " with nothing after it.
        request.headers.append({QByteArrayLiteral("Authorization"), ("Bearer " + bearer).toUtf8()});
        return await(client->send(request)).status;
    };
    // The token works right before the sign-out, so the 401 after it is the work of the sign-out
    // and not of the token's age.
    ASSERT_EQ(call("GET", QStringLiteral("/assets")).status, 200);
    EXPECT_EQ(signOut(token), 204);
    EXPECT_EQ(call("GET", QStringLiteral("/assets")).status, 401);
    EXPECT_EQ(call("GET", QStringLiteral("/assets"), {}, other).status, 200);
    EXPECT_EQ(signOut(token), 401) << "a revoked token revokes nothing";
    EXPECT_EQ(signOut(QStringLiteral("not.a.token")), 401);
    EXPECT_EQ(signOut({}), 401);
}

TEST_F(ServicesConnectionTest, PortraitsAnswerTheDemonstrationSlugsAndRefuseEverythingElse)
{
    struct Case {
        const char* method;
        const char* name;
        const char* status;
    };
    // A well-formed name without a portrait gives 404. A path step, a capital letter or a missing
    // extension gives 400, so the form of the name is judged apart from whether it exists. A known
    // name with the wrong method gives 405.
    const Case cases[] = {
        {"GET", "margaux-vaillancourt.png", "200"},
        {"HEAD", "faisal-al-rashidi.png", "200"},
        {"GET", "nobody.png", "404"},
        {"GET", "../x", "400"},
        {"GET", "Margaux.png", "400"},
        {"GET", "margaux-vaillancourt", "400"},
        {"POST", "margaux-vaillancourt.png", "405"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.name);
        // Written as raw bytes so that "../x" reaches the services as it stands; a URL class or an
        // HTTP client may resolve the dots first.
        const QByteArray request = QByteArray(c.method) + " /concierge/portraits/" + c.name
                                   + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        // The text after << is evaluated on failure alone, so the request is sent a second time
        // just to show its answer.
        EXPECT_TRUE(exchange(request).startsWith("HTTP/1.1 " + QByteArray(c.status))) << exchange(request).constData();
    }
    SecureHttpClient client(env.securityContext(), Pinset());
    ASSERT_FALSE(env.portraitBaseUrl.isEmpty());
    const HttpResponse png = await(client.get(QUrl(env.portraitBaseUrl + QStringLiteral("/zofia-nowicka.png"))));
    EXPECT_EQ(png.status, 200);
    EXPECT_EQ(png.header("Content-Type"), QByteArrayLiteral("image/png"));
    // The eight bytes every PNG file begins with, so the body is checked apart from the header
    // that announces it.
    EXPECT_TRUE(png.body.startsWith("\x89PNG\r\n\x1a\n"));
    // The count holds because none of the raw requests above asks for this portrait; adding it to
    // the cases would raise the number.
    EXPECT_EQ(control->count(QStringLiteral("GET"), QStringLiteral("/concierge/portraits/zofia-nowicka.png")), 1);
}

TEST_F(AssetsServiceTest, ADelayedRequestGetsItsRealAnswerLate)
{
    control->force(test::ServicesControl::Forced::delayed(QStringLiteral("GET"),
                                                          QStringLiteral("/assets/api/v1/settings"), 400));
    QElapsedTimer timer;
    // Started once the delay is in place, so the time covers the delayed request and not the
    // control call.
    timer.start();
    const HttpResponse delayed = call("GET", QStringLiteral("/settings"));
    // A lower bound alone: the answer must not come before the 400 ms are over, while a slow
    // machine may take longer.
    EXPECT_GE(timer.elapsed(), 400);
    EXPECT_EQ(delayed.status, 200);
    // A field of the real settings shows that the request was carried out late and not answered
    // with a made-up body.
    EXPECT_TRUE(QJsonDocument::fromJson(delayed.body).object().contains(QStringLiteral("chunk_size")));
}
