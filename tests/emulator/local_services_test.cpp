// The assets service of the local services, driven through the HTTPS client as
// the application's transports drive it.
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

const QString kRoot = QStringLiteral("00000000-0000-0000-0000-000000000000");

class AssetsServiceTest : public test::LocalServicesTest {
protected:
    void SetUp() override
    {
        LocalServicesTest::SetUp();
        client = std::make_unique<SecureHttpClient>(env.securityContext(), Pinset());
        owner = QUuid::createUuid().toString(QUuid::Id128);
        token = control->token(owner);
    }

    HttpResponse call(const QByteArray& method, const QString& path, const QByteArray& body = {}, std::optional<QString> bearer = {})
    {
        HttpRequest request{method, QUrl(env.assetsBaseUrl + path), {}, body};
        const QString t = bearer.value_or(token);
        if (!t.isEmpty())
            request.headers.append({QByteArrayLiteral("Authorization"), ("Bearer " + t).toUtf8()});
        if (!body.isEmpty())
            request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
        return await(client->send(request));
    }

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
        if (started.status != 200)
            return started;
        const qint64 upload = QJsonDocument::fromJson(started.body).object().value(QStringLiteral("UpId")).toInteger();
        call("PUT", QStringLiteral("/assets/uploads/%1").arg(upload), content, bearer);
        return call("POST", QStringLiteral("/assets/uploads/%1").arg(upload), {}, bearer);
    }

    std::unique_ptr<SecureHttpClient> client;
    QString owner;
    QString token;
};

constexpr char kBase64UrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

} // namespace

TEST_F(AssetsServiceTest, UploadsInPartsListsDownloadsAndDeletes)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const HttpResponse started = call("POST", QStringLiteral("/assets"), descriptor(id, owner));
    ASSERT_EQ(started.status, 200) << started.body.toStdString();
    const qint64 upload = QJsonDocument::fromJson(started.body).object().value(QStringLiteral("UpId")).toInteger();
    ASSERT_GT(upload, 0);

    const QByteArray first("ab\0c", 4);
    EXPECT_EQ(call("PUT", QStringLiteral("/assets/uploads/%1").arg(upload), first).status, 200);
    EXPECT_EQ(call("PUT", QStringLiteral("/assets/uploads/%1").arg(upload), "d").status, 200);
    const HttpResponse completed = call("POST", QStringLiteral("/assets/uploads/%1").arg(upload));
    ASSERT_EQ(completed.status, 200);
    EXPECT_EQ(completed.body, '"' + id.toUtf8() + '"');

    const HttpResponse listed = call("GET", QStringLiteral("/assets?parent=") + kRoot);
    const QJsonArray assets = QJsonDocument::fromJson(listed.body).array();
    ASSERT_EQ(assets.size(), 1);
    EXPECT_EQ(assets.first().toObject().value(QStringLiteral("id")).toString(), id);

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
    EXPECT_EQ(call("GET", QStringLiteral("/settings"), {}, token + QStringLiteral("x")).status, 401);
    EXPECT_EQ(call("GET", QStringLiteral("/settings"), {}, control->token(owner, -1)).status, 401) << "expired";
    EXPECT_EQ(call("POST", QStringLiteral("/assets"), descriptor(id, QStringLiteral("someone-else"))).status, 400);

    const qint64 upload = QJsonDocument::fromJson(call("POST", QStringLiteral("/assets"), descriptor(id, owner)).body)
                              .object().value(QStringLiteral("UpId")).toInteger();
    call("PUT", QStringLiteral("/assets/uploads/%1").arg(upload), "x");
    ASSERT_EQ(call("POST", QStringLiteral("/assets/uploads/%1").arg(upload)).status, 200);

    const QString stranger = control->token(QStringLiteral("stranger"));
    EXPECT_EQ(call("GET", QStringLiteral("/assets/") + id, {}, stranger).status, 404);
    EXPECT_EQ(call("DELETE", QStringLiteral("/assets/") + id, {}, stranger).status, 404);
    EXPECT_EQ(QJsonDocument::fromJson(call("GET", QStringLiteral("/assets?parent=") + kRoot, {}, stranger).body).array().size(), 0);
    EXPECT_EQ(call("POST", QStringLiteral("/assets"), descriptor(id, owner)).status, 409) << "the id is taken";
    EXPECT_EQ(call("GET", QStringLiteral("/assets?parent=not-a-uuid")).status, 400);
}

TEST_F(AssetsServiceTest, AForcedAnswerReplacesOnlyTheNextOne)
{
    control->forceNext(QStringLiteral("GET"), QStringLiteral("/assets/api/v1/settings"), 507, QStringLiteral("InsufficientStorage"),
                       QStringLiteral("text/plain"));
    const HttpResponse forced = call("GET", QStringLiteral("/settings"));
    EXPECT_EQ(forced.status, 507);
    EXPECT_EQ(forced.body, QByteArrayLiteral("InsufficientStorage"));
    EXPECT_EQ(call("GET", QStringLiteral("/settings")).status, 200);
}

TEST_F(AssetsServiceTest, ATokenWhoseSignatureIsSpelledWithPaddingBitsIsRefused)
{
    ASSERT_EQ(call("GET", QStringLiteral("/settings")).status, 200);
    // The last character of the signature carries bits beyond its last byte;
    // the issuer leaves them clear. Setting any of them keeps the decoded bytes
    // (and so the signature) the same while the text differs.
    const qsizetype signatureLength = token.size() - token.lastIndexOf(u'.') - 1;
    const int paddingBits = static_cast<int>(signatureLength * 6 % 8);
    ASSERT_GT(paddingBits, 0) << "a 64-byte signature leaves bits over in its last character";
    const int last = static_cast<int>(std::string_view(kBase64UrlAlphabet).find(token.back().toLatin1()));
    ASSERT_EQ(last & ((1 << paddingBits) - 1), 0) << "the issued token is canonical";
    for (int padding = 1; padding < (1 << paddingBits); ++padding) {
        QString altered = token;
        altered.back() = QLatin1Char(kBase64UrlAlphabet[last | padding]);
        EXPECT_EQ(call("GET", QStringLiteral("/settings"), {}, altered).status, 401) << "padding bits " << padding;
    }
}

TEST_F(AssetsServiceTest, AnotherOwnersAssetIdAnswersExactlyAsAnUnknownId)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString unknown = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_EQ(upload(id, "mine", owner, token).status, 200);

    const QString other = QUuid::createUuid().toString(QUuid::Id128);
    const QString otherToken = control->token(other);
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
    EXPECT_EQ(call("DELETE", QStringLiteral("/assets/") + id, {}, otherToken).status, 204);
    EXPECT_EQ(call("GET", QStringLiteral("/assets/") + id).body, QByteArray("mine"));
}
