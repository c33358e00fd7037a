// The local services' upload settings and storage quotas, as tests set them
// through the control interface.
#include "emulator/services_fixture.h"
#include "platform/secure_http/secure_http_client.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

using namespace tav;
using tav::test::await;

namespace {

class StorageControlsTest : public test::LocalServicesTest {
protected:
    // The base class goes first, because the client is built from the environment it provides.
    void SetUp() override
    {
        LocalServicesTest::SetUp();
        client = std::make_unique<SecureHttpClient>(env.securityContext(), Pinset());
    }

    // Every request is signed for the owner given, so one client can act for several owners within
    // a test.
    HttpResponse call(const QString& owner, const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        HttpRequest request{method, QUrl(env.assetsBaseUrl + path), {}, body};
        request.headers.append({QByteArrayLiteral("Authorization"), ("Bearer " + control->token(owner)).toUtf8()});
        return await(client->send(request));
    }

    // Starts an upload of a new asset; its upload id.
    qint64 start(const QString& owner)
    {
        // A new random id each time, so repeated calls for one owner start separate uploads. The
        // descriptor names no parent folder.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QByteArray descriptor = QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                                {QStringLiteral("key"), QStringLiteral("0x01")},
                                                                {QStringLiteral("key_pub"), QStringLiteral("0x02")},
                                                                {QStringLiteral("owner"), owner}})
                                          .toJson(QJsonDocument::Compact);
        const HttpResponse started = call(owner, "POST", QStringLiteral("/assets"), descriptor);
        // The function returns a value, and gtest's ASSERT macros work only in functions that
        // return void. After a failed start the id is 0 unless the answer holds one, and the
        // caller goes on with that.
        EXPECT_EQ(started.status, 200);
        return QJsonDocument::fromJson(started.body).object().value(QStringLiteral("UpId")).toInteger();
    }

    // Parts carry no number: the request says which upload, not which position. A size of 0 sends
    // an empty part, which one test uses to reach the limit on the count without adding bytes.
    int putPart(const QString& owner, qint64 upload, qsizetype bytes)
    {
        return call(owner, "PUT", QStringLiteral("/assets/uploads/%1").arg(upload), QByteArray(bytes, 'x')).status;
    }

    std::unique_ptr<SecureHttpClient> client;
};

QString newOwner() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

} // namespace

TEST_F(StorageControlsTest, UploadSettingsHoldUntilTheReset)
{
    const QString owner = newOwner();
    control->setUploadSettings(7, 9);
    // Compared byte for byte, so the order of the keys and the lack of spaces are part of what is
    // expected.
    EXPECT_EQ(call(owner, "GET", QStringLiteral("/settings")).body, QByteArray(R"({"chunk_size":7,"part_size":9})"));
    // Zero and negative sizes are passed on as they are, which lets tests show a client settings
    // that make no sense.
    control->setUploadSettings(0, -1);
    EXPECT_EQ(call(owner, "GET", QStringLiteral("/settings")).body, QByteArray(R"({"chunk_size":0,"part_size":-1})"));
    control->reset();
    EXPECT_EQ(call(owner, "GET", QStringLiteral("/settings")).body,
              QByteArray(R"({"chunk_size":65536,"part_size":1048576})"));
    // The request leaves out part_size, and half a setting is refused rather than filled in.
    EXPECT_EQ(control->send("POST", QStringLiteral("/upload-settings"), {{QStringLiteral("chunk_size"), 1}}).status, 400);
}

TEST_F(StorageControlsTest, APartThatWouldPassTheOwnersQuotaIsRefusedWith507)
{
    const QString owner = newOwner();
    const QString other = newOwner();
    // Worked through with 10 bytes: 6 are stored, 5 more would make 11 and are refused, then 4
    // make exactly 10. That the 4 still fit shows that the refused part was not counted.
    control->setQuota(owner, 10);
    const qint64 upload = start(owner);
    EXPECT_EQ(putPart(owner, upload, 6), 200);
    const HttpResponse refused = call(owner, "PUT", QStringLiteral("/assets/uploads/%1").arg(upload), QByteArray(5, 'x'));
    EXPECT_EQ(refused.status, 507);
    EXPECT_TRUE(refused.body.contains("InsufficientStorage")) << refused.body.toStdString();
    EXPECT_EQ(putPart(owner, upload, 4), 200); // exactly the quota
    EXPECT_EQ(call(owner, "POST", QStringLiteral("/assets/uploads/%1").arg(upload)).status, 200);

    // Stored assets count as much as pending parts; other owners are not limited.
    EXPECT_EQ(putPart(owner, start(owner), 1), 507);
    // This owner never had a quota set, so 100 bytes pass while the first owner is full.
    EXPECT_EQ(putPart(other, start(other), 100), 200);
    // A part of an upload that is not the owner's is unknown, whatever the quota.
    EXPECT_EQ(putPart(owner, start(other), 100), 404);

    // No value removes the quota. The owner already holds 10 bytes, so another 100 could not pass
    // under the old one.
    control->setQuota(owner, std::nullopt);
    EXPECT_EQ(putPart(owner, start(owner), 100), 200);
    // A quota of 0 would refuse even one byte, so the 100 bytes accepted after the reset show that
    // the reset clears quotas too.
    control->setQuota(owner, 0);
    control->reset();
    EXPECT_EQ(putPart(owner, start(owner), 100), 200);
    EXPECT_EQ(control->send("POST", QStringLiteral("/quota"), {{QStringLiteral("owner"), owner}, {QStringLiteral("bytes"), -1}}).status, 400);
}

TEST_F(StorageControlsTest, AForcedAnswerToARequestWithABodyLeavesTheNextRequestIntact)
{
    const QString owner = newOwner();
    const qint64 upload = start(owner);
    // Matched by method and full path, so the path of the base URL has to be put before the route.
    control->forceNext(QStringLiteral("PUT"), QUrl(env.assetsBaseUrl).path() + QStringLiteral("/assets/uploads/%1").arg(upload),
                       507, QStringLiteral("{}"));
    // The forced answer comes without the part being stored, but its 1000 bytes were still sent.
    // If they stayed unread on a connection that is used again, they would be taken for the start
    // of the next request.
    EXPECT_EQ(putPart(owner, upload, 1000), 507);
    EXPECT_EQ(call(owner, "GET", QStringLiteral("/settings")).status, 200);
    // The same request now gets its real answer, as the forced one was good for a single use.
    EXPECT_EQ(putPart(owner, upload, 1000), 200);
}

TEST_F(StorageControlsTest, AnUploadIsBoundedInPartsBytesAndTimeAndCanBeAborted)
{
    const QString owner = newOwner();
    const auto complete = [&](qint64 upload) { return call(owner, "POST", QStringLiteral("/assets/uploads/%1").arg(upload)); };
    // Small enough for each limit to be reached on its own: two parts, ten bytes, sixty seconds.
    control->setUploadLimits({{QStringLiteral("max_parts"), 2}, {QStringLiteral("max_bytes"), 10}, {QStringLiteral("ttl_seconds"), 60}});

    // Parts past the count, or bytes past the size, are refused and not kept.
    const qint64 counted = start(owner);
    // One byte is kept, and 10 more would make 11, one too many. Then 9 make exactly 10 in two
    // parts. The empty part after that adds no bytes, so the count is the only limit it can break.
    EXPECT_EQ(putPart(owner, counted, 1), 200);
    EXPECT_EQ(putPart(owner, counted, 10), 413) << "one byte past the upload's size";
    EXPECT_EQ(putPart(owner, counted, 9), 200);
    EXPECT_EQ(putPart(owner, counted, 0), 413) << "a third part";
    const HttpResponse done = complete(counted);
    ASSERT_EQ(done.status, 200);
    // The answer is a bare JSON string, so it is put in brackets and read as the one element of an
    // array.
    const QString asset = QJsonDocument::fromJson("[" + done.body + "]").array().at(0).toString();
    EXPECT_EQ(call(owner, "GET", QStringLiteral("/assets/") + asset).body, QByteArray(10, 'x'));

    // Aborted: its parts are gone, and only its owner may abort it.
    const qint64 aborted = start(owner);
    EXPECT_EQ(putPart(owner, aborted, 5), 200);
    const QString abortPath = QStringLiteral("/assets/uploads/%1").arg(aborted);
    // A stranger gets the same 404 as for an upload that does not exist, and the owner's abort
    // after it still succeeds with 204.
    EXPECT_EQ(call(newOwner(), "DELETE", abortPath).status, 404);
    EXPECT_EQ(call(owner, "DELETE", abortPath).status, 204);
    EXPECT_EQ(call(owner, "DELETE", abortPath).status, 404);
    EXPECT_EQ(putPart(owner, aborted, 1), 404);
    EXPECT_EQ(complete(aborted).status, 404);

    // Left open past its time, an upload is dropped with its parts.
    const qint64 stale = start(owner);
    EXPECT_EQ(putPart(owner, stale, 5), 200);
    // One second past the limit of 60, by moving the services' clock instead of waiting.
    control->advanceClock(61);
    EXPECT_EQ(putPart(owner, stale, 1), 404);
    EXPECT_EQ(complete(stale).status, 404);

    // Whoever has no quota of their own has the default one.
    control->setUploadLimits({{QStringLiteral("default_quota_bytes"), 4}});
    const qint64 quoted = start(owner);
    const HttpResponse over = call(owner, "PUT", QStringLiteral("/assets/uploads/%1").arg(quoted), "12345");
    EXPECT_EQ(over.status, 507);
    EXPECT_TRUE(over.body.contains("quota of 4 bytes")) << over.body.toStdString();
    // The owner's own quota replaces the default of 4 bytes at once, even for an upload already
    // begun: the five bytes just refused are now taken.
    control->setQuota(owner, 100);
    EXPECT_EQ(putPart(owner, quoted, 5), 200);
}
