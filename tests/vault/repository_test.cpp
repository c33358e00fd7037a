// The encrypted repository over an in-memory assets service and the real core:
// what it stores, what it reads back, its change stream and its failures.
#include "bindings/core_errors.h"
#include "bindings/core_lib.h"
#include "memory_assets_transport.h"
#include "session/vault_session.h"
#include "support/logged_messages.h"
#include "support/manual_clock.h"
#include "support/test_owner.h"
#include "support/test_scope.h"
#include "vaultdata/crypto_vault_repository.h"
#include "vaultdata/entry_schemas.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <functional>

using namespace tav;
using tav::test::await;
using tav::test::MemoryAssetsTransport;

namespace {

// One core and one owner for the whole suite: making keys is the slow part.
struct Owner {
    std::shared_ptr<CoreLib> core;
    OwnerKeys keys;
    QString userId;
};

Owner& owner()
{
    static Owner o = [] {
        Owner made;
        made.core = test::openCore(QStringLiteral(TAV_REAL_CORE));
        const test::TestOwner owner = test::makeOwner(*made.core);
        made.keys = owner.keys;
        made.userId = owner.userId;
        return made;
    }();
    return o;
}

class RepositoryTest : public ::testing::Test {
protected:
    // A repository of the owner over the service and the device's journal:
    // a new one is what the next start of the application opens.
    std::shared_ptr<CryptoVaultRepository> repository(OwnerKeys keys = owner().keys)
    {
        return std::make_shared<CryptoVaultRepository>(keys, owner().userId, transport, VaultCryptoService(*owner().core),
                                                       clock, CryptoVaultRepository::RandomBytes(),
                                                       std::make_shared<VaultWriteJournal>(device.path()));
    }
    NewVaultEntry entry(const QString& section, const QString& title, EntryData data = {})
    {
        return NewVaultEntry{QStringLiteral("edit-home-item"), section, title, std::move(data), {}};
    }

    std::shared_ptr<MemoryAssetsTransport> transport = std::make_shared<MemoryAssetsTransport>();
    ManualClock clock{1'700'000'000'000};
    QTemporaryDir device;
};

const QString kHome = QStringLiteral("home-possessions");

} // namespace

TEST(VaultIds, DirectoriesAndVersion4Ids)
{
    EXPECT_EQ(sectionDirectoryId(QStringLiteral("personal-identification")), QStringLiteral("00000000-0000-4000-8000-000000000001"));
    EXPECT_EQ(sectionDirectoryId(QStringLiteral("to-be-destroyed")), QStringLiteral("00000000-0000-4000-8000-000000000008"));
    EXPECT_EQ(sectionDirectoryId(QStringLiteral("my-identity")), QStringLiteral("6d792d69-6465-4e74-a974-790000000000"));
    EXPECT_EQ(sectionDirectoryId(QStringLiteral("a")), QStringLiteral("61000000-0000-4000-8000-000000000000"));
    EXPECT_EQ(uuidV4(QByteArray(16, char(0xFF))), QStringLiteral("ffffffff-ffff-4fff-bfff-ffffffffffff"));
    EXPECT_EQ(uuidV4(QByteArray(16, '\0')), QStringLiteral("00000000-0000-4000-8000-000000000000"));
}

TEST_F(RepositoryTest, CreateReadUpdateDeleteAndAFreshRepositoryReadsTheSameEntries)
{
    auto repo = repository();
    QSignalSpy events(&repo->changes(), &ChangeStream::event);
    clock.setMicros(1'700'000'000'123'457LL);
    const VaultEntry made = await(repo->create(entry(kHome, QStringLiteral("Piano"),
                                                     {{QStringLiteral("zeta"), QStringLiteral("1")},
                                                      {QStringLiteral("alpha"), QStringLiteral("الثاني")}})));
    EXPECT_EQ(events.count(), 1);
    EXPECT_EQ(made.id.at(14), u'4');
    EXPECT_TRUE(QStringLiteral("89ab").contains(made.id.at(19)));
    EXPECT_EQ(made.createdAt.microsecond(), 457);
    EXPECT_EQ(made.createdAt, made.updatedAt);

    // A second repository of the same keys (a new session) reads it back
    // exactly: key order, microseconds, flags.
    auto fresh = repository();
    const SectionListing listing = await(fresh->entriesForSection(kHome));
    ASSERT_EQ(listing.entries.size(), 1);
    EXPECT_EQ(listing.entries.first(), made);
    EXPECT_EQ(listing.entries.first().data.keys(), (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha")}));
    EXPECT_EQ(listing.skipped, 0);

    clock.advanceMicros(5);
    const VaultEntry changed = await(repo->update(made.id, {}, {{QStringLiteral("deliveryPreference"), QStringLiteral("Destroy")}},
                                                  QStringLiteral("Grand piano")));
    EXPECT_EQ(events.count(), 2);
    EXPECT_EQ(changed.id, made.id);
    EXPECT_EQ(changed.createdAt, made.createdAt);
    EXPECT_TRUE(changed.updatedAt > made.updatedAt);
    EXPECT_TRUE(changed.destroyOnDeath);
    EXPECT_EQ(await(repository()->entryById(made.id)), std::optional<VaultEntry>(changed));

    await(repo->remove(made.id));
    EXPECT_EQ(events.count(), 3);
    EXPECT_TRUE(await(repo->entriesForSection(kHome)).entries.isEmpty());
    EXPECT_TRUE(transport->assets.isEmpty());
}

TEST_F(RepositoryTest, ReadsEachDirectoryOnceAndAnswersCachedEntriesWithoutRequests)
{
    auto repo = repository();
    const VaultEntry made = await(repo->create(entry(kHome, QStringLiteral("Lamp"))));
    transport->calls.clear();
    EXPECT_EQ(await(repo->entryById(made.id))->title, QStringLiteral("Lamp"));
    EXPECT_TRUE(transport->calls.isEmpty());
    await(repo->sectionCounts());
    await(repo->recentActivity());
    await(repo->sectionCounts());
    EXPECT_EQ(transport->calls.filter(QStringLiteral("list ")).size(), 8);
    const QHash<QString, int> counts = await(repo->sectionCounts());
    EXPECT_EQ(counts, (QHash<QString, int>{{kHome, 1}}));
}

TEST_F(RepositoryTest, RecentActivityIsTheSixLatestUpdatesWithTiesInTheOrderMade)
{
    auto repo = repository();
    // Made one after the other: "b" and "c" at the same time, "h" last.
    QHash<QString, QString> ids;
    for (const char* title : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
        if (QLatin1String(title) != QLatin1String("c"))
            clock.advanceMicros(10);
        ids.insert(QLatin1String(title), await(repo->create(entry(kHome, QLatin1String(title)))).id);
    }
    const auto titles = [&] {
        QStringList out;
        for (const VaultEntry& e : await(repo->recentActivity()))
            out.append(e.title);
        return out.join(u' ');
    };
    EXPECT_EQ(titles(), QStringLiteral("h g f e d b"));
    // An update brings the oldest to the front; a deletion lets the next come in.
    clock.advanceMicros(10);
    await(repo->update(ids.value(QStringLiteral("a")), {}, {}, QStringLiteral("a2")));
    EXPECT_EQ(titles(), QStringLiteral("a2 h g f e d"));
    await(repo->remove(ids.value(QStringLiteral("h"))));
    await(repo->remove(ids.value(QStringLiteral("d"))));
    EXPECT_EQ(titles(), QStringLiteral("a2 g f e b c"));
}

TEST_F(RepositoryTest, SendsTheCiphertextInPartsOfFiveMebibytes)
{
    auto repo = repository();
    // The sealed size of a payload is its size plus a fixed overhead.
    const int overhead = int(await(VaultCryptoService(*owner().core).sealItem("x", *owner().keys, QByteArray())).ciphertext.size());
    VaultEntry probe;
    probe.schemaSlug = QStringLiteral("edit-home-item");
    probe.sectionId = kHome;
    probe.title = QStringLiteral("Big");
    probe.createdAt = probe.updatedAt = LocalDateTime::fromEpochMicros(clock.nowMicros());
    probe.data.insert(QStringLiteral("notes"), QString());
    const qsizetype base = encodeEntryPayload(probe).size();
    const QString notes(kEntryUploadPartBytes + 1 - overhead - base, u'n');
    transport->calls.clear();
    await(repo->create(entry(kHome, QStringLiteral("Big"), {{QStringLiteral("notes"), notes}})));
    EXPECT_EQ(transport->calls.filter(QStringLiteral("uploadChunk")),
              (QStringList{QStringLiteral("uploadChunk 5242880"), QStringLiteral("uploadChunk 1")}));
}

TEST_F(RepositoryTest, UpdateDeletesOnlyTheDroppedAttachment)
{
    auto repo = repository();
    const AttachmentRef kept{QStringLiteral("11111111-1111-4111-8111-111111111111"), QStringLiteral("a.pdf"), 3, {}};
    const AttachmentRef dropped{QStringLiteral("22222222-2222-4222-8222-222222222222"), QStringLiteral("b.pdf"), 4, {}};
    for (const AttachmentRef& ref : {kept, dropped})
        transport->assets.insert(ref.id, {AssetDescriptor{ref.id}, QByteArray("x")});
    NewVaultEntry withBoth = entry(kHome, QStringLiteral("Deed"));
    withBoth.attachments = {kept, dropped};
    const VaultEntry made = await(repo->create(withBoth));
    transport->calls.clear();
    await(repo->update(made.id, {kept}, {}, QStringLiteral("Deed")));
    EXPECT_EQ(transport->calls.filter(QStringLiteral("delete ")),
              (QStringList{QStringLiteral("delete ") + made.id, QStringLiteral("delete ") + dropped.id}));
    EXPECT_TRUE(transport->assets.contains(kept.id));
}

TEST_F(RepositoryTest, AFailedSaveLeavesThePreviousVersionStored)
{
    auto repo = repository();
    const VaultEntry made = await(repo->create(entry(kHome, QStringLiteral("Clock"))));
    QSignalSpy events(&repo->changes(), &ChangeStream::event);
    transport->failNext(QStringLiteral("uploadChunk"));
    EXPECT_THROW(await(repo->update(made.id, {}, {}, QStringLiteral("Broken clock"))), AssetsTransportException);
    EXPECT_EQ(events.count(), 0);
    EXPECT_EQ(await(repo->entryById(made.id))->title, QStringLiteral("Clock"));
    // Stored again under the same id: a new session reads the previous version.
    EXPECT_EQ(await(repository()->entryById(made.id)), std::optional<VaultEntry>(made));

    EXPECT_THROW(await(repo->update(QStringLiteral("33333333-3333-4333-8333-333333333333"), {}, {}, QString())),
                 VaultStateError);
}

TEST_F(RepositoryTest, AnUnreadableEntryHidesOnlyItself)
{
    auto repo = repository();
    QList<VaultEntry> made;
    for (const char* title : {"One", "Two", "Three"})
        made.append(await(repo->create(entry(kHome, QString::fromLatin1(title)))));
    // One body tampered with; separately, one other-type asset in the directory.
    transport->assets[made[1].id].body[40] ^= 0x01;
    AssetDescriptor other;
    other.id = QStringLiteral("44444444-4444-4444-8444-444444444444");
    other.type = QStringLiteral("FOLDER");
    other.parent = sectionDirectoryId(kHome);
    transport->assets.insert(other.id, {other, QByteArray("not an entry")});
    transport->order.append(other.id);

    auto fresh = repository();
    QStringList lines;
    QtMessageHandler previous = qInstallMessageHandler(nullptr);
    static QStringList* sink = nullptr;
    sink = &lines;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { sink->append(m); });
    const SectionListing listing = await(fresh->entriesForSection(kHome));
    qInstallMessageHandler(previous);
    EXPECT_EQ(listing.entries.size(), 2);
    EXPECT_EQ(listing.skipped, 1);
    ASSERT_EQ(lines.filter(QStringLiteral("[vault]")).size(), 1);
    EXPECT_TRUE(lines.filter(QStringLiteral("[vault]")).first().contains(made[1].id));
    EXPECT_FALSE(lines.filter(QStringLiteral("[vault]")).first().contains(QStringLiteral("Two")));
    EXPECT_EQ(await(fresh->sectionCounts()).value(kHome), 2);
    EXPECT_THROW(await(fresh->entryById(made[1].id)), VaultEntryUnreadableException);
    // It can still be deleted.
    await(fresh->remove(made[1].id));
    EXPECT_EQ(await(fresh->entriesForSection(kHome)).skipped, 0);
}

// Where an entry is delivered is sealed with it: a descriptor moved to another
// section or with a flag changed on the service reads as tampered, skipped and
// counted like a damaged entry, and shows nowhere.
TEST_F(RepositoryTest, ADescriptorThatDisagreesWithTheSealReadsAsTampered)
{
    const QString kDestroyed = SectionIds::toBeDestroyed;
    struct Case {
        const char* what;
        std::function<void(AssetDescriptor&)> change;
        QString readIn; // the section whose folder it is then listed in
    };
    const Case cases[] = {
        {"moved", [&](AssetDescriptor& d) { d.parent = sectionDirectoryId(kDestroyed); }, kDestroyed},
        {"restricted set", [](AssetDescriptor& d) { d.restrictedPostDeath = true; }, kHome},
        {"destroy set", [](AssetDescriptor& d) { d.destroyOnDeath = true; }, kHome},
        {"moved and both set",
         [&](AssetDescriptor& d) {
             d.parent = sectionDirectoryId(kDestroyed);
             d.restrictedPostDeath = d.destroyOnDeath = true;
         },
         kDestroyed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        transport = std::make_shared<MemoryAssetsTransport>();
        const VaultEntry kept = await(repository()->create(entry(kHome, QStringLiteral("Kept"))));
        const VaultEntry changed = await(repository()->create(entry(kHome, QStringLiteral("Changed"))));
        c.change(transport->assets[changed.id].descriptor);

        auto fresh = repository();
        const SectionListing listing = await(fresh->entriesForSection(c.readIn));
        EXPECT_EQ(listing.skipped, 1);
        EXPECT_EQ(listing.entries, c.readIn == kHome ? QList<VaultEntry>{kept} : QList<VaultEntry>{});
        EXPECT_EQ(await(fresh->entriesForSection(kHome)).entries, QList<VaultEntry>{kept});
        EXPECT_EQ(await(fresh->sectionCounts()), (QHash<QString, int>{{kHome, 1}}));
        EXPECT_THROW(await(fresh->entryById(changed.id)), VaultEntryUnreadableException);
    }
}

// Entries stored before the section and flags were sealed still open: their
// section is the folder they lie in, their flags the ones the app always gave
// them, and a descriptor with other flags reads as tampered.
TEST_F(RepositoryTest, AnOldPayloadOpensWithItsDerivedFlags)
{
    struct Case {
        const char* what;
        QString section;
        const char* deliveryPreference;
        bool restricted;
        bool destroy;
        bool opens;
    };
    const Case cases[] = {
        {"kept", kHome, "Transfer", false, false, true},
        {"destroyed by choice", kHome, "Destroy", false, true, true},
        {"in to-be-destroyed", SectionIds::toBeDestroyed, "Transfer", false, true, true},
        {"restricted set", kHome, "Transfer", true, false, false},
        {"destroy set", kHome, "Transfer", false, true, false},
        {"destroy cleared", kHome, "Destroy", false, false, false},
    };
    const VaultCryptoService crypto(*owner().core);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        transport = std::make_shared<MemoryAssetsTransport>();
        AssetDescriptor descriptor;
        descriptor.id = QStringLiteral("55555555-5555-4555-8555-555555555555");
        descriptor.parent = sectionDirectoryId(c.section);
        descriptor.restrictedPostDeath = c.restricted;
        descriptor.destroyOnDeath = c.destroy;
        const QByteArray old = QByteArray(R"({"schemaSlug":"edit-home-item","title":"Old","data":{"deliveryPreference":")")
            + c.deliveryPreference + R"("},"attachments":[],"createdAt":"2025-03-01T14:05:09.120","updatedAt":"2025-03-01T14:05:09.120"})";
        SealedPayload sealed = await(crypto.sealItem(assetAad(descriptor.id), *owner().keys, old));
        descriptor.key = sealed.wrappedKey;
        transport->assets.insert(descriptor.id, {descriptor, sealed.ciphertext});
        transport->order.append(descriptor.id);

        auto repo = repository();
        const SectionListing listing = await(repo->entriesForSection(c.section));
        EXPECT_EQ(listing.skipped, c.opens ? 0 : 1);
        ASSERT_EQ(listing.entries.size(), c.opens ? 1 : 0);
        if (!c.opens)
            continue;
        const VaultEntry& read = listing.entries.first();
        EXPECT_EQ(read.title, QStringLiteral("Old"));
        EXPECT_EQ(read.sectionId, c.section);
        EXPECT_FALSE(read.restrictedPostDeath);
        EXPECT_EQ(read.destroyOnDeath, c.destroy);
        // Saved again, it is stored in the current form and reads back the same.
        const VaultEntry saved = await(repo->update(read.id, {}, read.data, QStringLiteral("Saved")));
        EXPECT_EQ(await(repository()->entryById(read.id)), std::optional<VaultEntry>(saved));
    }
}

TEST_F(RepositoryTest, KeysWithoutSecretsSealButCannotOpen)
{
    auto sealOnly = std::make_shared<OwnerKeyMaterial>();
    sealOnly->x25519Pk = owner().keys->x25519Pk;
    sealOnly->mlkemPk = owner().keys->mlkemPk;
    auto repo = repository(sealOnly);
    const VaultEntry made = await(repo->create(entry(kHome, QStringLiteral("Vase"))));
    EXPECT_EQ(await(repo->entryById(made.id))->title, QStringLiteral("Vase")); // cached from the write
    EXPECT_THROW(await(repository(sealOnly)->entriesForSection(kHome)), CryptoError);
    // An empty directory opens nothing and reads.
    EXPECT_TRUE(await(repository(sealOnly)->entriesForSection(QStringLiteral("to-be-destroyed"))).entries.isEmpty());
}

TEST_F(RepositoryTest, ADisposedRepositoryFinishesItsWriteWithoutSendingAnEvent)
{
    auto repo = repository();
    QSignalSpy events(&repo->changes(), &ChangeStream::event);
    QSignalSpy ended(&repo->changes(), &ChangeStream::ended);
    auto pending = repo->create(entry(kHome, QStringLiteral("Rug")));
    repo->dispose();
    std::weak_ptr<CryptoVaultRepository> watched = repo;
    repo.reset(); // only the running write keeps it now
    const VaultEntry made = await(std::move(pending));
    EXPECT_EQ(made.title, QStringLiteral("Rug"));
    EXPECT_EQ(events.count(), 0);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(watched.expired());
}

TEST_F(RepositoryTest, ADisposedRepositoryRefusesEveryReadAsLockedAlsoOneStillRunning)
{
    auto writer = repository();
    const VaultEntry made = await(writer->create(entry(kHome, QStringLiteral("Clock"))));

    // Read and cached, then the session ends: nothing is given out any more.
    auto read = repository();
    ASSERT_EQ(await(read->entriesForSection(kHome)).entries.size(), 1);
    read->dispose();
    EXPECT_THROW(await(read->entriesForSection(kHome)), VaultLockedException);
    EXPECT_THROW(await(read->entryById(made.id)), VaultLockedException);
    EXPECT_THROW(await(read->sectionCounts()), VaultLockedException);
    EXPECT_THROW(await(read->recentActivity()), VaultLockedException);

    // A read under way when the session ends is refused too.
    auto running = repository();
    QCoro::Task<SectionListing> reading = running->entriesForSection(kHome);
    running->dispose();
    EXPECT_THROW(await(std::move(reading)), VaultLockedException);
}

TEST_F(RepositoryTest, ASectionIsReadInListingOrderAndAFailedDownloadFailsTheWholeRead)
{
    // More entries than are read at once, all of the same time: only the
    // listing order tells them apart.
    auto repo = repository();
    QStringList ids;
    for (int i = 0; i < int(kReadsAtOnce) + 5; ++i)
        ids.append(await(repo->create(entry(kHome, QStringLiteral("Item %1").arg(i)))).id);

    auto fresh = repository();
    transport->failNext(QStringLiteral("download ") + ids[3]);
    EXPECT_THROW(await(fresh->entriesForSection(kHome)), AssetsTransportException);
    EXPECT_EQ(transport->calls.filter(QStringLiteral("list ")).size(), 1);

    // The next read starts again and gives every entry, in listing order.
    const SectionListing listing = await(fresh->entriesForSection(kHome));
    QStringList read;
    for (const VaultEntry& e : listing.entries)
        read.append(e.id);
    EXPECT_EQ(read, ids);
    EXPECT_EQ(transport->calls.filter(QStringLiteral("list ")).size(), 2);
}

TEST_F(RepositoryTest, ReadsOfASectionUnderWayShareItsDownloadsAndItsOutcome)
{
    auto repo = repository();
    QStringList ids;
    for (const char* title : {"Cup", "Plate", "Bowl"})
        ids.append(await(repo->create(entry(kHome, QString::fromLatin1(title)))).id);
    transport->calls.clear();

    auto fresh = repository();
    auto first = fresh->entriesForSection(kHome);
    auto second = fresh->entriesForSection(kHome);
    auto counts = fresh->sectionCounts();
    EXPECT_EQ(await(std::move(first)).entries.size(), 3);
    EXPECT_EQ(await(std::move(second)).entries.size(), 3);
    EXPECT_EQ(await(std::move(counts)).value(kHome), 3);
    EXPECT_EQ(transport->calls.filter(QStringLiteral("list ") + sectionDirectoryId(kHome)).size(), 1);
    EXPECT_EQ(transport->calls.filter(QStringLiteral("download ")).size(), 3);

    // A failure reaches every read that waited for it; the next read tries again.
    auto failing = repository();
    transport->failNext(QStringLiteral("download ") + ids[1]);
    auto one = failing->entriesForSection(kHome);
    auto other = failing->entriesForSection(kHome);
    EXPECT_THROW(await(std::move(one)), AssetsTransportException);
    EXPECT_THROW(await(std::move(other)), AssetsTransportException);
    EXPECT_EQ(await(failing->entriesForSection(kHome)).entries.size(), 3);
}

namespace {

struct Fault {
    QString call; // the start of the failing call's record; "<id>" stands for the entry's id
    int times = 1;
    bool afterEffect = false;
};

struct ReplaceCase {
    const char* name;
    QList<Fault> faults;
    bool saveSucceeds;
    bool endsAsNew; // what a new session reads: the new version, else the previous one
};

} // namespace

// However an update of an entry fails, and wherever the process stops, the
// entry ends as its new version or its previous one, and nothing the stored
// version references is deleted.
TEST_F(RepositoryTest, AReplacementEndsAsTheNewVersionOrThePreviousOneWhateverFails)
{
    const QString kStart = QStringLiteral("startUpload");
    const ReplaceCase cases[] = {
        {"the upload fails", {{QStringLiteral("uploadChunk")}}, false, false},
        {"the upload and the restore fail", {{kStart, 2}}, false, false},
        {"the connection drops after the delete", {{kStart}, {QStringLiteral("list")}}, false, false},
        {"the delete fails", {{QStringLiteral("delete <id>")}}, false, false},
        {"the delete's answer is lost", {{QStringLiteral("delete <id>"), 1, true}}, false, false},
        {"the upload's answer is lost", {{QStringLiteral("completeUpload"), 1, true}}, true, true},
        {"every upload's answer is lost", {{QStringLiteral("completeUpload"), 3, true}}, true, true},
    };
    const AttachmentRef kept{QStringLiteral("11111111-1111-4111-8111-111111111111"), QStringLiteral("a.pdf"), 3, {}};
    const AttachmentRef dropped{QStringLiteral("22222222-2222-4222-8222-222222222222"), QStringLiteral("b.pdf"), 4, {}};
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        transport = std::make_shared<MemoryAssetsTransport>();
        for (const AttachmentRef& ref : {kept, dropped})
            transport->assets.insert(ref.id, {AssetDescriptor{ref.id}, QByteArray("x")});
        auto repo = repository();
        NewVaultEntry fresh = entry(kHome, QStringLiteral("Clock"));
        fresh.attachments = {kept, dropped};
        const VaultEntry made = await(repo->create(fresh));
        for (const Fault& f : c.faults)
            transport->failNext(QString(f.call).replace(QStringLiteral("<id>"), made.id), f.times, f.afterEffect);

        bool saved = false;
        try {
            await(repo->update(made.id, {kept}, {}, QStringLiteral("Broken clock")));
            saved = true;
        } catch (const AssetsTransportException&) {
        }
        EXPECT_EQ(saved, c.saveSucceeds);
        // This session shows what the save reported.
        EXPECT_EQ(await(repo->entryById(made.id))->title,
                  c.saveSucceeds ? QStringLiteral("Broken clock") : QStringLiteral("Clock"));

        // The next session finishes what is left and reads one version.
        const std::optional<VaultEntry> reread = await(repository()->entryById(made.id));
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->title, c.endsAsNew ? QStringLiteral("Broken clock") : QStringLiteral("Clock"));
        for (const AttachmentRef& ref : reread->attachments)
            EXPECT_TRUE(transport->assets.contains(ref.id)) << ref.id.toStdString();
        EXPECT_TRUE(QDir(device.path()).entryList({QStringLiteral("*.replace.json")}, QDir::Files).isEmpty());
    }
}

// The process stops between the delete and the upload: the next start of the
// application stores the new version from the device's journal.
TEST_F(RepositoryTest, AReplacementCutOffAfterTheDeleteIsFinishedByTheNextSession)
{
    auto repo = repository();
    const VaultEntry made = await(repo->create(entry(kHome, QStringLiteral("Clock"))));
    transport->holdNext(QStringLiteral("startUpload"));
    QCoro::Task<VaultEntry> cutOff = repo->update(made.id, {}, {}, QStringLiteral("Broken clock"));
    QTRY_VERIFY_WITH_TIMEOUT(transport->holding(), 10000);
    EXPECT_FALSE(transport->assets.contains(made.id));
    repo.reset();

    const std::optional<VaultEntry> reread = await(repository()->entryById(made.id));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->title, QStringLiteral("Broken clock"));

    // What the stopped process would have done next changes nothing stored.
    transport->release();
    EXPECT_THROW(await(std::move(cutOff)), AssetsTransportException);
}

// After the entry is written or deleted the operation has succeeded: an
// attachment whose delete fails is queued on the device and removed by the
// next session, with one line that names no content.
TEST_F(RepositoryTest, AnAttachmentThatCannotBeDeletedAfterTheWriteIsQueuedForTheNextSession)
{
    const AttachmentRef first{QStringLiteral("11111111-1111-4111-8111-111111111111"), QStringLiteral("a.pdf"), 3, {}};
    const AttachmentRef second{QStringLiteral("22222222-2222-4222-8222-222222222222"), QStringLiteral("b.pdf"), 4, {}};
    for (const AttachmentRef& ref : {first, second})
        transport->assets.insert(ref.id, {AssetDescriptor{ref.id}, QByteArray("x")});
    auto repo = repository();
    NewVaultEntry withBoth = entry(kHome, QStringLiteral("Deed"));
    withBoth.attachments = {first, second};
    const VaultEntry made = await(repo->create(withBoth));

    test::LoggedMessages log;
    transport->failNext(QStringLiteral("delete ") + second.id);
    const VaultEntry changed = await(repo->update(made.id, {first}, {}, QStringLiteral("Deed of sale")));
    EXPECT_EQ(changed.attachments, QList<AttachmentRef>{first});
    EXPECT_TRUE(transport->assets.contains(second.id));
    transport->failNext(QStringLiteral("delete ") + first.id);
    await(repo->remove(made.id));
    EXPECT_FALSE(transport->assets.contains(made.id));
    EXPECT_TRUE(transport->assets.contains(first.id));
    const QStringList lines = log.startingWith(QStringLiteral("[vault]"));
    EXPECT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QStringLiteral("Deed")) || line.contains(QStringLiteral(".pdf"))) << line.toStdString();

    // The next session removes both before it reads anything.
    transport->calls.clear();
    EXPECT_EQ(await(repository()->sectionCounts()).value(kHome), 0);
    EXPECT_FALSE(transport->assets.contains(first.id));
    EXPECT_FALSE(transport->assets.contains(second.id));
    EXPECT_LT(transport->calls.indexOf(QStringLiteral("delete ") + second.id),
              transport->calls.indexOf(QStringLiteral("list ") + sectionDirectoryId(kHome)));
    EXPECT_TRUE(await(VaultWriteJournal(device.path()).queuedRemovals()).isEmpty());
}

// A deletion whose answer was lost went through: asked again, it succeeds.
TEST_F(RepositoryTest, ADeletionWhoseAnswerWasLostSucceedsWhenAskedAgain)
{
    auto repo = repository();
    const VaultEntry made = await(repo->create(entry(kHome, QStringLiteral("Clock"))));
    transport->failNext(QStringLiteral("delete ") + made.id, 1, true);
    EXPECT_THROW(await(repo->remove(made.id)), AssetsTransportException);
    await(repo->remove(made.id));
    EXPECT_EQ(await(repo->entryById(made.id)), std::nullopt);
}

// The journal's records: what reads comes back whole; a record of a later
// format, or one that does not read, is passed over and left on the device;
// the files are the owner's alone.
TEST_F(RepositoryTest, TheJournalKeepsItsRecordsPrivateAndLeavesWhatItCannotReadAsItIs)
{
    const QString folder = VaultWriteJournal::ownerFolder(device.path(), owner().userId);
    VaultWriteJournal journal(folder);
    PendingReplacement record;
    record.entryId = QStringLiteral("33333333-3333-4333-8333-333333333333");
    record.next.descriptor.id = record.previous.descriptor.id = record.entryId;
    record.next.descriptor.key = QByteArray("next key");
    record.previous.descriptor.key = QByteArray("previous key");
    record.next.ciphertext = QByteArray("\x00\x01sealed", 8);
    record.previous.ciphertext = QByteArray("older");
    record.keepPrevious = true;
    await(journal.record(record));
    EXPECT_EQ(await(journal.pending()), QList<PendingReplacement>{record});
    EXPECT_EQ(decodePendingReplacement(encodePendingReplacement(record)), record);

    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QFile(QDir(folder).filePath(files[0])).permissions() & 0x0077, QFile::Permissions());
    EXPECT_EQ(QFile(folder).permissions() & 0x0077, QFile::Permissions());

    const QByteArray later = R"({"version":2,"entry":"x"})";
    const QString laterPath = QDir(folder).filePath(QStringLiteral("later.replace.json"));
    QFile file(laterPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(later);
    file.close();
    EXPECT_EQ(await(journal.pending()).size(), 1);
    await(journal.settle(record.entryId));
    EXPECT_TRUE(await(journal.pending()).isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), later);

    // A record whose versions name another entry is not taken.
    PendingReplacement crossed = record;
    crossed.next.descriptor.id = QStringLiteral("44444444-4444-4444-8444-444444444444");
    EXPECT_EQ(decodePendingReplacement(encodePendingReplacement(crossed)), std::nullopt);
}
