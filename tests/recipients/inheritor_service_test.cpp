// The local services' inheritor service: its refusals, invitations and storage,
// driven with plain HTTPS requests.
#include "emulator/services_fixture.h"
#include "platform/secure_http/secure_http_client.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace tav;
using tav::test::await;

namespace {

// Eight random 32-bit words give 32 bytes, so the id is 64 lower-case hexadecimal characters. It
// carries no "0x": bodies and paths add that prefix, while control->token() is asked with the bare
// id.
QString newUserId()
{
    QByteArray bytes(32, '\0');
    // fillRange counts 32-bit words, not bytes: 8 × 4 = 32 fills the array exactly, and a larger
    // count would write past its end.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 8);
    return QString::fromLatin1(bytes.toHex());
}

// QJsonObject keeps its keys sorted, so equal objects give equal bytes whatever the order they
// were filled in.
QByteArray compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// A body that is not a JSON object gives an empty object. Lookups in it are undefined, so a check
// on a member fails instead of crashing.
QJsonObject objectOf(const HttpResponse& response) { return QJsonDocument::fromJson(response.body).object(); }

// The services at one base address, called as one owner.
class InheritorClient {
public:
    explicit InheritorClient(const test::LocalServicesEnv& env)
        : m_base(env.inheritorBaseUrl), m_client(env.securityContext(), Pinset())
    {
    }

    // Sends one request and waits for its answer. The status is left to the caller, because many
    // tests expect a refusal. The path is appended to the base as it stands, query included.
    HttpResponse call(const QByteArray& method, const QString& path, const QByteArray& body, const QString& bearer)
    {
        HttpRequest request{method, QUrl(m_base + path), {}, body};
        // An empty bearer means no Authorization header at all, not an empty one. The 401 case and
        // accept() depend on this.
        if (!bearer.isEmpty())
            request.headers.append({QByteArrayLiteral("Authorization"), ("Bearer " + bearer).toUtf8()});
        if (method == "POST")
            request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
        return await(m_client.send(request));
    }

    // The members of a well-formed addition. The e-mail and profile are valid hexadecimal but
    // nothing sealed; the service takes them all the same, so these tests need neither keys nor
    // the core.
    QByteArray addBody(const QString& owner) const
    {
        return compact({{QStringLiteral("vault_owner_id"), QStringLiteral("0x") + owner},
                        {QStringLiteral("email"), QStringLiteral("0x0102")},
                        {QStringLiteral("email_hash"), QStringLiteral("hash")},
                        {QStringLiteral("pii_data"), QStringLiteral("0xcafe")}});
    }

    // Adds a designation of the owner; gives its id.
    qint64 add(const QString& owner, const QString& bearer)
    {
        // The checks do not stop the test. After a failed addition the id is read from a missing
        // member and comes back as 0.
        const HttpResponse response = call("POST", QStringLiteral("/users/add-inheritor"), addBody(owner), bearer);
        EXPECT_EQ(response.status, 200) << response.body.toStdString();
        EXPECT_EQ(objectOf(response).value(QStringLiteral("isNewAdded")), QJsonValue(true));
        return objectOf(response).value(QStringLiteral("id")).toInteger();
    }

    // The body names only the designation; whose it is follows from the bearer token. The whole
    // answer is returned because callers check both the status and the id in it.
    HttpResponse invite(qint64 id, const QString& bearer)
    {
        return call("POST", QStringLiteral("/users/invite"),
                    compact({{QStringLiteral("vault_inheritor_id"), id}, {QStringLiteral("pii_data"), QStringLiteral("0xcafe")}}),
                    bearer);
    }

    // Sent without a bearer: the invitation token in the body is all the recipient presents.
    int accept(const QString& token, const QString& inheritorId = QStringLiteral("recipient-1"))
    {
        return call("POST", QStringLiteral("/users/accept-invitation"),
                    compact({{QStringLiteral("token"), token}, {QStringLiteral("inheritor_id"), inheritorId}}), {})
            .status;
    }

    // The default query asks for 200 rows, the largest size these tests see accepted; 201 is among
    // the refused cases. Only the body is returned, so tests that care about the status use
    // call().
    QJsonObject list(const QString& owner, const QString& bearer, const QString& query = QStringLiteral("?page=1&pageSize=200"))
    {
        return objectOf(call("GET", QStringLiteral("/users/inheritors/0x") + owner + query, {}, bearer));
    }

private:
    QString m_base;
    SecureHttpClient m_client;
};

class InheritorServiceTest : public test::LocalServicesTest {
protected:
    // The base class must be set up first: the client is built from its env, and the tokens come
    // from its control.
    void SetUp() override
    {
        LocalServicesTest::SetUp();
        client = std::make_unique<InheritorClient>(env);
        ownerA = newUserId();
        ownerB = newUserId();
        // Both owners hold a valid token of their own, so a test can present one owner's token for
        // the other's data and know that the refusal is about ownership, not about a bad token.
        tokenA = control->token(ownerA);
        tokenB = control->token(ownerB);
    }

    std::unique_ptr<InheritorClient> client;
    QString ownerA, ownerB, tokenA, tokenB;
};

} // namespace

// Each case is a request with one thing wrong, and the totals at the end show that no refusal left
// a trace in storage.
TEST_F(InheritorServiceTest, RequestsThatAreNotTheOwnersOrNotWellFormedAreRefused)
{
    // Owner B needs a real designation: otherwise the 404 for deleting or inviting it as A would
    // only show that the id is unknown.
    const qint64 idOfB = client->add(ownerB, tokenB);
    const QString designationsOfB = QStringLiteral("/users/inheritors/0x") + ownerB;
    // Takes A's well-formed body and changes one member, so that the status has a single cause. An
    // undefined value removes the member, and a new key adds a fifth one.
    const auto addWith = [&](const QString& key, const QJsonValue& value) {
        QJsonObject body = QJsonDocument::fromJson(client->addBody(ownerA)).object();
        if (value.isUndefined())
            body.remove(key);
        else
            body.insert(key, value);
        return compact(body);
    };
    // A path that names another owner is refused with 403, but an id belonging to another owner
    // gets 404, the same answer as an unusable id. Limits are probed just outside: "0x012" has
    // three digits and so no whole number of bytes, the hash has 129 characters against 128, and a
    // profile of maxBodyBytes letters exceeds the body limit together with its other members.
    const struct {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray body;
        QString bearer;
        int status;
    } cases[] = {
        {"no token", "GET", QStringLiteral("/users/inheritors/0x") + ownerA + "?page=1&pageSize=1", {}, {}, 401},
        {"another owner's token", "POST", "/users/add-inheritor", client->addBody(ownerA), tokenB, 403},
        {"listing another owner's designations", "GET", designationsOfB + "?page=1&pageSize=200", {}, tokenA, 403},
        {"deleting another owner's designation", "DELETE", "/users/inheritors/" + QString::number(idOfB), {}, tokenA, 404},
        {"inviting another owner's designation", "POST", "/users/invite",
         compact({{"vault_inheritor_id", idOfB}, {"pii_data", "0xcafe"}}), tokenA, 404},
        {"deleting an id that is not a number", "DELETE", "/users/inheritors/abc", {}, tokenA, 404},
        {"an e-mail that is not hex", "POST", "/users/add-inheritor", addWith("email", "0xzz"), tokenA, 400},
        {"an odd count of digits", "POST", "/users/add-inheritor", addWith("email", "0x012"), tokenA, 400},
        {"an empty profile", "POST", "/users/add-inheritor", addWith("pii_data", "0x"), tokenA, 400},
        {"a missing member", "POST", "/users/add-inheritor", addWith("email_hash", QJsonValue::Undefined), tokenA, 400},
        {"a member of another kind", "POST", "/users/add-inheritor", addWith("email_hash", 5), tokenA, 400},
        {"a fifth member", "POST", "/users/add-inheritor", addWith("extra", "x"), tokenA, 400},
        {"a hash over 128 characters", "POST", "/users/add-inheritor", addWith("email_hash", QString(129, u'h')), tokenA, 400},
        {"a body that is not JSON", "POST", "/users/add-inheritor", "vault_owner_id=1", tokenA, 400},
        {"a body over the limit", "POST", "/users/add-inheritor", addWith("pii_data", "0x" + QString(env.maxBodyBytes, u'a')),
         tokenA, 413},
        {"page 0", "GET", QStringLiteral("/users/inheritors/0x") + ownerA + "?page=0&pageSize=10", {}, tokenA, 400},
        {"pageSize 201", "GET", QStringLiteral("/users/inheritors/0x") + ownerA + "?page=1&pageSize=201", {}, tokenA, 400},
        {"no page", "GET", QStringLiteral("/users/inheritors/0x") + ownerA + "?pageSize=10", {}, tokenA, 400},
        {"an invitation without an id", "POST", "/users/invite", compact({{"pii_data", "0xcafe"}}), tokenA, 400},
        {"an acceptance without an inheritor id", "POST", "/users/accept-invitation", compact({{"token", "x"}}), {}, 400},
    };
    // Failures are recorded by name and the loop goes on, so one run shows every case that
    // differs.
    for (const auto& c : cases) {
        const HttpResponse response = client->call(c.method, c.path, c.body, c.bearer);
        EXPECT_EQ(response.status, c.status) << c.name;
        // Each refusal also carries a JSON object with a text under "message", whatever its
        // status.
        EXPECT_TRUE(objectOf(response).value(QStringLiteral("message")).isString()) << c.name << ": " << response.body.toStdString();
    }
    // None of them changed anything.
    EXPECT_EQ(client->list(ownerA, tokenA).value(QStringLiteral("total")).toInteger(), 0);
    // B's designation is still there after A tried to delete it by its id.
    EXPECT_EQ(client->list(ownerB, tokenB).value(QStringLiteral("total")).toInteger(), 1);
}

TEST_F(InheritorServiceTest, ListsTheOwnersDesignationsByPage)
{
    QList<qint64> ids;
    for (int i = 0; i < 3; ++i)
        ids.append(client->add(ownerA, tokenA));
    // A designation of another owner, added last. It must appear neither in A's rows nor in A's
    // total.
    client->add(ownerB, tokenB);
    // With three designations and two to a page, page 2 holds only the third. The total still
    // counts all three, not the rows of the page.
    const QJsonObject second = client->list(ownerA, tokenA, QStringLiteral("?page=2&pageSize=2"));
    EXPECT_EQ(second.value(QStringLiteral("total")).toInteger(), 3);
    const QJsonArray data = second.value(QStringLiteral("data")).toArray();
    // The next check indexes the first row, so the test must stop here if there is none.
    ASSERT_EQ(data.size(), 1);
    // Comparing the whole text also catches a member too many or one of another kind. Keys are
    // sorted when the object is written, so the service's own order does not matter. The row is
    // ids[2], which shows that the listing runs from the oldest addition to the newest.
    EXPECT_EQ(QJsonDocument(data[0].toObject()).toJson(QJsonDocument::Compact),
              QStringLiteral(R"({"email":"0x0102","email_hash":"hash","id":%1,"inheritor_id":null,"owner_info":null,"pii_data":"0xcafe","vault_owner_id":"0x%2"})")
                  .arg(ids[2])
                  .arg(ownerA)
                  .toUtf8());
    // Page 3 would start after the fourth row. A page past the end is an ordinary answer with no
    // rows and the true total, not an error.
    const QJsonObject past = client->list(ownerA, tokenA, QStringLiteral("?page=3&pageSize=2"));
    EXPECT_EQ(past.value(QStringLiteral("data")).toArray().size(), 0);
    EXPECT_EQ(past.value(QStringLiteral("total")).toInteger(), 3);
}

TEST_F(InheritorServiceTest, AnInvitationIsAcceptedOnceWhileItLasts)
{
    // The outbox holds the designation and the token, never what was sealed.
    const qint64 first = client->add(ownerA, tokenA);
    const QJsonArray outbox = control->inheritorOutbox();
    // The addition alone put an invitation in the outbox; invite() has not been called yet.
    ASSERT_EQ(outbox.size(), 1);
    EXPECT_EQ(outbox[0].toObject().keys(), (QStringList{QStringLiteral("designation_id"), QStringLiteral("token")}));
    // The token is 32 bytes in the URL-safe Base64 alphabet. The decoded size is checked, not the
    // length of the text.
    EXPECT_EQ(QByteArray::fromBase64(outbox[0].toObject().value(QStringLiteral("token")).toString().toLatin1(),
                                     QByteArray::Base64UrlEncoding)
                  .size(),
              32);

    EXPECT_EQ(client->accept(QStringLiteral("no-such-token")), 404);
    const QString token = control->invitationOf(first);
    EXPECT_EQ(client->accept(token), 200);
    // A used token is still known and gives 409, unlike an unknown one, which gives 404.
    EXPECT_EQ(client->accept(token), 409);
    EXPECT_EQ(client->invite(first, tokenA).status, 409) << "an accepted designation is not invited again";
    // The listing shows the inheritor id that accept() sent by default; until then this member is
    // null.
    EXPECT_EQ(client->list(ownerA, tokenA).value(QStringLiteral("data"))[0][QStringLiteral("inheritor_id")],
              QJsonValue(QStringLiteral("recipient-1")));

    // A new invitation ends the earlier one.
    const qint64 second = client->add(ownerA, tokenA);
    // The token must be read before invite() is called, because afterwards invitationOf() gives
    // the newer one.
    const QString ended = control->invitationOf(second);
    const HttpResponse invited = client->invite(second, tokenA);
    EXPECT_EQ(invited.status, 200);
    EXPECT_EQ(objectOf(invited).value(QStringLiteral("id")).toInteger(), second);
    const QString current = control->invitationOf(second);
    EXPECT_NE(current, ended);
    // A replaced token is answered like one that never existed.
    EXPECT_EQ(client->accept(ended), 404);

    // Past its lifetime on the services' clock.
    control->setInheritorSettings({{QStringLiteral("invitation_ttl_seconds"), 60}});
    // This invitation is made after the lifetime was set to 60 seconds. Moving the services' clock
    // by 61 then puts it one second past its end without any waiting.
    client->invite(second, tokenA);
    const QString shortLived = control->invitationOf(second);
    control->advanceClock(61);
    // An expired token gives 410, which sets it apart from unknown (404) and already used (409).
    EXPECT_EQ(client->accept(shortLived), 410);

    // Of a deleted designation.
    const qint64 third = client->add(ownerA, tokenA);
    EXPECT_EQ(client->call("DELETE", QStringLiteral("/users/inheritors/%1").arg(third), {}, tokenA).status, 204);
    // The outbox still gives the token after the deletion, but the designation behind it is gone.
    EXPECT_EQ(client->accept(control->invitationOf(third)), 404);
    // Deleting twice is reported: the second request gets 404, not another 204.
    EXPECT_EQ(client->call("DELETE", QStringLiteral("/users/inheritors/%1").arg(third), {}, tokenA).status, 404);
}

TEST_F(InheritorServiceTest, ADesignationWithoutAnAddressIsKeptAndNeverInvited)
{
    QJsonObject body = QJsonDocument::fromJson(client->addBody(ownerA)).object();
    // The member stays, with an empty text. Leaving it out would be refused with 400, as the table
    // of refusals shows.
    body.insert(QStringLiteral("email_hash"), QString());
    const HttpResponse added = client->call("POST", QStringLiteral("/users/add-inheritor"), QJsonDocument(body).toJson(QJsonDocument::Compact), tokenA);
    ASSERT_EQ(added.status, 200) << added.body.toStdString();
    const qint64 id = objectOf(added).value(QStringLiteral("id")).toInteger();
    EXPECT_TRUE(control->inheritorOutbox().isEmpty());
    // An explicit invitation is refused as well: 409, the status an accepted designation gets,
    // although this one exists and belongs to the caller.
    EXPECT_EQ(client->invite(id, tokenA).status, 409);
    EXPECT_TRUE(control->inheritorOutbox().isEmpty());
    EXPECT_EQ(client->list(ownerA, tokenA).value(QStringLiteral("total")).toInteger(), 1);
}

TEST_F(InheritorServiceTest, ABurstPastTheLimitIsAnswered429)
{
    // The window of 600 seconds is far longer than the test runs, so the four requests below fall
    // together and only their count matters.
    control->setInheritorSettings({{QStringLiteral("rate_limit"), 3}, {QStringLiteral("rate_window_seconds"), 600}});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(client->call("GET", QStringLiteral("/users/inheritors/0x%1?page=1&pageSize=1").arg(ownerA), {}, tokenA).status, 200);
    // The fourth request, identical to the three that passed, so nothing but the limit of 3 can
    // explain another status.
    const HttpResponse refused = client->call("GET", QStringLiteral("/users/inheritors/0x%1?page=1&pageSize=1").arg(ownerA), {}, tokenA);
    EXPECT_EQ(refused.status, 429);
    EXPECT_TRUE(objectOf(refused).value(QStringLiteral("message")).isString());
    // Another owner has a window of their own.
    EXPECT_EQ(client->call("GET", QStringLiteral("/users/inheritors/0x%1?page=1&pageSize=1").arg(ownerB), {}, tokenB).status, 200);
}

// Runs without the fixture, because it has to start and stop the services itself.
TEST(InheritorServiceProcessTest, DesignationsAreStillListedAfterARestart)
{
    // Declared before the services, so the directory outlives them and both runs work on the same
    // storage.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::ServicesProcess services(QStringLiteral(TAV_SERVICES_BINARY), dir.path());
    // Made once, outside the loop: the second run must ask for the owner whose designation the
    // first one stored.
    const QString owner = newUserId();
    qint64 id = 0;
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(services.start());
        // The file is read again on each run, so the client talks to the process that is running
        // now.
        const auto env = test::LocalServicesEnv::fromFile(services.envFile());
        ASSERT_TRUE(env);
        test::ServicesControl control(env->controlUrl, env->controlSecret);
        InheritorClient client(*env);
        const QString token = control.token(owner); // a restart ends every session
        // Only the first run adds. What the second lists can only come from storage, and exactly
        // one row also shows that nothing was stored twice.
        if (run == 0)
            id = client.add(owner, token);
        const QJsonArray data = client.list(owner, token).value(QStringLiteral("data")).toArray();
        ASSERT_EQ(data.size(), 1) << "run " << run;
        EXPECT_EQ(data[0][QStringLiteral("id")].toInteger(), id);
        // Stopping here makes the start at the top of the next round a restart over the same
        // directory.
        services.stop();
    }
}
