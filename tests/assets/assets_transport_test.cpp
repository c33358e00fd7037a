// The assets transport against the local services: what it sends, how it reads
// the answers, and every way a request fails.
#include "core/identifiers.h"
#include "emulator/services_fixture.h"
#include "platform/secure_http/secure_http_client.h"
#include "support/test_scope.h"
#include "vaultdata/transport/http_assets_transport.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QUuid>

#include <functional>

using namespace tav;
using tav::test::await;

namespace {

// The path as control matches and counts it, without host or query. A count for kAssets is exact:
// a download's GET goes to kAssets plus "/" and the id, and is counted under that longer path.
const QString kAssets = QStringLiteral("/assets/api/v1/assets");
const QString kSection = QStringLiteral("00000000-0000-4000-8000-000000000004");

// The token is taken by value so that it lives in the coroutine's own frame. A reference could
// outlast what it refers to if the coroutine were resumed later.
QCoro::Task<std::optional<QString>> giveToken(std::optional<QString> token) { co_return token; }

// WithoutBraces gives the 36 characters with dashes that the transport accepts as an id. The form
// with braces is among those refused in IdentifiersMustBeUuidsOfEitherCase.
QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The sent form, for comparing descriptors readably.
std::string sent(const AssetDescriptor& descriptor) { return encodeAssetDescriptor(descriptor).toStdString(); }

using Operation = std::function<QCoro::Task<void>(AssetsTransport&)>;

// One call of each of the seven operations.
const std::pair<const char*, Operation> kEveryOperation[] = {
    {"list", [](AssetsTransport& t) -> QCoro::Task<void> { co_await t.list(kRootAssetParent); }},
    {"download", [](AssetsTransport& t) -> QCoro::Task<void> { co_await t.download(kSection); }},
    {"startUpload",
     [](AssetsTransport& t) -> QCoro::Task<void> {
         AssetDescriptor descriptor; // named: GCC 12 may destroy a temporary of a co_await expression twice
         // The descriptor keeps its defaults, because the outcome comes from a forced answer or
         // from the absent token and not from what is sent.
         co_await t.startUpload(std::move(descriptor));
     }},
    {"uploadChunk", [](AssetsTransport& t) -> QCoro::Task<void> { co_await t.uploadChunk(1, "x"); }},
    {"completeUpload", [](AssetsTransport& t) -> QCoro::Task<void> { co_await t.completeUpload(1); }},
    {"delete", [](AssetsTransport& t) -> QCoro::Task<void> { co_await t.remove(kSection); }},
    {"fetchSettings", [](AssetsTransport& t) -> QCoro::Task<void> { co_await t.fetchSettings(); }},
};

// Each test gets its own owner and a transport that holds that owner's token. Tests steer the
// services through control: they force an answer, run an operation through await, then read how
// many requests arrived for a method and path. The private helpers build descriptors and store
// bodies, so a test states only what differs.
class AssetsTransportTest : public test::LocalServicesTest {
protected:
    void SetUp() override
    {
        // The base goes first: the line that makes the transport already needs control and env.
        LocalServicesTest::SetUp();
        // A new owner for each test keeps listings apart, since the services show an owner only
        // that owner's assets. Id128 is the form of 32 digits without dashes, unlike the ids of
        // assets.
        owner = QUuid::createUuid().toString(QUuid::Id128);
        transport = transportWith(control->token(owner));
    }

    // Builds a transport for any token. std::nullopt stands for a session that has none, and
    // another owner's token gives the stranger of the last test.
    std::unique_ptr<HttpAssetsTransport> transportWith(std::optional<QString> token) const
    {
        // The token is captured by value because the transport calls the lambda after this
        // function has returned, when the parameter is gone.
        return std::make_unique<HttpAssetsTransport>(
            env.assetsBaseUrl, [token] { return giveToken(token); },
            std::make_unique<SecureHttpClient>(env.securityContext(), Pinset()));
    }

    // A descriptor of the owner's that the services take.
    AssetDescriptor descriptor(const QString& id) const
    {
        // The members not set here keep their defaults, which the golden text below shows in their
        // sent form: type "FILE", usage "INHERITANCE" and destroy_on_death false.
        AssetDescriptor d;
        d.id = id;
        d.key = QByteArray::fromHex("00ff10");
        d.keyPub = QStringLiteral("0x0a0b");
        d.owner = owner;
        d.parent = kSection;
        d.restrictedPostDeath = true;
        d.metadata = QByteArray::fromHex("abcdef");
        // The size is stated by the descriptor and not measured: 1234 is listed back unchanged
        // even where the stored body is the four bytes of "body".
        d.size = 1234;
        return d;
    }

    // Stores a body in the given parts; gives the asset id the services answer.
    QString store(const AssetDescriptor& d, const QList<QByteArray>& parts)
    {
        // The number given here ties the parts and the completion to this upload, so it has to
        // come first.
        const std::int64_t upload = await(transport->startUpload(d));
        // Each part is awaited before the next is sent, which keeps the order of the list: "one "
        // and "two" are read back as "one two".
        for (const QByteArray& part : parts)
            await(transport->uploadChunk(upload, part));
        return await(transport->completeUpload(upload));
    }

    QString owner;
    std::unique_ptr<HttpAssetsTransport> transport;
};

} // namespace

// Each case forces one answer, runs the one operation that meets it and compares the whole error
// text. The forced method and path must fit the chosen operation, otherwise the request would miss
// the forced answer.
TEST_F(AssetsTransportTest, AFailedRequestGivesItsTypedErrorWithTheExactText)
{
    using Forced = test::ServicesControl::Forced;
    // An upload's number follows this prefix, so the forced answers for parts and completions
    // match with byPrefix() and not by a whole path.
    const QString uploads = kAssets + QStringLiteral("/uploads/");
    const QString settings = QStringLiteral("/assets/api/v1/settings");
    const struct {
        const char* name;
        Forced forced;
        // Taken from kEveryOperation by position: 0 list, 1 download, 2 startUpload, 3
        // uploadChunk, 4 completeUpload, 5 delete, 6 fetchSettings. Reordering that table would
        // pair these cases with the wrong operation.
        Operation operation;
        QString text;
        // Empty where the answer was a 200 whose body could not be used: there is no failing
        // status to report.
        std::optional<int> statusCode;
        // True for 413 and 507 by their status alone, and for a 400 whose body holds
        // InsufficientStorage. The plain 400 shows that the status by itself is not enough there.
        bool quota;
    } cases[] = {
        {"400", Forced("POST", kAssets, 400, R"({"message":"bad descriptor"})"), kEveryOperation[2].second,
         R"(AssetsTransportException: startUpload failed: HTTP 400 {"message":"bad descriptor"})", 400, false},
        {"404 on a listing", Forced("GET", kAssets, 404, "gone"), kEveryOperation[0].second,
         "AssetsTransportException: list failed: HTTP 404 gone", 404, false},
        {"413", Forced("PUT", uploads, 413, "too large").byPrefix(), kEveryOperation[3].second,
         "AssetsTransportException: uploadChunk failed: HTTP 413 too large", 413, true},
        {"500", Forced("GET", kAssets + u'/' + kSection, 500), kEveryOperation[1].second,
         "AssetsTransportException: download failed: HTTP 500 ", 500, false},
        {"507", Forced("POST", uploads, 507, "full").byPrefix(), kEveryOperation[4].second,
         "AssetsTransportException: completeUpload failed: HTTP 507 full", 507, true},
        {"400 whose body holds InsufficientStorage", Forced("POST", kAssets, 400, R"({"code":"InsufficientStorage"})"),
         kEveryOperation[2].second,
         R"(AssetsTransportException: startUpload failed: HTTP 400 {"code":"InsufficientStorage"})", 400, true},
        {"404 of a delete", Forced("DELETE", kAssets + u'/' + kSection, 404, "no such asset"),
         kEveryOperation[5].second, "AssetsTransportException: delete failed: HTTP 404 no such asset", 404, false},
        {"503 of the settings", Forced("GET", settings, 503, "later"), kEveryOperation[6].second,
         "AssetsTransportException: fetchSettings failed: HTTP 503 later", 503, false},
        {"an upload start without UpId", Forced("POST", kAssets, 200, R"({"upId":7})"), kEveryOperation[2].second,
         R"(AssetsTransportException: startUpload: expected UpId, got {"upId":7})", std::nullopt, false},
        {"an UpId that is not an integer", Forced("POST", kAssets, 200, R"({"UpId":"7"})"), kEveryOperation[2].second,
         R"(AssetsTransportException: startUpload: expected UpId, got {"UpId":"7"})", std::nullopt, false},
        {"a completion that is not a JSON string", Forced("POST", uploads, 200, R"({"id":"x"})").byPrefix(),
         kEveryOperation[4].second, "AssetsDecodeException: completeUpload: the answer is not a JSON string",
         std::nullopt, false},
        {"a listing that is not an array", Forced("GET", kAssets, 200, R"({"assets":[]})"), kEveryOperation[0].second,
         "AssetsDecodeException: listing is not a JSON array", std::nullopt, false},
        {"settings without a part size", Forced("GET", settings, 200, R"({"chunk_size":1})"), kEveryOperation[6].second,
         R"(AssetsDecodeException: settings "part_size" is missing)", std::nullopt, false},
    };
    for (const auto& c : cases) {
        control->force(c.forced);
        try {
            await(c.operation(*transport));
            // This records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const AssetsTransportException& e) {
            // Of the two handlers this one also compares status and quota, so it stands before the
            // general one, which would otherwise be the first to match.
            EXPECT_EQ(e.text(), c.text) << c.name;
            EXPECT_EQ(e.statusCode(), c.statusCode) << c.name;
            EXPECT_EQ(e.isQuotaExceeded(), c.quota) << c.name;
        } catch (const TavException& e) {
            // The decode errors end here, where only the text is compared. The text begins with
            // the exception's name, so an error of another type fails the comparison as well.
            EXPECT_EQ(e.text(), c.text) << c.name;
        }
    }
    // Nothing is retried: one request per failure.
    EXPECT_EQ(control->count(QStringLiteral("POST"), kAssets), 4);
    // The two are the listing answered with 404 and the one that is not an array. The failed
    // download went to the path of its asset.
    EXPECT_EQ(control->count(QStringLiteral("GET"), kAssets), 2);
}

TEST_F(AssetsTransportTest, ListingsReadTheDefaultsAndLenientHex)
{
    const QString id = newId();
    // The four strings a descriptor cannot do without. Each case appends its members after them,
    // which is why those begin with a comma.
    const QString required = QStringLiteral(R"("id":"%1","owner":"o","key_pub":"0xab","key":"0x0102")").arg(id);
    // Starts from a descriptor with just the required members, so a case names only what it
    // changes, and an untouched member is checked against its default.
    const auto expected = [&](const std::function<void(AssetDescriptor&)>& change) {
        AssetDescriptor d;
        d.id = id;
        d.owner = QStringLiteral("o");
        d.keyPub = QStringLiteral("0xab");
        d.key = QByteArray::fromHex("0102");
        change(d);
        return d;
    };
    // Examples of the reading: "0xABc" gives the one byte ab and drops the lone c, 12.9 is cut to
    // 12 and not rounded to 13, and null counts as absent. A whole pair that is not hex, such as
    // "zz", fails the entire listing.
    const struct {
        const char* name;
        QString members;                     // after the required ones
        std::optional<AssetDescriptor> read; // nothing: the listing fails to read
    } cases[] = {
        {"no type, usage, parent, flags, metadata or size", "", expected([](AssetDescriptor&) {})},
        {"null flags", R"(,"restricted_post_death":null,"destroy_on_death":null)", expected([](AssetDescriptor&) {})},
        {"set flags", R"(,"restricted_post_death":true,"destroy_on_death":true)",
         expected([](AssetDescriptor& d) { d.restrictedPostDeath = d.destroyOnDeath = true; })},
        {"other type, usage and parent", R"(,"type":"FOLDER","usage":"OTHER","parent":"P")",
         expected([](AssetDescriptor& d) {
             d.type = QStringLiteral("FOLDER");
             d.usage = QStringLiteral("OTHER");
             d.parent = QStringLiteral("P");
         })},
        {"metadata 0x", R"(,"metadata":"0x")", expected([](AssetDescriptor&) {})},
        {"metadata empty", R"(,"metadata":"")", expected([](AssetDescriptor&) {})},
        {"metadata 0xABc: either case, the odd digit ignored", R"(,"metadata":"0xABc")",
         expected([](AssetDescriptor& d) { d.metadata = QByteArray::fromHex("ab"); })},
        {"metadata without 0x", R"(,"metadata":"fF00")",
         expected([](AssetDescriptor& d) { d.metadata = QByteArray::fromHex("ff00"); })},
        {"size 12.9", R"(,"size":12.9)", expected([](AssetDescriptor& d) { d.size = 12; })},
        {"size null", R"(,"size":null)", expected([](AssetDescriptor&) {})},
        {"size 5", R"(,"size":5)", expected([](AssetDescriptor& d) { d.size = 5; })},
        {"a key pair that is not hex", R"(,"key":"0x01zz")", std::nullopt},
        {"a metadata pair that is not hex", R"(,"metadata":"0x0g")", std::nullopt},
        {"a size that is text", R"(,"size":"12")", std::nullopt},
        {"a flag that is text", R"(,"destroy_on_death":"true")", std::nullopt},
    };
    for (const auto& c : cases) {
        // A member given twice: the JSON reader keeps the last.
        const QString listing = QStringLiteral("[{") + required + c.members + QStringLiteral("}]");
        control->forceNext(QStringLiteral("GET"), kAssets, 200, listing);
        if (!c.read) {
            EXPECT_THROW(await(transport->list(kSection)), AssetsDecodeException) << c.name;
            continue;
        }
        const QList<AssetDescriptor> read = await(transport->list(kSection));
        // An assertion and not an expectation, because first() on an empty list is not allowed.
        ASSERT_EQ(read.size(), 1) << c.name;
        EXPECT_EQ(sent(read.first()), sent(*c.read)) << c.name;
    }
    // A descriptor without one of its required strings.
    for (const char* missing : {"id", "owner", "key_pub", "key"}) {
        // A complete descriptor stands before the faulty one, so the test also shows that one bad
        // entry fails the whole listing and is not skipped. Renaming the member to "x" takes it
        // away. The pattern includes the closing quote and colon, so "key" does not touch
        // "key_pub".
        const QString listing =
            QStringLiteral(R"([{"id":"%1","owner":"o","key_pub":"0xab","key":"0x01"},{%2}])")
                .arg(id,
                     QString(required).replace(QStringLiteral("\"%1\":").arg(QLatin1String(missing)),
                                               QStringLiteral("\"x\":")));
        control->forceNext(QStringLiteral("GET"), kAssets, 200, listing);
        EXPECT_THROW(await(transport->list(kSection)), AssetsDecodeException) << missing;
    }
}

TEST_F(AssetsTransportTest, WithoutATokenNothingIsSent)
{
    // SetUp's own transport has a token, so a second one without any is needed here.
    const auto locked = transportWith(std::nullopt);
    for (const auto& [name, operation] : kEveryOperation) {
        try {
            await(operation(*locked));
            ADD_FAILURE() << name << ": no failure";
        } catch (const AssetsAuthRequiredException& e) {
            EXPECT_EQ(e.text(),
                      QStringLiteral(
                          "AssetsAuthRequiredException: no session token — the vault is locked/unauthenticated"))
                << name;
        }
    }
    // The counts of all paths are compared with an empty object, so a request to any path would
    // show, not just one to kAssets.
    EXPECT_EQ(control->counts(), QJsonObject()) << "no request reached the services";
}

TEST_F(AssetsTransportTest, IdentifiersMustBeUuidsOfEitherCase)
{
    const QString id = newId();
    const QString upper = id.toUpper();
    // Upper case is sent as it is.
    EXPECT_TRUE(await(transport->list(upper)).isEmpty());
    // The error's type matters: the id passed the check and the services, which hold no such
    // asset, refused it. A malformed id would give InvalidIdentifierException before anything is
    // sent.
    EXPECT_THROW(await(transport->download(upper)), AssetsTransportException);
    EXPECT_THROW(await(transport->remove(upper)), AssetsTransportException);
    EXPECT_EQ(control->count(QStringLiteral("GET"), kAssets), 1);
    EXPECT_EQ(control->count(QStringLiteral("GET"), kAssets + u'/' + upper), 1);
    EXPECT_EQ(control->count(QStringLiteral("DELETE"), kAssets + u'/' + upper), 1);

    // Clears the three requests made above, which would otherwise break the last expectation of
    // this test.
    control->reset();
    // Near misses of a UUID. The one ending in g keeps the length of 36, so only its last digit is
    // wrong. Both forms with dots would resolve to the settings path if they were joined to the
    // assets path: the second climbs over the id and then over "assets".
    const QString refused[] = {
        QString(),
        QStringLiteral("not-a-uuid"),
        u'{' + id + u'}',
        id + u'\n',
        u' ' + id,
        QString(id).remove(u'-'),
        id.left(35) + u'g',
        QStringLiteral("../settings"),
        id + QStringLiteral("/../../settings"),
    };
    for (const QString& bad : refused) {
        // A coroutine lambda reads its captures from the closure and not from its own frame, so
        // the closure must live until the coroutine ends. This array holds it through the await.
        const std::pair<QString, Operation> operations[] = {
            {QStringLiteral("parent id"), [bad](AssetsTransport& t) -> QCoro::Task<void> { co_await t.list(bad); }},
            {QStringLiteral("asset id"), [bad](AssetsTransport& t) -> QCoro::Task<void> { co_await t.download(bad); }},
            {QStringLiteral("asset id"), [bad](AssetsTransport& t) -> QCoro::Task<void> { co_await t.remove(bad); }},
        };
        for (const auto& [label, operation] : operations) {
            try {
                await(operation(*transport));
                ADD_FAILURE() << bad.toStdString() << ": accepted";
            } catch (const InvalidIdentifierException& e) {
                EXPECT_EQ(e.label(), label) << bad.toStdString();
            }
        }
    }
    EXPECT_EQ(control->counts(), QJsonObject()) << "no refused id reached the services";
}

TEST_F(AssetsTransportTest, TheSentFormIsByteForByteTheDescriptorsKeyOrder)
{
    const QString id = newId();
    const AssetDescriptor d = descriptor(id);
    // The order of the members is part of the expectation. A QJsonObject sorts its members by name
    // and would put destroy_on_death first. The key's leading zero byte is kept as "00".
    const QString golden =
        QStringLiteral(R"({"id":"%1","key":"0x00ff10","key_pub":"0x0a0b","owner":"%2","type":"FILE",)"
                       R"("parent":"00000000-0000-4000-8000-000000000004","restricted_post_death":true,)"
                       R"("destroy_on_death":false,"usage":"INHERITANCE","metadata":"0xabcdef","size":1234})")
            .arg(id, owner);
    EXPECT_EQ(encodeAssetDescriptor(d).toStdString(), golden.toStdString());

    // The services list the descriptor exactly as it arrived.
    EXPECT_EQ(store(d, {"body"}), id);
    // A plain client reads the answer's bytes as they come. Through the transport they would be
    // decoded, and the order of the members would be lost.
    SecureHttpClient client(env.securityContext(), Pinset());
    const HttpResponse listed = await(client.get(QUrl(env.assetsBaseUrl + QStringLiteral("/assets?parent=") + kSection),
                                                 {{"Authorization", "Bearer " + control->token(owner).toUtf8()}}));
    EXPECT_EQ(listed.body.toStdString(), (u'[' + golden + u']').toStdString());
}

TEST_F(AssetsTransportTest, AnEmptyBodyIsSentAsOneEmptyPart)
{
    AssetDescriptor d = descriptor(newId());
    d.size = 0;
    const std::int64_t upload = await(transport->startUpload(d));
    // No part at all would be another request sequence; the count below makes sure this empty one
    // really went out as a PUT.
    await(transport->uploadChunk(upload, QByteArray()));
    EXPECT_EQ(await(transport->completeUpload(upload)), d.id);
    EXPECT_EQ(control->count(QStringLiteral("PUT"), kAssets + QStringLiteral("/uploads/%1").arg(upload)), 1);
    const QByteArray body = await(transport->download(d.id));
    EXPECT_TRUE(body.isEmpty()) << body.size() << " bytes";
}

TEST_F(AssetsTransportTest, UploadsListsDownloadsAndDeletes)
{
    const UploadSettings settings = await(transport->fetchSettings());
    EXPECT_GT(settings.chunkSize, 0);
    EXPECT_GT(settings.partSize, 0);

    const AssetDescriptor first = descriptor(newId());
    AssetDescriptor second = descriptor(newId());
    // The two descriptors differ in a flag and in metadata as well as in id, so mixed-up entries
    // would not compare equal.
    second.destroyOnDeath = true;
    second.metadata.clear();
    // The length is given because the first byte is zero: without it the array would end there and
    // be empty.
    const QByteArray binary("\0\x01\xff", 3);
    EXPECT_EQ(store(first, {"one ", "two"}), first.id);
    EXPECT_EQ(store(second, {binary}), second.id);

    const QList<AssetDescriptor> listed = await(transport->list(kSection));
    ASSERT_EQ(listed.size(), 2);
    // The listing is expected in the order of storing, first before second.
    EXPECT_EQ(sent(listed[0]), sent(first));
    EXPECT_EQ(sent(listed[1]), sent(second));
    // Both assets have kSection as their parent, so the root must not list them.
    EXPECT_TRUE(await(transport->list(kRootAssetParent)).isEmpty());
    EXPECT_EQ(await(transport->download(first.id)), QByteArray("one two"));
    EXPECT_EQ(await(transport->download(second.id)), binary);

    await(transport->remove(first.id));
    ASSERT_EQ(await(transport->list(kSection)).size(), 1);
    EXPECT_THROW(await(transport->download(first.id)), AssetsTransportException);
    // Another owner's token sees nothing of it.
    const auto stranger = transportWith(control->token(QUuid::createUuid().toString(QUuid::Id128)));
    EXPECT_TRUE(await(stranger->list(kSection)).isEmpty());
    // The second asset still exists, so this failure comes from the token's owner and not from the
    // deletion above.
    EXPECT_THROW(await(stranger->download(second.id)), AssetsTransportException);
}
