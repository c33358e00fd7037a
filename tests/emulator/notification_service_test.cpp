// The notification service of the local services: its checks, its list and
// read marks, and its event streams, driven through the HTTPS client.
#include "emulator/services_fixture.h"
#include "platform/secure_http/secure_http_client.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace tav;
using tav::test::await;

namespace {

// Returns 64 lowercase hex digits, two for each of 32 random bytes. That is the form the routes
// accept: the first test gets 400 for the same id in capitals or cut to 63 digits. Random ids also
// keep one test user's notifications and streams apart from another's.
QString newUserId()
{
    QByteArray bytes(32, '\0');
    // The count is in 32-bit words, not bytes: 8 words of 4 bytes fill the 32-byte buffer exactly.
    // Change the two sizes together, or the fill runs past the end or leaves zeros.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 8);
    return QString::fromLatin1(bytes.toHex());
}

using Headers = QList<QPair<QByteArray, QByteArray>>;

Headers bearer(const QString& token)
{
    // An empty token gives no Authorization header at all rather than an empty one, which is how
    // the "no token" case is made.
    return token.isEmpty() ? Headers{} : Headers{{QByteArrayLiteral("Authorization"), ("Bearer " + token).toUtf8()}};
}

// The Accept header is part of the contract: a stream request with only the bearer header is
// answered with 406.
Headers streamHeaders(const QString& token)
{
    Headers headers = bearer(token);
    headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("text/event-stream")});
    return headers;
}

// Reads a stream until its text holds `what` or it ends; what it read.
QByteArray readUntil(HttpBodyStream& stream, const QByteArray& what)
{
    // The whole text so far is searched, so a marker split over two reads is still found. The last
    // read may bring bytes beyond the marker; they are returned too and are gone for the next
    // call. A failed read and an ended body both just return what was gathered, so callers must
    // check the content.
    QByteArray text;
    while (!text.contains(what)) {
        QByteArray bytes;
        try {
            bytes = await(stream.read());
        } catch (const std::exception&) {
            break;
        }
        if (bytes.isEmpty())
            break;
        text += bytes;
    }
    return text;
}

// Whether the stream ends (its body completes) after whatever it still sends.
bool endsCleanly(HttpBodyStream& stream)
{
    // What arrives is thrown away, so call this after the content has been checked. An empty read
    // is the normal end of the body and gives true; a read that throws, such as a broken
    // connection, gives false. As long as the stream keeps sending, the loop goes on.
    for (;;) {
        QByteArray bytes;
        try {
            bytes = await(stream.read());
        } catch (const std::exception&) {
            return false;
        }
        if (bytes.isEmpty())
            return true;
    }
}

class NotificationServiceTest : public test::LocalServicesTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as the lines below use its env and control.
        LocalServicesTest::SetUp();
        client = std::make_unique<SecureHttpClient>(env.securityContext(), Pinset());
        user = newUserId();
        token = control->token(user);
    }

    QString listPath(const QString& of) const { return env.notificationsBaseUrl + QStringLiteral("/notifications/") + of; }
    QString streamPath(const QString& of) const
    {
        return env.notificationsBaseUrl + QStringLiteral("/notifications/stream/") + of;
    }

    HttpResponse list(const QString& of, const QString& bearerToken, const QString& query = {})
    {
        QUrl url(listPath(of));
        // Without a query the URL gets none, so a list is unfiltered and an update carries no read
        // mark, which the service refuses with 400.
        if (!query.isEmpty())
            url.setQuery(query);
        return await(client->get(url, bearer(bearerToken)));
    }
    // The id is text rather than a number so that malformed ones such as "12a" can be sent as they
    // are.
    HttpResponse put(const QString& of, const QString& id, const QString& bearerToken, const QString& query)
    {
        HttpRequest request{"PUT", QUrl(listPath(of) + u'/' + id), bearer(bearerToken), {}};
        if (!query.isEmpty())
            request.url.setQuery(query);
        return await(client->send(request));
    }
    // Hands back the stream whatever the answer was, so that refusals can be checked too; look at
    // status() before reading events.
    std::unique_ptr<HttpBodyStream> open(const QString& of, const QString& bearerToken)
    {
        return await(client->getStream(QUrl(streamPath(of)), streamHeaders(bearerToken)));
    }

    // The streams opened through this client are locals of the test bodies, so they are destroyed
    // before it.
    std::unique_ptr<SecureHttpClient> client;
    QString user;
    QString token;
};

} // namespace

TEST_F(NotificationServiceTest, EveryRouteChecksTheTokenTheUserAndTheirForm)
{
    // Its lifetime of 1 is passed once the clock is moved by 5 below. It has to be issued before
    // that move.
    const QString expired = control->token(user, 1);
    const QString revoked = control->token(user);
    // Signing out with a token revokes that token. This is an ASSERT because the "revoked" row
    // would prove nothing if the sign-out had failed.
    ASSERT_EQ(await(client->send(HttpRequest{"POST", QUrl(env.authBaseUrl + QStringLiteral("/signout")), bearer(revoked), {}}))
                  .status,
              204);
    control->advanceClock(5);
    const QString current = control->token(user); // issued by the moved clock
    const QString other = newUserId();
    struct Case {
        const char* what;
        QString of;
        QString token;
        int status;
    };
    // Each row breaks one thing only. The bad tokens go with the user's own well-formed path, and
    // the other user's id is well formed too, so 403 can't be mistaken for the 400 of a malformed
    // id.
    const Case cases[] = {
        {"no token", user, QString(), 401},
        {"an expired token", user, expired, 401},
        {"a revoked token", user, revoked, 401},
        {"a token that does not read", user, QStringLiteral("a.b.c"), 401},
        {"another user's path", other, current, 403},
        {"an id in capitals", user.toUpper(), current, 400},
        {"a short id", user.left(63), current, 400},
        {"the user's own", user, current, 200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list(c.of, c.token).status, c.status) << "list: " << c.what;
        // The user has no notification with this id, so a request that passes the token and path
        // checks ends in 404. The refused rows must show their own status instead, which means
        // those checks come before the lookup.
        const int putStatus = put(c.of, QStringLiteral("999999999"), c.token, QStringLiteral("read=true")).status;
        EXPECT_EQ(putStatus, c.status == 200 ? 404 : c.status) << "update: " << c.what;
        const auto stream = open(c.of, c.token);
        EXPECT_EQ(stream->status(), c.status) << "stream: " << c.what;
    }
    // A stream request that does not take an event stream.
    const auto plain = await(client->getStream(QUrl(streamPath(user)), bearer(current)));
    EXPECT_EQ(plain->status(), 406);
}

TEST_F(NotificationServiceTest, ListsInOrderFiltersAndMarksRead)
{
    const QJsonObject first = control->addNotification(
        user, {{QStringLiteral("type"), QStringLiteral("DEATH_REPORTED")}, {QStringLiteral("category"), QStringLiteral("Account")},
               {QStringLiteral("important"), true}, {QStringLiteral("data"), QJsonObject{{QStringLiteral("msg"), QStringLiteral("hé")}}}});
    const QJsonObject second = control->addNotification(user, {{QStringLiteral("time"), 1234}});
    control->addNotification(newUserId(), {}); // another user's
    const qint64 firstId = first.value(QStringLiteral("id")).toInteger();
    const qint64 secondId = second.value(QStringLiteral("id")).toInteger();
    EXPECT_LT(firstId, secondId);
    EXPECT_EQ(second.value(QStringLiteral("time")).toInteger(), 1234);
    // A time that isn't given is filled in as milliseconds since 1970. The bound is in September
    // 2020; a value in seconds would be about a thousand times too small to pass.
    EXPECT_GT(first.value(QStringLiteral("time")).toInteger(), 1'600'000'000'000);

    const HttpResponse all = list(user, token);
    ASSERT_EQ(all.status, 200);
    // The text before the first comma is the opening bracket and the first id. The second
    // notification has the far earlier time 1234, so this also shows that the list goes by id and
    // not by time.
    EXPECT_EQ(all.body.left(all.body.indexOf(',')), "[{\"id\":" + QByteArray::number(firstId));
    const QJsonArray rows = QJsonDocument::fromJson(all.body).array();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject(), first);
    // Compares raw bytes because a parsed QJsonObject keeps no key order. This pins the order of
    // the fields, and that é is sent as its two UTF-8 bytes and not as an escape. It stops at the
    // time, whose value changes from run to run.
    EXPECT_TRUE(all.body.startsWith("[{\"id\":" + QByteArray::number(firstId)
                                     + ",\"user_id\":\"" + user.toLatin1() + "\",\"read_at\":null,\"important\":true,\"archived\":false,"
                                       "\"type\":\"DEATH_REPORTED\",\"data\":{\"msg\":\"h\xC3\xA9\"},\"category\":\"Account\",\"time\":"));

    const HttpResponse marked = put(user, QString::number(secondId), token, QStringLiteral("read=true"));
    ASSERT_EQ(marked.status, 200);
    EXPECT_TRUE(QJsonDocument::fromJson(marked.body).object().value(QStringLiteral("read_at")).isDouble());
    // Keeps the order of the reply, so the comparisons below check order as well as membership.
    const auto ids = [&](const QString& query) {
        QList<qint64> out;
        for (const QJsonValue& row : QJsonDocument::fromJson(list(user, token, query).body).array())
            out.append(row.toObject().value(QStringLiteral("id")).toInteger());
        return out;
    };
    EXPECT_EQ(ids(QStringLiteral("read=true")), QList<qint64>{secondId});
    EXPECT_EQ(ids(QStringLiteral("read=false")), QList<qint64>{firstId});
    EXPECT_EQ(list(user, token, QStringLiteral("read=yes")).status, 400);
    // Marking as unread takes the mark away again, so the next filter finds both ids.
    EXPECT_EQ(put(user, QString::number(secondId), token, QStringLiteral("read=false")).status, 200);
    EXPECT_EQ(ids(QStringLiteral("read=false")), (QList<qint64>{firstId, secondId}));

    // Bad ids and read marks; another user's notification is not found.
    const qint64 othersId = control->addNotification(newUserId(), {}).value(QStringLiteral("id")).toInteger();
    // Malformed ids and marks give 400, and the mark is case-sensitive. A well-formed id of
    // another user gives 404, the same answer as for an id that doesn't exist.
    const struct {
        QString id;
        QString query;
        int status;
    } puts[] = {
        {QStringLiteral("12a"), QStringLiteral("read=true"), 400},
        {QStringLiteral("-1"), QStringLiteral("read=true"), 400},
        {QString::number(firstId), QString(), 400},
        {QString::number(firstId), QStringLiteral("read=TRUE"), 400},
        {QString::number(othersId), QStringLiteral("read=true"), 404},
    };
    for (const auto& p : puts)
        EXPECT_EQ(put(user, p.id, token, p.query).status, p.status) << p.id.toStdString() << " " << p.query.toStdString();
}

TEST_F(NotificationServiceTest, TheControlInterfaceRefusesWhatIsNoNotificationOfTheWireTypes)
{
    // Goes through the raw send, since the status of a refusal is what matters here.
    const auto status = [&](const QJsonObject& body) {
        return control->send("POST", QStringLiteral("/notifications/") + user, body).status;
    };
    EXPECT_EQ(status({{QStringLiteral("type"), 1}}), 400);
    EXPECT_EQ(status({{QStringLiteral("important"), QStringLiteral("yes")}}), 400);
    EXPECT_EQ(status({{QStringLiteral("time"), 1.5}}), 400);
    EXPECT_EQ(status({{QStringLiteral("data"), QJsonArray{}}}), 400);
    // Its JSON as stored (with its id and time) one byte over the limit, and
    // within it (leaving room for an id two digits longer).
    const QJsonObject stored = control->addNotification(
        user, {{QStringLiteral("time"), 1}, {QStringLiteral("data"), QJsonObject{{QStringLiteral("msg"), QString()}}}});
    // The size with an empty msg is the fixed overhead, and each 'x' adds exactly one byte. If it
    // were 200, the messages below would have 4,194,105 and 4,194,102 characters, making 4,194,305
    // and 4,194,302 bytes with an id of equal length. The time is fixed at 1 so that its digits
    // don't change the sum.
    const qsizetype empty = QJsonDocument(stored).toJson(QJsonDocument::Compact).size();
    const auto withMsg = [&](qsizetype size) {
        return QJsonObject{{QStringLiteral("time"), 1},
                           {QStringLiteral("data"), QJsonObject{{QStringLiteral("msg"), QString(size, u'x')}}}};
    };
    EXPECT_EQ(status(withMsg(4'194'304 - empty + 1)), 400);
    EXPECT_EQ(status(withMsg(4'194'304 - empty - 2)), 200);
    EXPECT_EQ(control->send("POST", QStringLiteral("/notification-settings"), {{QStringLiteral("heartbeat_ms"), 0}}).status, 400);
}

TEST_F(NotificationServiceTest, AStreamCarriesEachNotificationAndItsChangesAndKeepsAlive)
{
    control->setNotificationSettings({{QStringLiteral("heartbeat_ms"), 50}});
    const auto stream = open(user, token);
    ASSERT_EQ(stream->status(), 200);
    EXPECT_EQ(stream->header("Content-Type"), QByteArrayLiteral("text/event-stream"));
    // Nothing has been added yet, so the short heartbeat set above is what makes this return
    // quickly.
    EXPECT_TRUE(readUntil(*stream, ": keep-alive\n").endsWith(": keep-alive\n"));

    const QJsonObject added = control->addNotification(user, {{QStringLiteral("type"), QStringLiteral("INHERITANCE_RECEIVED")}});
    QByteArray text = readUntil(*stream, "}\n\n");
    // With a beat every 50 ms, keep-alive lines may have been read before or after the event, so
    // they are taken out before comparing.
    text.replace(": keep-alive\n", "");
    // Stripping the brackets from a one-element list, as from [{"id":7}] to {"id":7}, leaves the
    // bare object. The event must carry the same bytes as the list, ended by a blank line.
    EXPECT_EQ(text.left(text.indexOf("\n\n") + 2), "data: " + list(user, token).body.mid(1).chopped(1) + "\n\n");

    const qint64 id = added.value(QStringLiteral("id")).toInteger();
    ASSERT_EQ(put(user, QString::number(id), token, QStringLiteral("read=true")).status, 200);
    // An unread notification has null here, while a present-day timestamp starts with 1, so the
    // match can only come from the update event.
    EXPECT_TRUE(readUntil(*stream, "\"read_at\":1").contains("\"read_at\":1"));

    EXPECT_EQ(control->endNotificationStreams(user), 1);
    EXPECT_TRUE(endsCleanly(*stream));
    EXPECT_EQ(control->openNotificationStreams(user), 0);
}

TEST_F(NotificationServiceTest, AFifthStreamEndsTheFirst)
{
    std::vector<std::unique_ptr<HttpBodyStream>> streams;
    for (int i = 0; i < 4; ++i)
        streams.push_back(open(user, token));
    // All four must be counted before the fifth opens, so that it is the fifth that pushes the
    // first one out.
    EXPECT_TRUE(test::waitUntil([&] { return control->openNotificationStreams(user) == 4; }));
    streams.push_back(open(user, token));
    EXPECT_TRUE(endsCleanly(*streams.front()));
    EXPECT_EQ(control->openNotificationStreams(user), 4);
    control->addNotification(user, {});
    // Starts at 1 because stream 0 has ended. The event must be the first thing each remaining
    // stream carries.
    for (std::size_t i = 1; i < streams.size(); ++i)
        EXPECT_TRUE(readUntil(*streams[i], "\n\n").startsWith("data: {\"id\":")) << i;
}

TEST_F(NotificationServiceTest, AStreamEndsWhenItsTokenExpiresOrIsRevoked)
{
    const QString shortLived = control->token(user, 60);
    const auto expiring = open(user, shortLived);
    const auto revoked = open(user, token);
    ASSERT_EQ(expiring->status(), 200);
    // Both streams must be registered before the clock moves. The jump of 61 then passes the
    // lifetime of 60 but not that of the fixture's token, so one stream is left.
    EXPECT_TRUE(test::waitUntil([&] { return control->openNotificationStreams(user) == 2; }));
    control->advanceClock(61);
    EXPECT_TRUE(endsCleanly(*expiring));
    EXPECT_EQ(control->openNotificationStreams(user), 1);

    ASSERT_EQ(await(client->send(HttpRequest{"POST", QUrl(env.authBaseUrl + QStringLiteral("/signout")), bearer(token), {}})).status,
              204);
    EXPECT_TRUE(endsCleanly(*revoked));
    EXPECT_EQ(control->openNotificationStreams(user), 0);
}

TEST_F(NotificationServiceTest, AClientThatWentAwayIsNoticedAndItsStreamFreed)
{
    // A short heartbeat gives the service something to write soon, even when no notification
    // arrives for the lost client.
    control->setNotificationSettings({{QStringLiteral("heartbeat_ms"), 50}});
    auto stream = open(user, token);
    EXPECT_TRUE(test::waitUntil([&] { return control->openNotificationStreams(user) == 1; }));
    stream.reset();
    EXPECT_TRUE(test::waitUntil([&] { return control->openNotificationStreams(user) == 0; }));
    // Stored before pushed: what was added meanwhile is in the next list.
    control->addNotification(user, {});
    EXPECT_EQ(QJsonDocument::fromJson(list(user, token).body).array().size(), 1);
}

TEST(NotificationServiceProcess, OpenStreamsTakeNoWorkerFromTheOtherRoutes)
{
    // Services with four workers and eight streams open: a request of another
    // route is still answered within its second. Two clients of four streams
    // each: one client opens at most six connections to a host.
    QTemporaryDir dir;
    // Declared after the directory, so the process object is destroyed before the directory is
    // removed.
    test::ServicesProcess services(QStringLiteral(TAV_SERVICES_BINARY), dir.path());
    ASSERT_TRUE(services.start({QStringLiteral("--workers"), QStringLiteral("4")}));
    auto env = test::LocalServicesEnv::fromFile(services.envFile());
    ASSERT_TRUE(env);
    test::ServicesControl control(env->controlUrl, env->controlSecret);
    SecureHttpClient first(env->securityContext(), Pinset());
    SecureHttpClient second(env->securityContext(), Pinset());
    std::vector<std::unique_ptr<HttpBodyStream>> streams;
    for (int i = 0; i < 8; ++i) {
        // A new user for each stream, because a fifth stream of one user would end that user's
        // first and fewer than eight would stay open.
        const QString user = newUserId();
        SecureHttpClient& client = i < 4 ? first : second;
        streams.push_back(await(client.getStream(QUrl(env->notificationsBaseUrl + QStringLiteral("/notifications/stream/") + user),
                                                 streamHeaders(control.token(user)))));
        ASSERT_EQ(streams.back()->status(), 200);
    }
    SecureHttpClient other(env->securityContext(), Pinset());
    // Turns a request stuck behind the streams into a failure after 1000 ms instead of a long
    // wait.
    other.setTransferTimeoutMs(1000);
    EXPECT_EQ(await(other.get(QUrl(env->authBaseUrl + QStringLiteral("/version/min-supported")))).status, 200);
    streams.clear();
}
