// The notification transport of a signed-in owner against the local services
// and the real core: the requests it sends, its failures, and its streams.
#include "features/auth/auth_scope.h"
#include "features/notifications/data/http_notifications_transport.h"
#include "features/notifications/notifications_scope.h"
#include "platform/secure_http/secure_http_client.h"
#include "session/session_scope.h"
#include "support/services_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace tav;
using tav::test::await;

namespace {

// Calls the HTTP transport's list, update and stream as a newly registered owner and compares
// results and failures with what the services recorded. A stream sends its request at the first
// next(), so a test keeps that task, waits until the services count one open stream, and only then
// adds, writes or signs out. Answers are forced and raw bytes are written through control.
// failureOf and nextOf turn exceptions into text, so an expected failure can be compared like any
// other value.
constexpr const char* kPrefix = "/notifications/api/v1/notifications/";

class NotificationsTransportTest : public test::ServicesScopeTest {
protected:
    void SetUp() override
    {
        ServicesScopeTest::SetUp();
        // The app has to be running before an owner can be signed in, and the tests need both the
        // session and the owner's id.
        start();
        owner = signInNewOwner(QStringLiteral("Nora"), freshAddress(QStringLiteral("notifications-owner")));
    }

    // The app's own transport, so these requests carry the token of the current session.
    NotificationsTransport& transport() { return app().feature<NotificationsScope>().notificationsTransport(); }
    static QString path(const QString& rest) { return QLatin1String(kPrefix) + rest; }

    // The failure of a task, as text; empty when it did not fail.
    template <typename T>
    static QString failureOf(QCoro::Task<T>&& task)
    {
        // The result of a task that succeeds is dropped, and the empty text then fails a
        // comparison with an expected message. Exceptions not derived from std::exception pass
        // through.
        try {
            await(std::move(task));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    // The next event of a stream: a notification's compact JSON, "error\t…"
    // for one that did not decode, "failed\t…" for the stream's failure, or
    // "end".
    static std::string nextOf(NotificationStream& stream)
    {
        try {
            // Three outcomes in one value: an empty optional is the end, and otherwise the variant
            // holds a decode error or a notification. A failure of the stream itself is thrown, so
            // it is told apart in the catch.
            const std::optional<NotificationEvent> event = await(stream.next());
            if (!event)
                return "end";
            if (const auto* error = std::get_if<NotificationDecodeError>(&*event))
                return std::string("error\t") + error->what();
            return std::get<LiveNotification>(*event).toJson().dump();
        } catch (const std::exception& e) {
            return std::string("failed\t") + e.what();
        }
    }

    RegisteredOwner owner;
};

} // namespace

TEST_F(NotificationsTransportTest, ListsAndMarksReadWithTheQueriesItMust)
{
    control->addNotification(owner.userId, {{QStringLiteral("type"), QStringLiteral("DEATH_APPROVED")},
                                            {QStringLiteral("category"), QStringLiteral("Account")},
                                            {QStringLiteral("data"), QJsonObject{{QStringLiteral("msg"), QStringLiteral("é")}}}});
    // No fields are given, so the service fills in its own; the returned id ties the answer to the
    // list.
    const qint64 second = control->addNotification(owner.userId, {}).value(QStringLiteral("id")).toInteger();

    const QList<LiveNotification> listed = await(transport().list(owner.userId));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].type, LiveNotificationKind::deathApproved);
    EXPECT_EQ(listed[0].category, LiveNotificationCategory::account);
    // A character outside ASCII shows that the text survives both directions.
    EXPECT_EQ(listed[0].data.value("msg", std::string()), "é");
    // The transport hands on the service's order, the oldest first; turning it round is left to
    // the feed.
    EXPECT_EQ(listed[1].id, second);
    EXPECT_EQ(listed[1].userId, owner.userId);
    EXPECT_FALSE(listed[1].readAtMs);

    await(transport().update(owner.userId, second, true));
    const QList<LiveNotification> read = await(transport().list(owner.userId, NotificationFilter{true}));
    // Only the second was marked read, so the filter has to leave the first out.
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].id, second);
    EXPECT_TRUE(read[0].readAtMs);

    QStringList targets;
    for (const QJsonValue& request : control->notificationRequests())
        targets.append(request.toObject().value(QStringLiteral("method")).toString() + u' '
                       + request.toObject().value(QStringLiteral("target")).toString());
    // The complete log in order. The first GET has no query at all: without a filter none is sent,
    // not even read=false.
    EXPECT_EQ(targets, (QStringList{QStringLiteral("GET ") + path(owner.userId),
                                    QStringLiteral("PUT ") + path(owner.userId + u'/' + QString::number(second)) + QStringLiteral("?read=true"),
                                    QStringLiteral("GET ") + path(owner.userId) + QStringLiteral("?read=true")}));
}

TEST_F(NotificationsTransportTest, StreamsWhatIsAddedWithItsHeadersInOrder)
{
    // Heartbeats now come between the events; next() must pass over them and return only
    // notifications and errors.
    control->setNotificationSettings({{QStringLiteral("heartbeat_ms"), 50}});
    const std::unique_ptr<NotificationStream> stream = transport().stream(owner.userId);
    EXPECT_EQ(control->count(QStringLiteral("GET"), path(QStringLiteral("stream/") + owner.userId)), 0); // not yet listened to
    // Starts the request and stays pending. The notification is added only once the stream is
    // open, so it comes as an event.
    auto first = stream->next();
    EXPECT_TRUE(test::waitUntil([&] { return control->openNotificationStreams(owner.userId) == 1; }));
    const QJsonObject added = control->addNotification(owner.userId, {{QStringLiteral("type"), QStringLiteral("INHERITANCE_RECEIVED")}});
    const std::optional<NotificationEvent> event = await(std::move(first));
    ASSERT_TRUE(event && std::holds_alternative<LiveNotification>(*event));
    EXPECT_EQ(std::get<LiveNotification>(*event).id, added.value(QStringLiteral("id")).toInteger());
    EXPECT_EQ(std::get<LiveNotification>(*event).type, LiveNotificationKind::inheritanceReceived);

    const QJsonArray requests = control->notificationRequests();
    ASSERT_FALSE(requests.isEmpty());
    // Header names do not depend on case, so they are compared in lower case.
    QStringList headers;
    for (const QJsonValue& name : requests.last().toObject().value(QStringLiteral("headers")).toArray())
        headers.append(name.toString().toLower());
    const auto authorization = headers.indexOf(QStringLiteral("authorization"));
    // Needed for the next check: a missing authorization gives -1, and an accept at index 0 would
    // then match -1 + 1.
    EXPECT_GE(authorization, 0);
    EXPECT_EQ(headers.indexOf(QStringLiteral("accept")), authorization + 1) << headers.join(u',').toStdString();

    // An object that does not decode is an error event; the stream goes on.
    control->writeNotificationBytes(owner.userId, {{QByteArrayLiteral("data: {\"user_id\":\"x\"}\n\n"), 1}});
    // The error names the missing field and comes out as an event, so the reads after it still
    // work.
    EXPECT_EQ(nextOf(*stream), "error\tTypeError: \"id\" is missing");
    const qint64 id = control->addNotification(owner.userId, {}).value(QStringLiteral("id")).toInteger();
    // Compares only the start: the 6 characters of {"id": and the digits, so 8 characters for an
    // id of 12. The other fields are the service's.
    EXPECT_EQ(nextOf(*stream).substr(0, 6 + std::to_string(id).size()), "{\"id\":" + std::to_string(id));

    // The service ends the stream: it ends.
    control->endNotificationStreams(owner.userId);
    EXPECT_EQ(nextOf(*stream), "end");
    // Asked twice: a stream that has ended keeps answering with the end and does not wait or
    // connect again.
    EXPECT_EQ(nextOf(*stream), "end");
}

TEST_F(NotificationsTransportTest, LockedNothingIsSent)
{
    app().feature<AuthScope>().signOut();
    // The missing token is found before a request is made, so the failure has its own type and no
    // status.
    EXPECT_EQ(failureOf(transport().list(owner.userId)), QStringLiteral("NotificationsAuthRequiredException: no session JWT (locked)"));
    EXPECT_EQ(failureOf(transport().update(owner.userId, 1, true)),
              QStringLiteral("NotificationsAuthRequiredException: no session JWT (locked)"));
    const auto stream = transport().stream(owner.userId);
    // stream() itself does not fail; the missing token shows at the first next(), and after it the
    // stream is over.
    EXPECT_EQ(nextOf(*stream), "failed\tNotificationsAuthRequiredException: no session JWT (locked)");
    EXPECT_EQ(nextOf(*stream), "end");
    // The three counts confirm that the failures came from the transport and not from a refusal by
    // the services.
    EXPECT_EQ(control->count(QStringLiteral("GET"), path(owner.userId)), 0);
    EXPECT_EQ(control->count(QStringLiteral("PUT"), path(owner.userId + QStringLiteral("/1"))), 0);
    EXPECT_EQ(control->count(QStringLiteral("GET"), path(QStringLiteral("stream/") + owner.userId)), 0);
}

TEST_F(NotificationsTransportTest, FailedStatusesNameTheOperation)
{
    // Not the signed-in owner's id, so the service answers 403 while the token is still valid.
    const QString other = QString(64, u'a');
    EXPECT_EQ(failureOf(transport().list(other)), QStringLiteral("NotificationsTransportException: list failed: HTTP 403"));
    EXPECT_EQ(failureOf(transport().update(other, 1, true)), QStringLiteral("NotificationsTransportException: update failed: HTTP 403"));
    // The temporary stream lives until the whole expression is done, long enough for next() to
    // finish.
    EXPECT_EQ(nextOf(*transport().stream(other)), "failed\tNotificationsTransportException: stream failed: HTTP 403");

    // The forced answer is valid JSON, so the failure can come only from the status.
    control->forceNext(QStringLiteral("GET"), path(owner.userId), 500, QStringLiteral("[]"));
    EXPECT_EQ(failureOf(transport().list(owner.userId)), QStringLiteral("NotificationsTransportException: list failed: HTTP 500"));
    control->forceNext(QStringLiteral("PUT"), path(owner.userId + QStringLiteral("/1")), 500, QStringLiteral("{}"));
    EXPECT_EQ(failureOf(transport().update(owner.userId, 1, true)), QStringLiteral("NotificationsTransportException: update failed: HTTP 500"));
    // The body holds an event with the right content type. It must not be delivered, since a
    // failed status comes before anything in the body.
    control->forceNext(QStringLiteral("GET"), path(QStringLiteral("stream/") + owner.userId), 500, QStringLiteral("data: {\"id\":1}\n\n"),
                       QStringLiteral("text/event-stream"));
    EXPECT_EQ(nextOf(*transport().stream(owner.userId)), "failed\tNotificationsTransportException: stream failed: HTTP 500");

    // A list that is no array of objects.
    control->forceNext(QStringLiteral("GET"), path(owner.userId), 200, QStringLiteral("{\"id\":1}"));
    // Caught by type here, as the kind of the error is wanted and not its text.
    try {
        await(transport().list(owner.userId));
        ADD_FAILURE() << "no failure";
    } catch (const NotificationDecodeError& e) {
        // Valid JSON of the wrong shape is a type error; the cut-off text below is a format error.
        EXPECT_EQ(e.kind(), NotificationDecodeError::Kind::type);
    }
    control->forceNext(QStringLiteral("GET"), path(owner.userId), 200, QStringLiteral("[{\"id\":1"));
    // Only the start is compared, since the rest is the parser's own description.
    EXPECT_TRUE(failureOf(transport().list(owner.userId)).startsWith(QStringLiteral("FormatException: ")));
    // Decoded by the declared character set.
    control->forceNext(QStringLiteral("GET"), path(owner.userId), 200, QStringLiteral("[{\"id\":1,\"user_id\":\"\u00e9\"}]"),
                       QStringLiteral("application/json; charset=utf-8"));
    EXPECT_EQ(await(transport().list(owner.userId)).value(0).userId, QStringLiteral("é"));
}

TEST_F(NotificationsTransportTest, DroppingTheStreamClosesItsConnection)
{
    // The service writes to the connection every 50 ms, so it does not stay silent after the
    // client has gone.
    control->setNotificationSettings({{QStringLiteral("heartbeat_ms"), 50}});
    auto stream = transport().stream(owner.userId);
    auto pending = stream->next();
    EXPECT_TRUE(test::waitUntil([&] { return control->openNotificationStreams(owner.userId) == 1; }));
    // Destroyed while next() still waits. The task must finish with the plain end; it may neither
    // hang nor throw.
    stream.reset();
    EXPECT_EQ(await(std::move(pending)), std::nullopt);
    // Waited for, because the service learns of the closed connection only some time after the
    // client let go.
    EXPECT_TRUE(test::waitUntil([&] { return control->openNotificationStreams(owner.userId) == 0; }));
}

TEST_F(NotificationsTransportTest, SigningOutEndsTheStream)
{
    const auto stream = transport().stream(owner.userId);
    auto pending = stream->next();
    EXPECT_TRUE(test::waitUntil([&] { return control->openNotificationStreams(owner.userId) == 1; }));
    app().feature<AuthScope>().signOut(); // revokes the token
    // Losing the session while listening is an ordinary end, unlike opening a stream without a
    // token, which fails.
    EXPECT_EQ(await(std::move(pending)), std::nullopt);
    // Read without waiting: when the task has ended, the service has already closed its side.
    EXPECT_EQ(control->openNotificationStreams(owner.userId), 0);
}

TEST_F(NotificationsTransportTest, ALineOverTheBoundFailsTheStreamAndClosesIt)
{
    const auto stream = transport().stream(owner.userId);
    auto pending = stream->next();
    EXPECT_TRUE(test::waitUntil([&] { return control->openNotificationStreams(owner.userId) == 1; }));
    // Each pair is bytes and how often to write them. The colon and 4,194,310 x make 4,194,311
    // bytes before the line break, 7 over the bound of 4,194,304. A line that starts with a colon
    // is a comment in SSE, so the bound covers lines that give no event too.
    control->writeNotificationBytes(owner.userId, {{QByteArrayLiteral(":"), 1}, {QByteArrayLiteral("x"), 4'194'310}, {QByteArrayLiteral("\n"), 1}});
    try {
        await(std::move(pending));
        ADD_FAILURE() << "no failure";
    } catch (const NotificationsTransportException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("NotificationsTransportException: stream aborted: SSE event exceeded the 4194304-byte buffer cap"));
    }
    control->setNotificationSettings({{QStringLiteral("heartbeat_ms"), 50}});
    // The client closes the connection after the failure by itself; the test still holds the
    // stream object.
    EXPECT_TRUE(test::waitUntil([&] { return control->openNotificationStreams(owner.userId) == 0; }));
    // The failure is thrown once, and after it the stream only gives its end.
    EXPECT_EQ(nextOf(*stream), "end");
}

TEST_F(NotificationsTransportTest, AnIdleStreamOutlivesTheTimeOutOfAHeldAnswer)
{
    // The client's time-out for want of progress does not apply to a stream.
    auto client = app().http().create();
    // Far shorter than the silences below, so it would soon end a stream it applied to.
    client->setTransferTimeoutMs(200);
    std::shared_ptr<SecureHttpClient> shared(std::move(client));
    // A copy taken while the session is open. The token source below answers with it at once,
    // without going back to the session.
    const QString token = *app().feature<SessionScope>().session().currentToken();
    // A transport of the test's own, as the short time-out must be on the client that it uses.
    // List and stream share that client, so both run under the same setting.
    HttpNotificationsTransport transport(env.notificationsBaseUrl,
                                         [token]() -> QCoro::Task<std::optional<QString>> { co_return token; }, shared);
    // A heartbeat each minute leaves the stream without a byte while the list is held, so nothing
    // but the rule under test keeps it open.
    control->setNotificationSettings({{QStringLiteral("heartbeat_ms"), 60'000}});
    const auto stream = transport.stream(owner.userId);
    auto pending = stream->next();
    EXPECT_TRUE(test::waitUntil([&] { return control->openNotificationStreams(owner.userId) == 1; }));

    // A list answer held back past the time-out fails; the idle stream stays.
    control->force(test::ServicesControl::Forced(QStringLiteral("GET"), path(owner.userId), 200, QStringLiteral("[]"))
                       .holdMs(1000));
    // The answer is held for 1000 ms against a time-out of 200 ms. The failure also shows that the
    // time-out is in force on this client.
    EXPECT_TRUE(failureOf(transport.list(owner.userId)).startsWith(QStringLiteral("HttpConnectionException")));
    // The stream has been silent for at least as long as the list that just failed.
    EXPECT_EQ(control->openNotificationStreams(owner.userId), 1);
    const qint64 id = control->addNotification(owner.userId, {}).value(QStringLiteral("id")).toInteger();
    // An open count alone could hide a dead connection, so the first next(), still pending, has to
    // deliver an event as well.
    const auto event = await(std::move(pending));
    ASSERT_TRUE(event && std::holds_alternative<LiveNotification>(*event));
    EXPECT_EQ(std::get<LiveNotification>(*event).id, id);
}
