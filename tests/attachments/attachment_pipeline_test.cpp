// The attachment pipeline against the real core and the local services: how a
// file is cut, sealed and sent, what comes back, and how each failure reaches
// the caller.
#include "bindings/core_lib.h"
#include "emulator/services_fixture.h"
#include "platform/secure_http/http_client_factory.h"
#include "session/vault_session.h"
#include "support/test_owner.h"
#include "support/test_scope.h"
#include "vaultdata/attachments/attachment_pipeline.h"
#include "vaultdata/crypto_vault_repository.h"
#include "vaultdata/transport/http_assets_transport.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <utility>

using namespace tav;
using tav::test::await;

namespace {

// The owner's keys seal and open in nearly every test; the stranger's serve to show that a stored
// attachment does not open under other keys.
struct Core {
    std::shared_ptr<CoreLib> core;
    test::TestOwner owner;
    test::TestOwner stranger; // another owner's keys
};

// One core and two key sets for the whole suite: making keys is the slow part.
Core& real()
{
    // Built on the first call and kept until the process ends. Since all tests share this core, a
    // call left pending by one would show up in the pendingCalls checks of another.
    static Core made = [] {
        Core c;
        c.core = test::openCore(QStringLiteral(TAV_REAL_CORE));
        c.owner = test::makeOwner(*c.core);
        c.stranger = test::makeOwner(*c.core);
        return c;
    }();
    return made;
}

// The assets service as the pipeline sees it, with every call recorded and a
// hook before each part and after the start, where a test makes the services
// answer the next request of that upload its own way.
class ObservedTransport final : public AssetsTransport {
public:
    explicit ObservedTransport(std::shared_ptr<AssetsTransport> inner) : m_inner(std::move(inner)) {}

    // Listing, download and removal are forwarded without a record, so calls holds just the steps
    // of a transfer that the tests compare: settings, start, part and complete.
    QCoro::Task<QList<AssetDescriptor>> list(QString parentId) override { return m_inner->list(std::move(parentId)); }
    QCoro::Task<QByteArray> download(QString assetId) override { return m_inner->download(std::move(assetId)); }
    QCoro::Task<std::int64_t> startUpload(AssetDescriptor descriptor) override
    {
        calls.append(QStringLiteral("start"));
        // Copied before the descriptor is moved into the inner transport, so a start that fails is
        // recorded too.
        descriptors.append(descriptor);
        const std::int64_t id = co_await m_inner->startUpload(std::move(descriptor));
        // Cleared only once the start has succeeded: after a refused start, the list still
        // describes the upload before it.
        parts.clear();
        // The earliest moment at which the upload's id is known, and with it the path of its parts
        // and completion. A forced answer for either can be set up from here on.
        if (afterStart)
            afterStart(id);
        co_return id;
    }
    QCoro::Task<void> uploadChunk(std::int64_t uploadId, QByteArray bytes) override
    {
        calls.append(QStringLiteral("part"));
        // Runs before the request leaves, so an answer forced here meets this very part. The
        // number is the count of accepted parts plus one. A hook that throws fails the part
        // without any request: calls then names it, parts does not.
        if (beforePart)
            beforePart(uploadId, int(parts.size()) + 1);
        // Read before the move, which leaves the array's content unspecified, and recorded only
        // after the inner transport has accepted the part.
        const qsizetype size = bytes.size();
        co_await m_inner->uploadChunk(uploadId, std::move(bytes));
        parts.append(size);
    }
    // Hands back the inner task instead of being a coroutine itself, so the entry in calls is made
    // at the call, whether or not the completion then succeeds.
    QCoro::Task<QString> completeUpload(std::int64_t uploadId) override
    {
        calls.append(QStringLiteral("complete"));
        return m_inner->completeUpload(uploadId);
    }
    QCoro::Task<void> remove(QString assetId) override { return m_inner->remove(std::move(assetId)); }
    QCoro::Task<UploadSettings> fetchSettings() override
    {
        calls.append(QStringLiteral("settings"));
        return m_inner->fetchSettings();
    }

    // Grows over all uploads of a test, and through storeRaw as well; a test that compares it
    // after several transfers clears it first.
    QStringList calls;
    QList<AssetDescriptor> descriptors; // as sent at each start
    QList<qsizetype> parts;             // sizes of the parts the last upload sent
    std::function<void(std::int64_t uploadId)> afterStart;
    std::function<void(std::int64_t uploadId, int part)> beforePart; // part counts from 1

private:
    std::shared_ptr<AssetsTransport> m_inner;
};

// A source that records, each time it is asked for a slice, how many parts
// the transport had taken by then (into a list the test keeps, since the
// pipeline lets the source go when the transfer ends), and fails on the call
// it is told to (counting from 1; 0: never).
class WatchedSource final : public ByteSource {
public:
    // The transport and the list are held by reference and must outlive the source. The list must
    // start empty, because its length serves as the call counter.
    WatchedSource(QByteArray bytes, qsizetype slice, const ObservedTransport& transport, QList<qsizetype>& partsWhenAsked,
                  qsizetype failOnCall = 0)
        : m_inner(std::move(bytes), slice), m_transport(transport), m_partsWhenAsked(partsWhenAsked),
          m_failOnCall(failOnCall)
    {
    }
    QCoro::Task<std::optional<QByteArray>> next() override
    {
        // Recorded before the failure check, so the failing call is counted too: with failOnCall
        // at 3, the third entry is made and then the source throws. At 0 it never throws, as the
        // list holds at least one entry by then.
        m_partsWhenAsked.append(m_transport.parts.size());
        if (m_failOnCall == m_partsWhenAsked.size())
            throw std::runtime_error("the disk went away");
        std::optional<QByteArray> slice = co_await m_inner.next();
        co_return slice;
    }

private:
    MemoryByteSource m_inner;
    const ObservedTransport& m_transport;
    QList<qsizetype>& m_partsWhenAsked;
    qsizetype m_failOnCall;
};

// The pattern repeats every 23 bytes, which does not divide the chunk of 32, so neighbouring
// chunks differ: the second starts 9 letters further on. The seeds 'a' and 'A' give ranges without
// a common byte.
QByteArray content(qsizetype size, char seed = 'a')
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 23);
    return bytes;
}

constexpr std::int64_t kChunk = 32;
// Sealing adds 16 bytes to each piece, so a full chunk of 32 travels as 48.
constexpr std::int64_t kSealedPiece = kChunk + 16;

// Sizes of the sealed pieces of a file of n bytes, cut in chunks of kChunk.
QList<qsizetype> sealedPieces(std::int64_t n)
{
    QList<qsizetype> pieces;
    std::int64_t left = n;
    // Strictly greater, so the last piece is never an empty one after a full chunk: 32 bytes give
    // one piece of 48, and 33 give 48 and 17. An empty file still has one piece, of 16 bytes.
    while (left > kChunk) {
        pieces.append(kSealedPiece);
        left -= kChunk;
    }
    pieces.append(qsizetype(left + 16));
    return pieces;
}

class AttachmentPipelineTest : public test::LocalServicesTest {
protected:
    void SetUp() override
    {
        // Must come first: env and control, used just below, belong to the base fixture.
        LocalServicesTest::SetUp();
        // Kept as a member because the transport's token callback reads it when called. A test can
        // thus change the sender, or remove the token, after the transport has been built.
        token = control->token(real().owner.userId);
        factory = std::make_shared<HttpClientFactory>(env.securityContext(), Pinset());
        auto http = std::make_shared<HttpAssetsTransport>(
            // A copy: QCoro moves from a non-const lvalue that is co_returned.
            env.assetsBaseUrl, [this]() -> QCoro::Task<std::optional<QString>> { co_return std::optional(token); },
            factory->create());
        transport = std::make_shared<ObservedTransport>(http);
    }

    // Each call makes a separate pipeline over the same transport and core, so what one stores
    // another can read. Keys and owner id are independent: the stranger's case changes only the
    // keys, the quota cases only the id.
    std::shared_ptr<AttachmentPipeline> pipeline(OwnerKeys keys = real().owner.keys,
                                                 QString ownerId = real().owner.userId)
    {
        return std::make_shared<AttachmentPipeline>(std::move(keys), std::move(ownerId), transport,
                                                    VaultCryptoService(*real().core));
    }

    // The default slice of 7 bytes is shorter than a chunk and does not divide it, so pieces must
    // be put together from several slices and slices split between pieces.
    AttachmentRef upload(AttachmentPipeline& p, const QByteArray& bytes, qsizetype slice = 7,
                         AttachmentPipeline::Progress progress = {})
    {
        return await(p.upload(QStringLiteral("scan.pdf"), QStringLiteral("application/pdf"), std::move(progress),
                              std::make_unique<MemoryByteSource>(bytes, slice), bytes.size()));
    }

    // The path of an upload's part and completion requests on the services.
    QString uploadPath(std::int64_t uploadId) const
    {
        // Only the path, without the host, as forced answers are matched by method and path. Parts
        // and completion share it and differ in the method: PUT for a part, POST for the
        // completion.
        return QUrl(env.assetsBaseUrl).path() + QStringLiteral("/assets/uploads/%1").arg(uploadId);
    }

    // Stores `body` under the descriptor's id in place of what is there.
    void replaceStored(const AssetDescriptor& descriptor, const QByteArray& body)
    {
        await(transport->remove(descriptor.id));
        storeRaw(descriptor, body);
    }
    // Sends the body as one part straight through the transport, with no sealing and no check by
    // the pipeline. The transport is the observed one, so this adds to calls and descriptors and
    // replaces parts.
    void storeRaw(const AssetDescriptor& descriptor, const QByteArray& body)
    {
        const std::int64_t id = await(transport->startUpload(descriptor));
        await(transport->uploadChunk(id, body));
        await(transport->completeUpload(id));
    }

    std::optional<QString> token;
    std::shared_ptr<HttpClientFactory> factory;
    std::shared_ptr<ObservedTransport> transport;
};

// What a failed transfer threw: its type name and message.
template <typename Fn>
std::pair<QString, QString> failureOf(Fn&& run)
{
    // The project's own exceptions are caught first to keep their type name; other standard ones
    // share one label. Without a failure the result is a pair of empty strings, which matches no
    // expected failure.
    try {
        run();
    } catch (const TavException& e) {
        return {e.typeName(), e.message()};
    } catch (const std::exception& e) {
        return {QStringLiteral("std::exception"), QString::fromUtf8(e.what())};
    }
    return {};
}

} // namespace

TEST_F(AttachmentPipelineTest, CutsSealsAndSendsEverySizeInPartsAndReadsItBack)
{
    struct PartSize {
        const char* name;
        std::function<std::int64_t(std::int64_t body)> of;
        bool piecesAreParts; // else the whole body goes as one part
    };
    // Pieces are gathered until they reach the part size and are not split to fit it. At 47 a full
    // piece of 48 already exceeds it and goes alone. At exactly the body's size the last piece
    // completes the part, and no empty part may follow.
    const PartSize partSizes[] = {
        {"smaller than one sealed piece", [](std::int64_t) { return kSealedPiece - 1; }, true},
        {"the whole body", [](std::int64_t body) { return body; }, false},
        {"larger than the body", [](std::int64_t body) { return body + 1; }, false},
    };
    auto p = pipeline();
    // The sizes around each boundary: no content, a single byte, one below a chunk, a full chunk,
    // one above it, and two full chunks with a tail of one byte.
    for (const std::int64_t n : {std::int64_t(0), std::int64_t(1), kChunk - 1, kChunk, kChunk + 1, 2 * kChunk + 1}) {
        const QList<qsizetype> pieces = sealedPieces(n);
        // For 65 bytes there are three pieces, so the stored body has 65 + 48 = 113 bytes.
        const std::int64_t body = n + 16 * pieces.size();
        for (const PartSize& partSize : partSizes) {
            SCOPED_TRACE(testing::Message() << "size " << n << ", part size " << partSize.name);
            control->setUploadSettings(kChunk, partSize.of(body));
            const QByteArray bytes = content(n);
            const AttachmentRef ref = upload(*p, bytes);

            EXPECT_EQ(ref.fileName, QStringLiteral("scan.pdf"));
            EXPECT_EQ(ref.mimeType, std::optional<QString>(QStringLiteral("application/pdf")));
            EXPECT_EQ(ref.sizeBytes, n);
            EXPECT_EQ(transport->parts, partSize.piecesAreParts ? pieces : QList<qsizetype>{qsizetype(body)});
            // Read through the transport, the asset is still sealed; only the pipeline's download
            // turns it back into the content.
            EXPECT_EQ(await(transport->download(ref.id)).size(), body);
            EXPECT_EQ(await(p->download(ref)), bytes);
        }
    }

    // The descriptor as listed: the attachment directory, the stream's key and
    // nonce prefix, the announced size.
    const AssetDescriptor& sent = transport->descriptors.last();
    const QList<AssetDescriptor> listed = await(transport->list(kAttachmentDirectory));
    // Looked up by id, since the directory holds each upload made by the loops above.
    const auto stored = std::find_if(listed.begin(), listed.end(), [&](const AssetDescriptor& d) { return d.id == sent.id; });
    ASSERT_NE(stored, listed.end());
    EXPECT_EQ(*stored, sent);
    EXPECT_EQ(sent.parent, kAttachmentDirectory);
    EXPECT_EQ(sent.owner, real().owner.userId);
    EXPECT_EQ(sent.keyPub, hexWithPrefix(real().owner.keys->x25519Pk));
    EXPECT_FALSE(sent.key.isEmpty());
    EXPECT_FALSE(sent.metadata.isEmpty());
    // The announced size is that of the content, not of the sealed body: 65 here, while 113 bytes
    // were sent.
    EXPECT_EQ(sent.size, 2 * kChunk + 1);
    // In the text of a UUID, index 14 is the version digit, after 8 digits, a hyphen, 4 digits and
    // a hyphen. A 4 marks a random one.
    EXPECT_EQ(sent.id.at(14), u'4');
    EXPECT_EQ(sent.type, QStringLiteral("FILE"));
    EXPECT_EQ(sent.usage, QStringLiteral("INHERITANCE"));
    EXPECT_FALSE(sent.restrictedPostDeath || sent.destroyOnDeath);
}

TEST_F(AttachmentPipelineTest, ADisposedPipelineRefusesDownloadsAsLockedAlsoOneStillRunning)
{
    auto p = pipeline();
    const AttachmentRef ref = upload(*p, content(100));
    // A QCoro task starts running when it is created, so this download is already under way when
    // the pipeline is disposed of on the next line.
    QCoro::Task<QByteArray> running = p->download(ref);
    p->dispose();
    EXPECT_THROW(await(std::move(running)), VaultLockedException);
    EXPECT_THROW(await(p->download(ref)), VaultLockedException);
    // Disposal ends that one pipeline only: another over the same keys and transport still reads
    // the attachment.
    EXPECT_EQ(await(pipeline()->download(ref)), content(100));
}

TEST_F(AttachmentPipelineTest, ReportsEachChunkAndTheLastPieceAndReadsOnlyWhatItHasSent)
{
    control->setUploadSettings(kChunk, kSealedPiece);
    auto p = pipeline();
    QList<std::pair<std::int64_t, std::int64_t>> progress;
    upload(*p, content(2 * kChunk + 1), 7, [&](std::int64_t sent, std::int64_t total) { progress.append({sent, total}); });
    // Progress counts bytes of content, not sealed bytes, and the last report equals the total:
    // 32, 64 and 65 of 65.
    EXPECT_EQ(progress, (QList<std::pair<std::int64_t, std::int64_t>>{
                            {kChunk, 2 * kChunk + 1}, {2 * kChunk, 2 * kChunk + 1}, {2 * kChunk + 1, 2 * kChunk + 1}}));

    // Every piece is a part here: when the source is asked for more, every
    // piece its earlier slices filled has been sealed and sent.
    const QByteArray bytes = content(260);
    QList<qsizetype> partsWhenAsked;
    const AttachmentRef ref = await(p->upload(QStringLiteral("a.bin"), std::nullopt, {},
                                              std::make_unique<WatchedSource>(bytes, 50, *transport, partsWhenAsked), 260));
    QList<qsizetype> expected;
    // The slices deliver 0, 50, 100, 150, 200, 250 and 260 bytes before each request, which gives
    // 0, 1, 3, 4, 6, 7 and 8 parts. The minus one holds back a chunk that is just full, as it may
    // turn out to be the last piece.
    for (qsizetype delivered = 0; expected.size() < partsWhenAsked.size(); delivered += 50)
        expected.append(delivered == 0 ? 0 : (std::min<qsizetype>(delivered, 260) - 1) / kChunk);
    EXPECT_EQ(partsWhenAsked.size(), 7); // six slices, then the end
    EXPECT_EQ(partsWhenAsked, expected);
    EXPECT_EQ(ref.mimeType, std::nullopt);
    EXPECT_EQ(await(p->download(ref)), bytes);
}

TEST_F(AttachmentPipelineTest, EveryFaultOfAStoredAttachmentHasItsOwnText)
{
    // Larger than the bodies made here, so each goes as a single part.
    control->setUploadSettings(kChunk, 1000);
    auto p = pipeline();
    // As long as the attachments spoiled below, so that swapping the bodies passes the length
    // check and only the decryption can tell them apart.
    const QByteArray other = content(2 * kChunk + 1, 'A');
    const AttachmentRef otherRef = upload(*p, other);
    const QByteArray otherBody = await(transport->download(otherRef.id));

    // The length is judged against the size in the reference before the content counts. For 65
    // bytes the body must have 113; a reference saying 66 asks for 114, and one saying 64 asks for
    // 64 + 32 = 96.
    const QString framing = QStringLiteral("ciphertext length does not match the chunk framing");
    const QString decrypt = QStringLiteral("streaming decrypt failed (tampered, truncated, or wrong key)");
    struct Case {
        const char* name;
        // Spoils the stored attachment or its reference; the pipeline to read with.
        std::function<std::shared_ptr<AttachmentPipeline>(AttachmentRef&, const AssetDescriptor&, QByteArray body)> spoil;
        QString text;
    };
    const Case cases[] = {
        {"no descriptor",
         [&](AttachmentRef& ref, const AssetDescriptor&, QByteArray) {
             ref.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
             return p;
         },
         QStringLiteral("no descriptor for the requested attachment asset")},
        {"a descriptor without a nonce prefix",
         [&](AttachmentRef& ref, const AssetDescriptor& stored, QByteArray body) {
             AssetDescriptor bare = stored;
             // Stored under a new id, leaving the uploaded asset as it was, and the reference is
             // pointed at the copy.
             bare.id = ref.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
             bare.metadata.clear();
             storeRaw(bare, body);
             return p;
         },
         QStringLiteral("descriptor carries no nonce prefix (metadata)")},
        {"a size one byte larger",
         [&](AttachmentRef& ref, const AssetDescriptor&, QByteArray) {
             ++ref.sizeBytes;
             return p;
         },
         framing},
        {"a size one byte smaller",
         [&](AttachmentRef& ref, const AssetDescriptor&, QByteArray) {
             --ref.sizeBytes;
             return p;
         },
         framing},
        {"one flipped byte",
         [&](AttachmentRef&, const AssetDescriptor& stored, QByteArray body) {
             body[40] = char(body[40] ^ 0x01);
             replaceStored(stored, body);
             return p;
         },
         decrypt},
        {"a truncated body",
         [&](AttachmentRef&, const AssetDescriptor& stored, QByteArray body) {
             body.chop(1);
             replaceStored(stored, body);
             return p;
         },
         framing},
        {"the last piece cut off, the size to match",
         [&](AttachmentRef& ref, const AssetDescriptor& stored, QByteArray body) {
             // Two whole pieces remain, and 96 bytes are just what a size of 64 calls for. The
             // length therefore passes, and the decryption has to notice that the second piece was
             // not sealed as the last.
             replaceStored(stored, body.left(2 * kSealedPiece));
             ref.sizeBytes = 2 * kChunk;
             return p;
         },
         decrypt},
        {"another attachment's body under this id",
         [&](AttachmentRef&, const AssetDescriptor& stored, QByteArray) {
             replaceStored(stored, otherBody);
             return p;
         },
         decrypt},
        {"another owner's keys",
         [&](AttachmentRef&, const AssetDescriptor&, QByteArray) { return pipeline(real().stranger.keys); }, decrypt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new upload for each case, because most of them alter the stored body or the reference.
        AttachmentRef ref = upload(*p, content(2 * kChunk + 1));
        // A copy, not a reference: storing the spoiled body appends to the same list of
        // descriptors.
        const AssetDescriptor stored = transport->descriptors.last();
        const QByteArray body = await(transport->download(ref.id));
        const std::shared_ptr<AttachmentPipeline> reader = c.spoil(ref, stored, body);
        EXPECT_EQ(failureOf([&] { await(reader->download(ref)); }),
                  std::make_pair(QStringLiteral("AttachmentIntegrityException"), c.text));
    }

    // Transport failures pass unchanged, a missing token included.
    const AttachmentRef ref = upload(*p, content(3));
    // Comes last, as no request can be made from here on; the attachment was uploaded while the
    // token was still there.
    token.reset();
    EXPECT_EQ(failureOf([&] { await(p->download(ref)); }).first, QStringLiteral("AssetsAuthRequiredException"));
    EXPECT_EQ(failureOf([&] { upload(*p, content(3)); }).first, QStringLiteral("AssetsAuthRequiredException"));
}

TEST_F(AttachmentPipelineTest, AQuotaRefusalOfTheStartAPartOrTheCompletionIsAQuotaFailure)
{
    const QString refusal = QStringLiteral(R"({"message":"InsufficientStorage"})");
    // A new owner id for each case, so that no earlier upload counts against the quota.
    QString owner;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString type;
        QString message; // the start of it
    };
    // A 413 or 507 is a quota failure, and so is a 400 whose body names InsufficientStorage, while
    // a 500 stays a transport failure. In the case with a real quota, 58 bytes leave room for the
    // first part of 48, and the second would bring the total to 96.
    const Case cases[] = {
        {"507 on the second part",
         [&] {
             transport->beforePart = [&](std::int64_t id, int part) {
                 // The first part is accepted, so the refusal meets an upload that is already half
                 // sent.
                 if (part == 2)
                     control->forceNext(QStringLiteral("PUT"), uploadPath(id), 507, refusal);
             };
         },
         QStringLiteral("AttachmentQuotaException"), QStringLiteral("uploadChunk failed: HTTP 507 ") + refusal},
        {"413 on the start",
         [&] { control->forceNext(QStringLiteral("POST"), QUrl(env.assetsBaseUrl).path() + "/assets", 413, "{}"); },
         QStringLiteral("AttachmentQuotaException"), QStringLiteral("startUpload failed: HTTP 413 {}")},
        {"InsufficientStorage on the completion",
         [&] {
             // Set from the start hook because the completion's path contains the id, which does
             // not exist before.
             transport->afterStart = [&](std::int64_t id) {
                 control->forceNext(QStringLiteral("POST"), uploadPath(id), 400, refusal);
             };
         },
         QStringLiteral("AttachmentQuotaException"), QStringLiteral("completeUpload failed: HTTP 400 ") + refusal},
        {"the owner's quota reached by the second part",
         [&] { control->setQuota(owner, kSealedPiece + 10); }, QStringLiteral("AttachmentQuotaException"),
         QStringLiteral("uploadChunk failed: HTTP 507 {\"message\":\"InsufficientStorage: ")},
        {"500 on the start",
         [&] { control->forceNext(QStringLiteral("POST"), QUrl(env.assetsBaseUrl).path() + "/assets", 500, "{}"); },
         QStringLiteral("AssetsTransportException"), QStringLiteral("startUpload failed: HTTP 500 {}")},
        {"500 on a part",
         [&] {
             transport->beforePart = [&](std::int64_t id, int) {
                 control->forceNext(QStringLiteral("PUT"), uploadPath(id), 500, "{}");
             };
         },
         QStringLiteral("AssetsTransportException"), QStringLiteral("uploadChunk failed: HTTP 500 {}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control->reset();
        control->setUploadSettings(kChunk, kSealedPiece);
        // Chosen before arrange runs, since the quota case reads this variable through its capture
        // to set the limit for the right owner.
        owner = QUuid::createUuid().toString(QUuid::WithoutBraces);
        token = control->token(owner);
        // The transport outlives each case, so the hooks of the one before would otherwise spoil
        // this one's upload.
        transport->afterStart = {};
        transport->beforePart = {};
        c.arrange();
        auto p = pipeline(real().owner.keys, owner);
        const auto [type, message] = failureOf([&] { upload(*p, content(2 * kChunk + 1)); });
        EXPECT_EQ(type, c.type);
        // Only the beginning is compared, because the service's own quota refusal goes on with
        // details after the colon.
        EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
    }
}

TEST_F(AttachmentPipelineTest, ACompletionUnderAnotherIdFailsTheUpload)
{
    control->setUploadSettings(kChunk, kSealedPiece);
    const QString elsewhere = QUuid::createUuid().toString(QUuid::WithoutBraces);
    transport->afterStart = [&](std::int64_t id) {
        // The forced answer is a success whose body is a JSON string with another id, so only a
        // comparison with the id that was sent can catch it.
        control->forceNext(QStringLiteral("POST"), uploadPath(id), 200, u'"' + elsewhere + u'"');
    };
    auto p = pipeline();
    const auto [type, message] = failureOf([&] { upload(*p, content(5)); });
    EXPECT_EQ(type, QStringLiteral("AssetsTransportException"));
    // The message must name both ids, the one answered and the one expected.
    EXPECT_TRUE(message.contains(elsewhere)) << message.toStdString();
    EXPECT_TRUE(message.contains(transport->descriptors.last().id)) << message.toStdString();
}

TEST_F(AttachmentPipelineTest, AChunkSizeBelowOneByteIsRefusedBeforeAnythingIsSent)
{
    auto p = pipeline();
    control->setUploadSettings(kChunk, kSealedPiece);
    // Made with a valid chunk size, so that the download below has a real attachment to refuse.
    const AttachmentRef ref = upload(*p, content(5));
    for (const std::int64_t chunk : {0, -1}) {
        SCOPED_TRACE(chunk);
        control->reset();
        control->setUploadSettings(chunk, kSealedPiece);
        EXPECT_EQ(failureOf([&] { upload(*p, content(5)); }).first, QStringLiteral("AssetsDecodeException"));
        EXPECT_EQ(failureOf([&] { await(p->download(ref)); }).first, QStringLiteral("AssetsDecodeException"));
        const QString settings = QStringLiteral("GET ") + QUrl(env.assetsBaseUrl).path() + QStringLiteral("/settings");
        // One settings request from the upload and one from the download, and nothing else: the
        // chunk size is checked before a start or a listing is sent.
        EXPECT_EQ(control->counts(), (QJsonObject{{settings, 2}}));
    }
}

TEST_F(AttachmentPipelineTest, ASourceThatFailsHalfWayEndsTheUploadWithItsOwnFailureAndNoCompletion)
{
    control->setUploadSettings(kChunk, kSealedPiece);
    auto p = pipeline();
    QList<qsizetype> partsWhenAsked;
    const auto failure = failureOf([&] {
        // The two slices delivered before the third call fails hold 80 bytes. That fills two
        // chunks, sent as two parts, and leaves 16 bytes that are never sealed.
        await(p->upload(QStringLiteral("a.bin"), std::nullopt, {},
                        std::make_unique<WatchedSource>(content(200), 40, *transport, partsWhenAsked, 3), 200));
    });
    EXPECT_EQ(failure, std::make_pair(QStringLiteral("std::exception"), QStringLiteral("the disk went away")));
    // The source's own error comes through unwrapped, and no complete follows, so the upload stays
    // unfinished.
    EXPECT_EQ(transport->calls, (QStringList{"settings", "start", "part", "part"}));
}

TEST_F(AttachmentPipelineTest, AManyPieceFileRoundTripsWithTheSamePartsAndReportsWhateverItsSlices)
{
    const std::int64_t n = 40 * kChunk + 5;
    const std::int64_t partSize = 3 * kSealedPiece;
    control->setUploadSettings(kChunk, partSize);
    QList<std::pair<std::int64_t, std::int64_t>> reports;
    // One report for each of the 40 full chunks, 32 up to 1280; the tail of 5 bytes brings the
    // last one, 1285 of 1285.
    for (std::int64_t sent = kChunk; sent < n; sent += kChunk)
        reports.append({sent, n});
    reports.append({n, n});
    // Three sealed pieces to a part, the rest in the last one.
    QList<qsizetype> parts;
    qsizetype filling = 0;
    // Of 41 pieces, 39 fill thirteen parts of 144 bytes. The last full piece of 48 and the tail of
    // 5 + 16 bytes make a final part of 69.
    for (const qsizetype piece : sealedPieces(n)) {
        filling += piece;
        if (filling >= partSize)
            parts.append(std::exchange(filling, 0));
    }
    if (filling > 0)
        parts.append(filling);

    auto p = pipeline();
    const QByteArray bytes = content(n);
    // From slices shorter than a piece, where one piece at a time is at hand,
    // to the whole file at once, where the next piece is always at hand.
    for (const qsizetype slice : {qsizetype(1), qsizetype(kChunk), qsizetype(3 * kChunk + 7), qsizetype(n)}) {
        SCOPED_TRACE(testing::Message() << "slices of " << slice);
        QList<std::pair<std::int64_t, std::int64_t>> progress;
        const AttachmentRef ref =
            upload(*p, bytes, slice, [&](std::int64_t sent, std::int64_t total) { progress.append({sent, total}); });
        EXPECT_EQ(progress, reports);
        EXPECT_EQ(transport->parts, parts);
        EXPECT_EQ(ref.sizeBytes, n);
        EXPECT_EQ(await(p->download(ref)), bytes);
        // Pieces may be worked on ahead of the one being sent, so a finished transfer must also
        // have collected each call it gave to the core.
        EXPECT_EQ(real().core->pendingCalls(), 0u);
    }
}

TEST_F(AttachmentPipelineTest, AFailureWithAPieceInFlightEndsTheTransferWithItsOwnErrorAndNothingLeftRunning)
{
    // Large pieces keep the core busy with the next one when the one before
    // fails at once. (A refusal over HTTP takes the small ones: the services
    // answer a large part before reading it, and the client then sends it again.)
    const std::int64_t large = 512 * 1024;
    const QString refusal = QStringLiteral(R"({"message":"InsufficientStorage"})");
    struct Refusal {
        const char* name;
        std::int64_t chunk;
        std::function<void(std::int64_t uploadId)> refuse; // the second part
        QString type;
        QString message; // the start of it
    };
    // The whole file is one slice: the next piece is in flight when a part is refused.
    const Refusal refusals[] = {
        {"500 on the second part", kChunk,
         [&](std::int64_t id) { control->forceNext(QStringLiteral("PUT"), uploadPath(id), 500, "{}"); },
         QStringLiteral("AssetsTransportException"), QStringLiteral("uploadChunk failed: HTTP 500 {}")},
        {"507 on the second part", kChunk,
         [&](std::int64_t id) { control->forceNext(QStringLiteral("PUT"), uploadPath(id), 507, refusal); },
         QStringLiteral("AttachmentQuotaException"), QStringLiteral("uploadChunk failed: HTTP 507 ") + refusal},
        {"the second part failing before it leaves", large,
         [](std::int64_t) { throw std::runtime_error("the network went away"); }, QStringLiteral("std::exception"),
         QStringLiteral("the network went away")},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        control->reset();
        control->setUploadSettings(r.chunk, r.chunk + 16);
        // The list grows over the cases, and the exact sequence of this upload is checked below.
        transport->calls.clear();
        transport->beforePart = [&](std::int64_t id, int part) {
            if (part == 2)
                r.refuse(id);
        };
        auto p = pipeline();
        // Seven pieces, of which the second is refused, so there is more to seal and send if the
        // transfer failed to stop.
        const std::int64_t n = 6 * r.chunk + 3;
        const auto [type, message] = failureOf([&] { upload(*p, content(n), n); });
        EXPECT_EQ(type, r.type);
        EXPECT_TRUE(message.startsWith(r.message)) << message.toStdString();
        // Nothing follows the refused part: neither a third one nor a completion.
        EXPECT_EQ(transport->calls, (QStringList{"settings", "start", "part", "part"}));
        // The failure may reach the caller only after the piece in flight is done with, or the
        // core would still be working for a transfer that has ended.
        EXPECT_EQ(real().core->pendingCalls(), 0u);
    }
    // The hook refers to the loop's variable, which no longer exists, and would also refuse the
    // second part of later uploads.
    transport->beforePart = {};

    // The source failing on its third slice, while the second piece is sealed:
    // no part is full yet, so nothing was sent.
    control->reset();
    // Eight pieces to a part is more than the four chunks of this file can fill, so a part could
    // leave only at the end of the source.
    control->setUploadSettings(large, 8 * (large + 16));
    transport->calls.clear();
    QList<qsizetype> partsWhenAsked;
    EXPECT_EQ(failureOf([&] {
                  await(pipeline()->upload(QStringLiteral("a.bin"), std::nullopt, {},
                                           std::make_unique<WatchedSource>(content(4 * large), large + large / 2,
                                                                           *transport, partsWhenAsked, 3),
                                           4 * large));
              }),
              std::make_pair(QStringLiteral("std::exception"), QStringLiteral("the disk went away")));
    EXPECT_EQ(transport->calls, (QStringList{"settings", "start"}));
    EXPECT_EQ(real().core->pendingCalls(), 0u);

    // A flipped byte in one piece of several: the piece after it is in flight
    // when it fails to open.
    const std::int64_t sealedPiece = large + 16;
    const std::int64_t n = 6 * large + 3;
    control->reset();
    // Four pieces to a part, so these uploads of seven pieces go as two parts.
    control->setUploadSettings(large, 4 * sealedPiece);
    auto p = pipeline();
    // Byte 3 lies in the first piece, the next position in the fourth, and the last in the
    // seventh, which has only 3 + 16 = 19 bytes. Start, middle and end of the transfer are thus
    // covered.
    for (const qsizetype at : {qsizetype(3), qsizetype(3 * sealedPiece + 20), qsizetype(6 * sealedPiece + 2)}) {
        SCOPED_TRACE(testing::Message() << "byte " << at << " flipped");
        const AttachmentRef ref = upload(*p, content(n), n);
        QByteArray body = await(transport->download(ref.id));
        body[at] = char(body[at] ^ 0x01);
        // The length is unchanged, so the framing check passes and the failure comes from the
        // piece that does not open.
        replaceStored(transport->descriptors.last(), body);
        EXPECT_EQ(failureOf([&] { await(p->download(ref)); }),
                  std::make_pair(QStringLiteral("AttachmentIntegrityException"),
                                 QStringLiteral("streaming decrypt failed (tampered, truncated, or wrong key)")));
        EXPECT_EQ(real().core->pendingCalls(), 0u);
    }
}
