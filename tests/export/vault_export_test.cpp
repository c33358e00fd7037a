// The vault export: the three plain forms of a small vault written through the
// repository (golden files), progress and cancellation, the encrypted file, the
// file names and the saver.
#include "bindings/core_errors.h"
#include "bindings/core_lib.h"
#include "bindings/core_primitives.h"
#include "l10n/app_localizations.h"
#include "platform/file_dialogs.h"
#include "support/golden_file.h"
#include "support/manual_clock.h"
#include "support/test_owner.h"
#include "support/test_scope.h"
#include "vault/memory_assets_transport.h"
#include "vaultdata/attachments/attachment_pipeline.h"
#include "vaultdata/crypto_vault_repository.h"
#include "vaultdata/export/export_file_saver.h"
#include "vaultdata/export/vault_export_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cerrno>
#include <ctime>
#include <deque>

#include <sys/stat.h>
#include <unistd.h>

using namespace tav;
using tav::test::await;
using tav::test::MemoryAssetsTransport;
using Json = nlohmann::ordered_json;

namespace {

// Entry times are local: the golden files are written in UTC.
const bool kInUtc = [] {
    // The initialiser runs before main, so the zone is UTC before the first test starts. A test
    // that changes TZ later has to put UTC back, because the setting belongs to the whole process.
    qputenv("TZ", "UTC");
    // The C library keeps the zone it last read; tzset makes it read TZ again.
    tzset();
    return true;
}();

// The owner is declared after the core, so it is destroyed before it.
struct RealCore {
    std::shared_ptr<CoreLib> core;
    test::TestOwner owner;
};

RealCore& real()
{
    // Made once, on first use, and shared by every Vault in the process. The vaults therefore have
    // the same owner keys and user id, while their assets and entries stay separate.
    static RealCore made = [] {
        RealCore r;
        r.core = test::openCore(QStringLiteral(TAV_REAL_CORE));
        r.owner = test::makeOwner(*r.core);
        return r;
    }();
    return made;
}

// Random bytes that only depend on how many were drawn before, so ids repeat
// from run to run.
std::function<QByteArray(int)> countingRandom(std::shared_ptr<int> drawn)
{
    // The counter is captured as a shared pointer, so each copy of this function, and each
    // function made from the same counter, goes on from one common position.
    return [drawn](int count) {
        QByteArray bytes(count, Qt::Uninitialized);
        // The first bytes are 11, 48 and 85; the eighth is 7 * 37 + 11 = 270, which wraps to 14.
        // As 37 is odd, the sequence repeats only after 256 bytes.
        for (int i = 0; i < count; ++i)
            bytes[i] = char((*drawn)++ * 37 + 11);
        return bytes;
    };
}

// A vault over an in-memory assets service, with a fixed clock and random
// source, and the export over it.
struct Vault {
    Vault()
    {
        // The repository and the pipeline share one transport and one byte counter. An upload
        // therefore shifts the bytes the next entry draws, and the order of calls on a Vault
        // decides the ids in its export.
        repository = std::make_shared<CryptoVaultRepository>(real().owner.keys, real().owner.userId, transport,
                                                             VaultCryptoService(*real().core), clock, countingRandom(drawn));
        pipeline = std::make_shared<AttachmentPipeline>(real().owner.keys, real().owner.userId, transport,
                                                        VaultCryptoService(*real().core), countingRandom(drawn));
    }

    // Without a pipeline the service gets a null one, while uploads can still go through the
    // Vault's own. The parameter `over` replaces the repository the export reads, which lets a
    // test watch or interrupt the reads.
    std::shared_ptr<VaultExportService> exporter(bool withPipeline = true,
                                                 std::shared_ptr<VaultRepository> over = nullptr)
    {
        return std::make_shared<VaultExportService>(over ? over : repository, withPipeline ? pipeline : nullptr, clock,
                                                    corePrimitives(*real().core));
    }

    VaultEntry add(const QString& section, const QString& slug, const QString& title, EntryData data,
                   QList<AttachmentRef> attachments = {})
    {
        // Each entry is made 61.00025 seconds after the last clock position: the first at
        // 00:01:01.000250, the second at 00:02:02.000500. The times differ in minutes and seconds
        // and have a part below the millisecond.
        clock.advanceMicros(61'000'250);
        // NewVaultEntry takes the slug before the section, the reverse of this helper's own
        // parameters. Both are strings, so the compiler would not notice a swap.
        return await(repository->create(NewVaultEntry{slug, section, title, std::move(data), std::move(attachments)}));
    }

    // Uploading comes before creating the entry: the entry lists the reference that the upload
    // returns. The upload alone ties the attachment to no entry, and it leaves the clock where it
    // was.
    AttachmentRef attach(const QString& name, std::optional<QString> mime, const QByteArray& bytes)
    {
        return await(pipeline->upload(name, std::move(mime), {}, std::make_unique<MemoryByteSource>(bytes, 5),
                                      bytes.size()));
    }

    // Each Vault starts counting at zero, so the same calls draw the same bytes whichever tests
    // ran before.
    std::shared_ptr<int> drawn = std::make_shared<int>(0);
    std::shared_ptr<MemoryAssetsTransport> transport = std::make_shared<MemoryAssetsTransport>();
    // The constructor takes milliseconds, while setMicros and advanceMicros take microseconds.
    ManualClock clock{1'709'251'200'000}; // 2024-03-01T00:00:00Z
    std::shared_ptr<CryptoVaultRepository> repository;
    std::shared_ptr<AttachmentPipeline> pipeline;
};

// The small vault the golden files show: a title with a comma, values with a
// double quote and a line break, Arabic text, attachments, an entry without
// fields, and one entry changed after it was made.
void fillSmallVault(Vault& v)
{
    // The order of the calls below is part of the golden files: each one moves the clock or draws
    // bytes. Adding, removing or moving an entry or attachment shifts the times and ids that come
    // after it.
    v.add(QStringLiteral("home-possessions"), QStringLiteral("edit-home-item"), QStringLiteral("Piano, upright"),
          {{QStringLiteral("location"), QStringLiteral("Living room")},
           {QStringLiteral("notes"), QStringLiteral("Tuned to \"A440\" every spring")}});
    // Kept for its id, which the update further down needs.
    const VaultEntry letter =
        v.add(QStringLiteral("memories-personal-notes"), QStringLiteral("edit-memory-entry"),
              QStringLiteral("Letter to Sam"), {{QStringLiteral("message"), QStringLiteral("Dear Sam,\nRemember the lake.")}});
    v.add(QStringLiteral("family-beneficiaries"), QStringLiteral("edit-person-entry"), QStringLiteral("ليلى حداد"),
          {{QStringLiteral("relationship"), QStringLiteral("ابنة")}, {QStringLiteral("email"), QStringLiteral("layla@example.org")}});
    const AttachmentRef deed = v.attach(QStringLiteral("deed.pdf"), QStringLiteral("application/pdf"), "%PDF-1.4 deed of the house");
    // No MIME type is given here, unlike for the deed. The length counts four bytes of escapes and
    // six of " photo"; the space also ends the last hex escape, which would otherwise take in any
    // hex digit after it.
    const AttachmentRef photo = v.attach(QStringLiteral("front door.jpg"), std::nullopt, QByteArray("\xff\xd8\xff\xe0 photo", 10));
    v.add(QStringLiteral("legal-financial-documents"), QStringLiteral("edit-legal-document"), QStringLiteral("House deed"),
          {{QStringLiteral("reference"), QStringLiteral("LR-2291")}}, {deed, photo});
    v.add(QStringLiteral("to-be-destroyed"), QStringLiteral("edit-home-item"), QStringLiteral("Old diaries"), {});
    // An hour passes before the change, so the letter's two times are far apart: made at
    // 00:02:02.000500, changed at 01:05:05.001250.
    v.clock.advanceMicros(3'600'000'000LL);
    await(v.repository->update(letter.id, {}, {{QStringLiteral("message"), QStringLiteral("Dear Sam,\nRemember the lake.")},
                                               {QStringLiteral("signed"), QStringLiteral("Mum")}},
                               QStringLiteral("Letter to Sam")));
    // The export gets a time of its own, later than any entry's. Five entries, the hour and this
    // step put the clock at 01:05:10.124706.
    v.clock.advanceMicros(5'123'456);
}

// A business part in the form the business export gives it.
BusinessPart businessPart()
{
    // The ordered JSON type keeps the keys as they are written here, so their order can show in
    // the golden files. Nulls, booleans, numbers, lists, nested objects, a comma and quoted words
    // are there for the three forms to render. In the raw string, \" reaches the parser as a JSON
    // escape.
    return Json::parse(R"({
      "format": "testavia-pellory-pro-export",
      "businessVaults": [{"id": "bv-1", "user_id": "u-1", "business_name": "Harbor Bakery, Ltd.",
        "business_type": "retail", "description": null, "created_at": "2024-01-02T09:00:00.000",
        "archived": true, "archive_reason": "Sold", "order_index": 0, "welcome_seen": true}],
      "businessRecipients": [{"id": "br-1", "scope": "business", "name": "Omar Haddad", "email": "omar@example.org",
        "relationship": "Partner", "phone": null, "preferred_language": "ar", "notes": "Keys are at \"Front desk\"",
        "company": "Harbor Bakery", "role": "Co-owner", "delivery_sections": ["financial", "legal"],
        "metadata": {"priority": 1, "notify": true, "backup": null}, "created_at": "2024-01-03T10:00:00.000"}],
      "deliveryRules": {"settings": {"delayDays": 30}, "matrix": {"financial": ["br-1"]}},
      "sections": {"financial": {"bank": "First Harbor", "accounts": 2}, "legal": {"lawyer": null}}
    })");
}

QByteArray golden(const QString& name, const QByteArray& actual)
{
    return test::goldenFile(QStringLiteral(TAV_GOLDEN_DIR), name, actual);
}

} // namespace

TEST(VaultExport, TheSmallVaultInItsThreeFormsMatchesTheGoldenFiles)
{
    Vault v;
    fillSmallVault(v);
    auto exporter = v.exporter();
    // The arguments are the cancel token, the business part, the progress callback and the
    // options. ExportOptions{true} asks for the attachments' bytes; the default leaves them out.
    const QByteArray json = await(exporter->buildExportJson({}, businessPart(), {}, ExportOptions{true}));
    EXPECT_EQ(json, golden(QStringLiteral("vault_export.json"), json));
    const QByteArray csv = await(exporter->buildCsv({}, businessPart(), {}));
    EXPECT_EQ(csv, golden(QStringLiteral("vault_export.csv"), csv));
    const QByteArray summary = await(exporter->buildSummary({}, businessPart(), {}));
    EXPECT_EQ(summary, golden(QStringLiteral("vault_export.txt"), summary));

    // Without the business part and the attachment bytes, the document just
    // lacks those keys.
    Json plain = Json::parse(await(exporter->buildExportJson({}, std::nullopt, {})).toStdString());
    // The full document is cut down to what the plain one should hold, and the two are then
    // compared as JSON. In this ordered type, key order counts in the comparison too.
    Json full = Json::parse(json.toStdString());
    full.erase("pelloryPro");
    // The loops go by reference so that the erasing changes `full` itself. Indexing a non-const
    // object adds an absent key as null, so the comparison also needs each entry to carry an
    // attachments list, even an empty one.
    for (Json& entry : full["entries"])
        for (Json& attachment : entry["attachments"])
            attachment.erase("bytesBase64");
    EXPECT_EQ(plain, full);
}

TEST(VaultExport, AnEmptyVaultInItsThreeForms)
{
    Vault v;
    // Set in microseconds; the exports print the time with three decimals.
    v.clock.setMicros(1'709'280'000'000'000LL); // 2024-03-01T08:00:00.000000Z
    auto exporter = v.exporter();
    EXPECT_EQ(await(exporter->buildExportJson({}, std::nullopt, {})),
              QByteArray(R"({"format":"testavia-vault-export","version":1,"exportedAt":"2024-03-01T08:00:00.000Z",)"
                         R"("entryCount":0,"entries":[]})"));
    // With no entries the CSV is still its heading row, closed by a line break.
    EXPECT_EQ(await(exporter->buildCsv({}, std::nullopt, {})),
              QByteArray("sectionId,entryId,title,schemaSlug,createdAt,updatedAt,field,value\n"));
    // The summary keeps its three heading lines and the blank line after them.
    EXPECT_EQ(await(exporter->buildSummary({}, std::nullopt, {})),
              QByteArray("Testavia vault export (summary)\nExported at: 2024-03-01T08:00:00.000Z\nEntries: 0\n\n"));
}

TEST(VaultExport, ProgressBySectionThenByAttachment)
{
    QList<double> sectionsOnly;
    QList<double> sectionsFirstHalf;
    // There are eight sections, each reported once it is read. Without attachment bytes they share
    // 0.95 of the progress, so the first report is 0.11875; with bytes asked for they share 0.5,
    // and the first report is 0.0625.
    for (int i = 1; i <= 8; ++i) {
        sectionsOnly.append(i / 8.0 * 0.95);
        sectionsFirstHalf.append(i / 8.0 * 0.5);
    }
    struct Case {
        const char* name;
        bool attachments;
        // Whether the exporter gets a pipeline. The attachments themselves are uploaded through
        // the Vault's pipeline in either case.
        bool pipeline;
        bool includeBytes;
        QList<double> expected;
    };
    // With bytes, the attachments share the 0.45 between 0.5 and 0.95: two of them give 0.725 and
    // 0.95, then 1.0 closes the export. Asking for bytes without a pipeline counts as not asking.
    // With bytes asked for and nothing attached, the progress goes from 0.5 straight to 1.0.
    const Case cases[] = {
        {"no attachments, no bytes asked", false, true, false, sectionsOnly + QList<double>{1.0}},
        {"attachment bytes", true, true, true, sectionsFirstHalf + QList<double>{0.5 + 0.45 / 2, 0.95, 1.0}},
        {"bytes asked without a pipeline", true, false, true, sectionsOnly + QList<double>{1.0}},
        {"bytes asked, no attachments", false, true, true, sectionsFirstHalf + QList<double>{1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new vault for each case, so attachments of one case do not count in the next.
        Vault v;
        QList<AttachmentRef> refs;
        // The elements of a braced list are evaluated from left to right, so a.txt is always
        // uploaded before b.txt.
        if (c.attachments)
            refs = {v.attach(QStringLiteral("a.txt"), std::nullopt, "one"), v.attach(QStringLiteral("b.txt"), std::nullopt, "two")};
        v.add(QStringLiteral("home-possessions"), QStringLiteral("edit-home-item"), QStringLiteral("Box"), {}, refs);
        QList<double> progress;
        // The temporary exporter lives until the end of the full expression, and so through the
        // whole await.
        const QByteArray json = await(v.exporter(c.pipeline)->buildExportJson(
            {}, std::nullopt, [&](double f) { progress.append(f); }, ExportOptions{c.includeBytes}));
        // The sizes are asserted first because the loop below indexes both lists.
        ASSERT_EQ(progress.size(), c.expected.size());
        // The comparison allows a few units in the last place, as the service may round its sums
        // differently from the expressions above.
        for (qsizetype i = 0; i < progress.size(); ++i)
            EXPECT_DOUBLE_EQ(progress[i], c.expected[i]) << "report " << i;
        // The key appears only when all three hold: something is attached, there is a pipeline,
        // and the bytes were asked for.
        EXPECT_EQ(json.contains("bytesBase64"), c.attachments && c.pipeline && c.includeBytes);
    }
}

namespace {

// The repository as the export reads it, with a hook on each section read.
class ObservedRepository final : public VaultRepository {
public:
    explicit ObservedRepository(std::shared_ptr<VaultRepository> inner) : m_inner(std::move(inner)) {}
    // Not a coroutine itself: it hands back the inner task. The count and the hook therefore run
    // at the moment of the call, before the inner read begins.
    QCoro::Task<SectionListing> entriesForSection(QString sectionId) override
    {
        ++reads;
        // An empty std::function throws when called, so the hook is optional only thanks to this
        // check.
        if (onRead)
            onRead(reads);
        // The read goes ahead even when the hook has just cancelled the export. That is what lets
        // a test cancel while a section is being read.
        return m_inner->entriesForSection(std::move(sectionId));
    }
    QCoro::Task<std::optional<VaultEntry>> entryById(QString id) override { return m_inner->entryById(std::move(id)); }
    QCoro::Task<VaultEntry> create(NewVaultEntry entry) override { return m_inner->create(std::move(entry)); }
    QCoro::Task<VaultEntry> update(QString id, QList<AttachmentRef> a, EntryData d, QString t) override
    {
        return m_inner->update(std::move(id), std::move(a), std::move(d), std::move(t));
    }
    QCoro::Task<void> remove(QString id) override { return m_inner->remove(std::move(id)); }
    QCoro::Task<QHash<QString, int>> sectionCounts() override { return m_inner->sectionCounts(); }
    QCoro::Task<QList<VaultEntry>> recentActivity() override { return m_inner->recentActivity(); }

    // Counts the section reads from 1 and is never reset here; a test that uses the repository for
    // several exports sets it back to zero itself.
    int reads = 0;
    std::function<void(int read)> onRead;

private:
    std::shared_ptr<VaultRepository> m_inner;
};

} // namespace

TEST(VaultExport, ACancelStopsAtTheNextCheckAndGivesNoBytes)
{
    Vault v;
    fillSmallVault(v);
    auto observed = std::make_shared<ObservedRepository>(v.repository);
    auto exporter = v.exporter(true, observed);

    // While the third section is read: the read completes, the fourth never starts.
    for (const bool csv : {false, true}) {
        SCOPED_TRACE(csv ? "csv" : "json");
        VaultExportCancelToken token;
        // Both runs use the same repository. Without the reset the second would start at read 4,
        // the hook would never see a 3, and the export would run to its end.
        observed->reads = 0;
        // The hook holds a copy of the token. Cancelling the copy has to reach the token given to
        // the export, so copies must share one state.
        observed->onRead = [token](int read) mutable {
            if (read == 3)
                token.cancel();
        };
        QList<double> progress;
        const auto report = [&](double f) { progress.append(f); };
        // Both branches give a task for bytes, so a single check covers the two forms.
        EXPECT_THROW(await(csv ? exporter->buildCsv(token, std::nullopt, report)
                               : exporter->buildExportJson(token, std::nullopt, report)),
                     VaultExportCancelled);
        EXPECT_EQ(observed->reads, 3);
        // The section being read when the cancel came still makes its report; the export stops
        // after that and before the next read.
        EXPECT_EQ(progress.size(), 3);
    }

    // Once every section is read, before the first attachment is downloaded.
    observed->onRead = {};
    // Whatever this call asks of the service happens before the record of calls is cleared below,
    // so it does not count in the check for downloads.
    await(v.repository->sectionCounts());
    VaultExportCancelToken token;
    v.transport->calls.clear();
    // The report of 0.5 comes after the eighth section: 8 / 8.0 * 0.5 is exactly 0.5 in a double,
    // so comparing with == works. The seventh gives 0.4375.
    EXPECT_THROW(await(exporter->buildExportJson(
                     token, std::nullopt, [token](double f) mutable { if (f == 0.5) token.cancel(); },
                     ExportOptions{true})),
                 VaultExportCancelled);
    // The record was cleared just before the export, so any download in it would be this export's
    // own. On failure the whole record is printed.
    EXPECT_TRUE(v.transport->calls.filter(QStringLiteral("download")).isEmpty()) << v.transport->calls.join(u'\n').toStdString();
    // Comparing with a std::string compares the text; two plain C strings would be compared by
    // address.
    EXPECT_EQ(VaultExportCancelled().what(), std::string("VaultExportCancelled"));
}

TEST(VaultExport, AnAttachmentThatCannotBeOpenedFailsTheExportWithThePipelinesFailure)
{
    Vault v;
    const AttachmentRef ref = v.attach(QStringLiteral("a.txt"), std::nullopt, "bytes");
    v.add(QStringLiteral("home-possessions"), QStringLiteral("edit-home-item"), QStringLiteral("Box"), {}, {ref});
    // Flips one bit of the stored body after the upload. The reference in the entry stays as it
    // was, so the damage comes to light only when the attachment is opened.
    v.transport->assets[ref.id].body[3] ^= 1;
    // Bytes are asked for so that the export opens the attachment. The pipeline's own exception
    // type must come through, not one that wraps it.
    EXPECT_THROW(await(v.exporter()->buildExportJson({}, std::nullopt, {}, ExportOptions{true})),
                 AttachmentIntegrityException);
}

TEST(VaultExport, TheEncryptedFileOpensWithItsPassphraseOnly)
{
    Vault v;
    fillSmallVault(v);
    auto exporter = v.exporter();
    const QByteArray plain = await(exporter->buildExportJson({}, businessPart(), {}, ExportOptions{true}));
    // The long dash in the passphrase is not ASCII. One of the wrong passphrases below differs
    // from this one only by a plain hyphen in its place.
    const QByteArray encrypted = await(exporter->encryptExport(plain, QStringLiteral("correct horse — battery 7")));

    const EnvelopeParts parts = await(bindings::primitives::envelopeParse(*real().core, encrypted));
    EXPECT_EQ(parts.algorithm, 1);
    // The envelope's associated data is the header as JSON, readable without the passphrase.
    const Json header = Json::parse(parts.aad.toStdString());
    QStringList keys;
    for (const auto& [key, value] : header.items())
        keys.append(QString::fromStdString(key));
    // The ordered JSON type gives the keys as they stand in the file, so this pins their order as
    // well as their names.
    EXPECT_EQ(keys, (QStringList{"format", "version", "kdf", "saltBase64"}));
    EXPECT_EQ(header["format"], "testavia-vault-export-encrypted");
    EXPECT_EQ(header["version"], 1);
    EXPECT_EQ(header["kdf"], "argon2id");
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(header["saltBase64"])).size(), 16);
    // Sixteen bytes make 24 Base64 characters with padding and 22 without. Decoding accepts both,
    // so only this check pins the padding.
    EXPECT_EQ(header["saltBase64"].get<std::string>().size(), 24u);
    // Writing the parsed header out again must give the same bytes: compact JSON, no added spaces,
    // same key order.
    EXPECT_EQ(parts.aad, QByteArray::fromStdString(header.dump()));
    // "Piano" begins a title in the small vault, so finding it here would mean that entries lie in
    // the file unencrypted.
    EXPECT_FALSE(encrypted.contains("Piano"));

    EXPECT_EQ(await(exporter->openEncryptedExport(encrypted, QStringLiteral("correct horse — battery 7"))), plain);
    QByteArray altered = encrypted;
    // Changes one bit five bytes before the end, leaving the length as it was. The xor yields an
    // int, hence the cast back to char.
    altered[altered.size() - 5] = char(altered[altered.size() - 5] ^ 0x20);
    const QByteArray notAnEnvelope("{\"format\":\"testavia-vault-export\"}");
    // A wrong passphrase, altered bytes and something that is no envelope at all must end in the
    // same exception type.
    for (const auto& [bytes, passphrase] : {std::pair{encrypted, QStringLiteral("correct horse - battery 7")},
                                            std::pair{altered, QStringLiteral("correct horse — battery 7")},
                                            std::pair{notAnEnvelope, QStringLiteral("correct horse — battery 7")}})
        EXPECT_THROW(await(exporter->openEncryptedExport(bytes, passphrase)), EncryptedExportException);
}

namespace {

// The core's primitives as a stand-in that keeps a copy of the derived key and
// of the passphrase it was given, and fails on demand.
class StandInPrimitives final : public ExportPrimitives {
public:
    // The same bytes on each call, so a run with this class has nothing random in it.
    QByteArray randomBytes(int count) override { return QByteArray(count, '\x07'); }
    QCoro::Task<QByteArray> argon2Id(QByteArray passphrase, QByteArray) override
    {
        // Copying a QByteArray shares its buffer. When the service later wipes its passphrase in
        // that buffer, the zeros show here too; a wipe that first detached its own copy would
        // leave this one readable and fail the test.
        passphraseSeen = passphrase;
        // The key returned below shares this buffer in the same way, so the member shows whether
        // the service wiped the key it received.
        derivedKey = QByteArray(32, 'K');
        co_return QByteArray(derivedKey); // QCoro would move the member itself out
    }
    QCoro::Task<QByteArray> aeadSeal(QByteArray, QByteArray, QByteArray plaintext) override
    {
        // Thrown inside a coroutine, the error reaches the service when it awaits the task, as a
        // failure of the real core would.
        if (failSeal)
            throw CryptoError(CryptoError::badInput);
        // The prefix is seven characters long, which is what aeadOpen cuts off again.
        co_return "sealed " + plaintext;
    }
    QCoro::Task<QByteArray> aeadOpen(QByteArray, QByteArray, QByteArray sealed) override { co_return sealed.mid(7); }
    QCoro::Task<QByteArray> envelopeSerialize(std::uint8_t, QByteArray aad, QByteArray body) override
    {
        if (failSerialize)
            throw CryptoError(CryptoError::badInput);
        // Header first, then the body, so a finished export from this class ends with the sealed
        // text.
        co_return aad + body;
    }
    QCoro::Task<EnvelopeParts> envelopeParse(QByteArray) override { co_return EnvelopeParts{}; }

    QByteArray derivedKey;
    QByteArray passphraseSeen;
    bool failSeal = false;
    bool failSerialize = false;
};

} // namespace

TEST(VaultExport, TheDerivedKeyAndThePassphraseCopyAreZeroOnEveryPath)
{
    struct Case {
        const char* name;
        bool failSeal;
        bool failSerialize;
    };
    // The seal comes before the envelope, so the two failures leave encryptExport at different
    // points, both after the key was derived. Together with success they cover the ways out that
    // this test can cause.
    for (const Case& c : {Case{"success", false, false}, Case{"the envelope fails", false, true},
                          Case{"the seal fails", true, false}}) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        auto primitives = std::make_shared<StandInPrimitives>();
        primitives->failSeal = c.failSeal;
        primitives->failSerialize = c.failSerialize;
        // Encrypting works on the given bytes alone, so a locked repository and no pipeline are
        // enough.
        auto exporter = std::make_shared<VaultExportService>(std::make_shared<LockedVaultRepository>(), nullptr, clock,
                                                             primitives);
        // Nothing runs until the lambda is called, so the same call can serve both the check for
        // an exception and the check of the result.
        auto run = [&] { return await(exporter->encryptExport("{}", QStringLiteral("passphrase 2024"))); };
        if (c.failSeal || c.failSerialize)
            EXPECT_THROW(run(), CryptoError);
        else
            EXPECT_TRUE(run().endsWith("sealed {}"));
        // Zeros of the full length, not an empty array: the memory was overwritten, not merely let
        // go.
        EXPECT_EQ(primitives->derivedKey, QByteArray(32, '\0'));
        // "passphrase 2024" is 15 bytes in UTF-8.
        EXPECT_EQ(primitives->passphraseSeen, QByteArray(15, '\0'));
    }
}

TEST(VaultExport, AWeakPassphraseIsRefusedWithTheDevicePassphraseRulesMessage)
{
    struct Case {
        const char* passphrase;
        const char* messageKey;
    };
    // The order of the rules shows in the cases: "1234" has no letters either but is reported as
    // too short, and twelve spaces break both the letter and the digit rule but are reported for
    // the letters. "abcdefghijk1" has exactly twelve characters and passes.
    const Case cases[] = {
        {"", "onboardingPassphraseTooShortError"},
        {"a", "onboardingPassphraseTooShortError"},
        {"1234", "onboardingPassphraseTooShortError"},
        {"abcdefghijk1", nullptr},
        {"abcdefghijkl", "onboardingPassphraseNoNumbersError"},
        {"123456789012", "onboardingPassphraseNoLettersError"},
        {"            ", "onboardingPassphraseNoLettersError"},
    };
    ManualClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passphrase);
        // New for each case, so passphraseSeen begins null. It turns non-null once a key is
        // derived and stays so after the wipe, which makes null a sign that the derivation was
        // never called.
        auto primitives = std::make_shared<StandInPrimitives>();
        auto exporter = std::make_shared<VaultExportService>(std::make_shared<LockedVaultRepository>(), nullptr, clock,
                                                             primitives);
        // Stays empty when the passphrase is accepted, which is how the accepted case is told from
        // the refused ones.
        std::optional<QString> refused;
        try {
            await(exporter->encryptExport("{}", QString::fromUtf8(c.passphrase)));
        } catch (const WeakExportPassphraseException& e) {
            refused = e.messageKey();
        }
        EXPECT_EQ(refused, c.messageKey ? std::optional(QString::fromLatin1(c.messageKey)) : std::nullopt);
        // A refused passphrase never reaches the key derivation.
        EXPECT_EQ(primitives->passphraseSeen.isNull(), c.messageKey != nullptr);
    }
    EXPECT_EQ(lookupAppLocalizations(u"en").text(QStringLiteral("onboardingPassphraseTooShortError")),
              QStringLiteral("Passphrase must be at least 12 characters."));
}

TEST(VaultExport, NoCellOrLineCarriesActiveContent)
{
    struct Case {
        const char* key;
        const char* value;
        const char* csvCell;     // as the CSV row ends with it
        const char* summaryLine; // as the summary prints the field
    };
    // In the CSV a cell that starts with =, +, -, @, a tab or a carriage return gets an apostrophe
    // in front, and one with a comma, a quote or a line break is quoted. In the summary, control
    // characters become escapes and a backslash is doubled, so a typed \n (f10) differs from a
    // real line break (f08). An equals sign further in (f07) changes nothing.
    const Case cases[] = {
        {"f01", "=HYPERLINK(\"http://x.example\",\"y\")", "\"'=HYPERLINK(\"\"http://x.example\"\",\"\"y\"\")\"",
         "  f01: =HYPERLINK(\"http://x.example\",\"y\")"},
        {"f02", "+1", "'+1", "  f02: +1"},
        {"f03", "-2+3", "'-2+3", "  f03: -2+3"},
        {"f04", "@SUM(A1:A9)", "'@SUM(A1:A9)", "  f04: @SUM(A1:A9)"},
        {"f05", "\t=1", "'\t=1", "  f05: \\t=1"},
        {"f06", "\r=1", "\"'\r=1\"", "  f06: \\r=1"},
        {"f07", "a=b", "a=b", "  f07: a=b"},
        {"f08", "ok\r\n\u2014 Forged entry\n  Section: x", "\"ok\r\n\u2014 Forged entry\n  Section: x\"",
         "  f08: ok\\r\\n\u2014 Forged entry\\n  Section: x"},
        {"f09", "\x1b[2Jgone\x07", "\x1b[2Jgone\x07", "  f09: \\u001b[2Jgone\\u0007"},
        {"f10", "C:\\new\\table", "C:\\new\\table", "  f10: C:\\\\new\\\\table"},
        {"f11", "\u009b31mred\x7f", "\u009b31mred\x7f", "  f11: \\u009b31mred\\u007f"},
        {"f12", "\u0644\u064a\u0644\u0649 \u00e9", "\u0644\u064a\u0644\u0649 \u00e9", "  f12: \u0644\u064a\u0644\u0649 \u00e9"},
        {"f13\n\u2014 Forged", "v", "v", "  f13\\n\u2014 Forged: v"},
    };
    Vault v;
    EntryData data;
    for (const Case& c : cases)
        data.insert(QString::fromUtf8(c.key), QString::fromUtf8(c.value));
    // The title opens with an equals sign, so the title column is tested along with the values.
    v.add(QStringLiteral("home-possessions"), QStringLiteral("edit-home-item"), QStringLiteral("=cmd|' /C calc'!A0"), data);
    auto exporter = v.exporter();
    const QByteArray csv = await(exporter->buildCsv({}, std::nullopt, {}));
    const QByteArray summary = await(exporter->buildSummary({}, std::nullopt, {}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The key is a CSV cell too: f13 holds a line break, so its expected form is in quotes.
        const QByteArray key = QByteArray(c.key).contains('\n') ? '"' + QByteArray(c.key) + '"' : QByteArray(c.key);
        // Key and value are the last two columns, so the match runs from the comma before the key
        // to the end of the row.
        EXPECT_TRUE(csv.contains("," + key + "," + QByteArray(c.csvCell) + "\n")) << csv.toStdString();
        EXPECT_TRUE(summary.contains("\n" + QByteArray(c.summaryLine) + "\n")) << summary.toStdString();
    }
    // The title gets the apostrophe but no quotes, having no comma, double quote or line break in
    // it.
    EXPECT_TRUE(csv.contains(",'=cmd|' /C calc'!A0,")) << csv.toStdString();
    EXPECT_TRUE(summary.contains("\n\u2014 =cmd|' /C calc'!A0\n")) << summary.toStdString();
    // Three lines of heading, a blank, then the entry's title, section and
    // time, one line per field and a blank: nothing a value held split a line.
    EXPECT_EQ(summary.count('\n'), 4 + 3 + qsizetype(std::size(cases)) + 1) << summary.toStdString();
    // The cast is needed where char is signed: the bytes of the Arabic text are above 0x7f and
    // would otherwise count as negative, hence below 0x20.
    for (const char c : summary)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

TEST(VaultExport, FileNamesCarryTheLocalDate)
{
    // One minute past midnight UTC, close to the start of the day, so that 23 hours more still
    // fall on the same date.
    ManualClock clock(1'709'251'200'000 + 60'000); // 2024-03-01T00:01Z
    VaultExportService exporter(std::make_shared<LockedVaultRepository>(), nullptr, clock,
                                std::make_shared<StandInPrimitives>());
    EXPECT_EQ(exporter.fileStem(), QStringLiteral("testavia-export-2024-03-01"));
    EXPECT_EQ(exporter.fileName(false), QStringLiteral("testavia-export-2024-03-01.json"));
    const QString morning = exporter.fileName(true);
    // The clock now reads 23:01 on the same day, so the name must not change.
    clock.advanceMs(23 * 3'600'000LL);
    EXPECT_EQ(exporter.fileName(true), morning);
    EXPECT_EQ(morning, QStringLiteral("testavia-export-2024-03-01.json.enc"));

    // Three hours east of UTC it is already the next day.
    qputenv("TZ", "XYZ-3");
    // In a POSIX zone string the sign runs the other way: XYZ-3 means three hours ahead of UTC.
    // 23:01 UTC thus becomes 02:01 on 2 March.
    tzset();
    EXPECT_EQ(exporter.fileStem(), QStringLiteral("testavia-export-2024-03-02"));
    // The zone holds for the whole process, and the other tests count on UTC. The checks above are
    // EXPECTs, which do not leave the test, so this is reached even when one fails.
    qputenv("TZ", "UTC");
    tzset();
}

namespace {

// Dialogs that answer as a test tells them, and remember what they were asked.
class ScriptedDialogs final : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedFileName) override
    {
        suggested.append(suggestedFileName);
        // The queue must hold an answer for each call; front() on an empty deque is undefined.
        std::optional<QString> answer = answers.front();
        answers.pop_front();
        co_return answer;
    }
    std::deque<std::optional<QString>> answers;
    QStringList suggested;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one, so comparing with real contents
    // also shows that the file is there.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    // If stat fails, the zeroed struct gives 0, which matches no mode the tests expect.
    return info.st_mode & 07777;
}

} // namespace

TEST(ExportFileSaver, WritesAPrivateFileWhereTheUserChoseAndNothingWhenCancelled)
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    DialogExportSaver saver(dialogs);
    const QString path = dir.filePath(QStringLiteral("export.json"));

    // No answer stands for a user who cancels. The saver must pass that on, after proposing the
    // name it was given, and create nothing.
    dialogs.answers = {std::nullopt};
    EXPECT_EQ(await(saver.save("{}", QStringLiteral("testavia-export-2024-03-01.json"))), std::nullopt);
    EXPECT_EQ(dialogs.suggested, QStringList{QStringLiteral("testavia-export-2024-03-01.json")});
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    dialogs.answers = {path};
    // With no bytes to write, the chosen path still comes back, but no file appears there.
    EXPECT_EQ(await(saver.save("", QStringLiteral("x.json"))), std::optional(path));
    EXPECT_FALSE(QFile::exists(path));

    // A new file, then a file already there with wider permissions: both end
    // up holding the bytes, readable and writable by the owner only.
    QFile existing(dir.filePath(QStringLiteral("old.json")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("previous");
    existing.close();
    ::chmod(QFile::encodeName(existing.fileName()).constData(), 0644);
    for (const QString& target : {path, existing.fileName()}) {
        dialogs.answers = {target};
        EXPECT_EQ(await(saver.save("{\"entries\":[]}", QStringLiteral("x.json"))), std::optional(target));
        EXPECT_EQ(readAll(target), QByteArray("{\"entries\":[]}"));
        // The old file had mode 0644, so a save that kept the existing permissions would fail
        // here.
        EXPECT_EQ(modeOf(target), mode_t(0600));
    }
    // The folder holds just the two targets: no working file with an ordinary name was left beside
    // them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"export.json", "old.json"}));
}

TEST(ExportFileSaver, AFolderWithoutWritePermissionFailsAndKeepsTheFileThere)
{
    // QTemporaryDir gives its folder to the owner alone. It is opened to 0755 below, since the
    // user the test switches to must be able to pass through it.
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    const QString folder = dir.filePath(QStringLiteral("locked"));
    const QString path = folder + QStringLiteral("/export.json");
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("previous");
    existing.close();
    ::chmod(QFile::encodeName(path).constData(), 0644);
    ::chmod(QFile::encodeName(folder).constData(), 0555);

    ScriptedDialogs dialogs;
    dialogs.answers = {path};
    DialogExportSaver saver(dialogs);
    // Root writes anywhere: act as an ordinary user while saving.
    const bool asRoot = ::geteuid() == 0;
    // Permission bits do not hold root back, so without the switch the save would succeed. When
    // the test does not run as root, nothing is switched.
    ASSERT_TRUE(!asRoot || ::seteuid(65534) == 0);
    // The outcome is kept in a flag and checked once the user id is restored; a failed ASSERT in
    // between would leave the process running as the other user.
    bool failed = false;
    try {
        // When the test is not run as root, the old file itself is still writable for its owner.
        // The failure then comes from the folder, in which the saver can make no new file.
        await(saver.save("new bytes", QStringLiteral("export.json")));
    } catch (const ExportSaveException& e) {
        failed = e.message().startsWith(QStringLiteral("cannot write ") + path);
    }
    ASSERT_TRUE(!asRoot || ::seteuid(0) == 0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(readAll(path), QByteArray("previous"));
    // Hidden files are listed too, so a leftover working file would show. The folder gets its
    // write permission back afterwards, which the clean-up of the temporary folder needs.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("export.json")});
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

TEST(ExportFileSaver, AFullDiskSaysSoInEveryLanguageAndLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.json"));
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("previous");
    existing.close();
    // The file system runs out of space halfway through the bytes.
    const FileWriteStep full = [](QIODevice& file, const QByteArray& bytes) -> qint64 {
        // The saver is given 14,000 bytes, so 7,000 are written before the failure. A half-written
        // file must not take the place of the old one.
        file.write(bytes.left(bytes.size() / 2));
        // Set after the write, which may change errno itself. The saver tells a full disk from
        // other failures by this value.
        errno = ENOSPC;
        return -1;
    };
    // Any other failure of the write is not called a full disk.
    const FileWriteStep broken = [](QIODevice&, const QByteArray&) -> qint64 {
        errno = EIO;
        return -1;
    };
    struct Case {
        const char* name;
        FileWriteStep step;
        FileWriteProblem problem;
        const char* messageKey;
    };
    // Both cases save to the same path, so the second also depends on the first having left the
    // old file in place.
    for (const Case& c : {Case{"disk full", full, FileWriteProblem::diskFull, "fileSaveDiskFull"},
                          Case{"input/output error", broken, FileWriteProblem::other, "fileSaveFailed"}}) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        dialogs.answers = {path};
        // The second argument replaces the step that writes the bytes, so the failure needs no
        // disk that is really full.
        DialogExportSaver saver(dialogs, c.step);
        std::optional<ExportSaveException> failure;
        try {
            await(saver.save(QByteArray("{\"entries\":[]}").repeated(1000), QStringLiteral("export.json")));
        } catch (const ExportSaveException& e) {
            failure = e;
        }
        // Asserted before the optional is read: with no exception caught there would be nothing in
        // it.
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->problem(), c.problem);
        EXPECT_EQ(failure->messageKey(), QString::fromLatin1(c.messageKey));
        EXPECT_EQ(readAll(path), QByteArray("previous"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("export.json")});
    }
    const QString english = lookupAppLocalizations(u"en").text(QStringLiteral("fileSaveDiskFull"));
    EXPECT_TRUE(english.startsWith(QStringLiteral("The disk is full"))) << english.toStdString();
    // A text equal to its key would mean that the language has no such message, and one equal to
    // the English that it was not translated.
    for (const char16_t* language : {u"ar", u"es", u"fr"}) {
        const QString text = lookupAppLocalizations(language).text(QStringLiteral("fileSaveDiskFull"));
        EXPECT_NE(text, QStringLiteral("fileSaveDiskFull"));
        EXPECT_NE(text, english);
    }
}

namespace {

// The platform's save dialog over a window, driven as a user would: through
// its name field, its folder and its buttons.
class SaveDialogDriver {
public:
    SaveDialogDriver()
    {
        engine.loadData("import QtQuick\nWindow { visible: true; width: 900; height: 700 }");
        // If the QML fails to load there is no root object, value(0) gives null and so does the
        // cast. The test asserts the window before using it.
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    }

    // The visible control named `name` or the button reading `text`, once
    // its popup is open.
    QQuickItem* shown(const QString& name, const QString& text = {})
    {
        QQuickItem* found = nullptr;
        // Polls for up to five seconds while events are processed, because the popups are created
        // and opened over several turns of the event loop. On a timeout the result is null, which
        // callers have to check.
        QTest::qWaitFor(
            [&] {
                found = nullptr;
                for (QQuickItem* item : window->findChildren<QQuickItem*>()) {
                    // An empty name or text is not used as a filter. A match by text must also be
                    // a button, so a label with the same words is passed over.
                    if (!item->isVisible() || (!name.isEmpty() && item->objectName() != name) ||
                        (!text.isEmpty() &&
                         (item->property("text").toString() != text || !item->inherits("QQuickAbstractButton"))))
                        continue;
                    QObject* popup = popupOf(item);
                    // Being visible is not enough: `opened` turns true only when the popup's
                    // opening transition is done, and a click before that could miss. If several
                    // controls match, the last one found counts.
                    if (popup && popup->property("opened").toBool())
                        found = item;
                }
                return found != nullptr;
            },
            5000);
        return found;
    }
    static QObject* popupOf(QObject* item)
    {
        // Goes up the QObject parents, starting with the item itself, to the nearest popup. A null
        // item gives null, so callers may pass on the result of a failed search.
        for (QObject* o = item; o; o = o->parent())
            if (o->inherits("QQuickPopup"))
                return o;
        return nullptr;
    }
    // Clicks the control once it takes clicks; a control that stays disabled
    // fails the test.
    void click(QQuickItem* item)
    {
        // A failing ASSERT leaves only this helper and not the test that called it. A caller that
        // must not go on has to ask HasFatalFailure itself.
        ASSERT_TRUE(item);
        ASSERT_TRUE(QTest::qWaitFor([&] { return item->isEnabled(); }, 5000)) << item->property("text").toString().toStdString();
        // The centre of the control is turned into scene coordinates, as the click is sent to the
        // window and not to the item.
        QTest::mouseClick(window, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    void type(const QString& name)
    {
        QQuickItem* field = shown(QStringLiteral("fileNameTextField"));
        ASSERT_TRUE(field);
        // Key events go to the window's focus item, so the field needs the focus before anything
        // is typed.
        field->forceActiveFocus();
        // Clears the proposed name, so that the typed one replaces it instead of being added to
        // it.
        field->setProperty("text", QString());
        // Real key events, one per character, leave the field still being edited, as with a user
        // who goes straight to Save. Only Latin-1 names can be typed this way.
        for (const QChar ch : name)
            QTest::keyClick(window, ch.toLatin1());
    }
    // The user opens another folder in the dialog.
    void goTo(const QString& folder)
    {
        QObject* popup = popupOf(shown(QStringLiteral("fileNameTextField")));
        ASSERT_TRUE(popup);
        popup->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    }

    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    // In place of translations the dialogs get the key itself, so the tests find buttons by key in
    // any language. Arguments follow in the fixed order file, folder, because a QHash has none of
    // its own: "saveDialogReplaceBody file=deed.txt folder=...".
    QuickFileDialogs dialogs{[](const QString& key, const QHash<QString, QString>& args) {
        QString text = key;
        for (const QString& name : {QStringLiteral("file"), QStringLiteral("folder")})
            if (args.contains(name))
                text += u' ' + name + u'=' + args.value(name);
        return text;
    }};
};

// HOME (and the user folder settings under it) in a temporary folder while it lives.
class TemporaryHome {
public:
    // The old values are read in the initialisers, before the body overwrites them.
    TemporaryHome() : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", dir.path().toUtf8());
        // On Linux Qt looks up the Documents folder in a settings file under this folder. Without
        // the change, the settings of the user running the tests could decide the result.
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/.config").toUtf8());
    }
    ~TemporaryHome()
    {
        qputenv("HOME", m_home);
        // qgetenv gives an empty array for a variable that is not set. Such a variable is removed
        // again rather than left behind as an empty one.
        if (m_config.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_config);
    }
    QTemporaryDir dir;

private:
    QByteArray m_home;
    QByteArray m_config;
};

} // namespace

TEST(PlatformSaveDialog, StartsInTheDocumentsFolderWhenThereIsOneElseHome)
{
    TemporaryHome home;
    EXPECT_EQ(dialogStartFolder(), home.dir.path());
    ASSERT_TRUE(QDir(home.dir.path()).mkdir("Documents"));
    // The folder was made after the first call, so the start folder has to be worked out anew each
    // time.
    EXPECT_EQ(dialogStartFolder(), home.dir.filePath("Documents"));
}

TEST(PlatformSaveDialog, ProposesTheNameSavesWhatIsTypedWhereverAndAsksBeforeReplacing)
{
    TemporaryHome home;
    ASSERT_TRUE(QDir(home.dir.path()).mkdir("Documents"));
    const QString documents = home.dir.filePath("Documents");
    QTemporaryDir other;
    // Declared after the temporary home, so the dialogs are gone before HOME is restored and the
    // folder removed.
    SaveDialogDriver d;
    ASSERT_TRUE(d.window);

    // Accepting the proposal as it stands: the name in the start folder.
    {
        // The call starts the dialog and returns its task, which is awaited only after the clicks.
        // Awaiting it right here would wait for an answer that no one gives.
        QCoro::Task<std::optional<QString>> asked = d.dialogs.saveFile(QStringLiteral("deed.txt"));
        QQuickItem* field = d.shown(QStringLiteral("fileNameTextField"));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->property("text").toString(), "deed.txt");
        QObject* dialog = d.window->findChild<QObject*>(QStringLiteral("saveFileDialog"));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->property("currentFolder").toUrl().toLocalFile(), documents);
        EXPECT_EQ(dialog->property("fileMode").toInt(), 2); // FileDialog.SaveFile
        d.click(d.shown({}, QStringLiteral("saveDialogAccept")));
        EXPECT_EQ(await(std::move(asked)), std::optional(documents + "/deed.txt"));
    }
    // Another folder and a typed name, the field not left before Save.
    {
        QCoro::Task<std::optional<QString>> asked = d.dialogs.saveFile(QStringLiteral("deed.txt"));
        d.goTo(other.path());
        d.type(QStringLiteral("typed.txt"));
        d.click(d.shown({}, QStringLiteral("saveDialogAccept")));
        // If Save never became clickable, the dialog is still open and the await below would not
        // end. Cancelling closes it, so the test fails instead of hanging.
        if (HasFatalFailure())
            d.click(d.shown({}, QStringLiteral("Cancel")));
        EXPECT_EQ(await(std::move(asked)), std::optional(other.filePath("typed.txt")));
    }
    // A file that is there: the question names it and its folder; declining
    // goes back to the save dialog, replacing gives the path.
    QFile existing(documents + "/deed.txt");
    // The dialog only gives back a path and writes nothing, so the file accepted in the first
    // block does not exist until it is created here.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    {
        QCoro::Task<std::optional<QString>> asked = d.dialogs.saveFile(QStringLiteral("deed.txt"));
        d.click(d.shown({}, QStringLiteral("saveDialogAccept")));
        QQuickItem* body = d.shown(QStringLiteral("replaceFileBody"));
        ASSERT_TRUE(body);
        // Key and arguments as the driver's text function joins them, which shows that the
        // question was given both the name and the folder.
        EXPECT_EQ(body->property("text").toString(), "saveDialogReplaceBody file=deed.txt folder=" + documents);
        d.click(d.shown(QStringLiteral("replaceFileCancel")));
        // The same request is still open: after declining, the save dialog is back with the name
        // kept, and no answer has been given yet.
        QQuickItem* field = d.shown(QStringLiteral("fileNameTextField"));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->property("text").toString(), "deed.txt");
        d.click(d.shown({}, QStringLiteral("saveDialogAccept")));
        QQuickItem* replace = d.shown(QStringLiteral("replaceFileConfirm"));
        ASSERT_TRUE(replace);
        EXPECT_EQ(replace->property("text").toString(), "saveDialogReplace");
        d.click(replace);
        EXPECT_EQ(await(std::move(asked)), std::optional(documents + "/deed.txt"));
    }
    // Cancel: nothing.
    {
        QCoro::Task<std::optional<QString>> asked = d.dialogs.saveFile(QStringLiteral("deed.txt"));
        d.click(d.shown({}, QStringLiteral("Cancel")));
        EXPECT_EQ(await(std::move(asked)), std::nullopt);
    }
}
