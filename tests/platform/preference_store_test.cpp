/*
 * Runs PreferenceStore against real files in a temporary folder and checks what ends up in memory,
 * on disk and in file modes. A typical test opens a store, awaits some writes, then opens a second
 * store on the same path, whose values can have come only from the file. Other tests first put
 * damaged, newer or stray files in place and look at what opening does to them. StoreFixture
 * supplies the folder and the open call; modeOf and Umask serve the permission tests. Umask and
 * ReadOnlyFolder act for a scope, so where a block ends decides what the later checks see.
 */
#include "platform/preference_store.h"
#include "support/logged_messages.h"
#include "support/read_only_folder.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

using namespace tav;
using tav::test::await;
using tav::test::ReadOnlyFolder;

namespace {

// GoogleTest builds a new fixture for each test, so no file carries over from one test to the
// next. The prefs folder does not exist at the start, which lets a test see the store meet a
// missing folder.
struct StoreFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("prefs/preferences.json")); }
    std::unique_ptr<PreferenceStore> open() { return await(PreferenceStore::open(path())); }
    // Replaces the whole file, since WriteOnly truncates, and closes it on return, so a store
    // opened next sees all the bytes. A failed ASSERT leaves this helper but not the test that
    // called it.
    void writeRaw(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

} // namespace

TEST_F(StoreFixture, MissingFileOpensEmpty)
{
    auto store = open();
    EXPECT_TRUE(store->keys().isEmpty());
    // Opening alone must not create the file.
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(StoreFixture, EveryTypeRoundTripsThroughTheFile)
{
    // Doubles of this size lie 256 apart and this number is not a multiple of 256, so a trip
    // through a JSON number held as a double would change it. The minimum used below is a power of
    // two that a double holds exactly; it tests the sign and the end of the range instead.
    const std::int64_t ms = 1'765'432'109'876'543'210; // needs all 64 bits, beyond a double's precision
    {
        // The block destroys the first store before the second one opens.
        auto store = open();
        await(store->setString(QStringLiteral("s"), QStringLiteral("tête ✓")));
        await(store->setBool(QStringLiteral("b"), true));
        await(store->setInt(QStringLiteral("i"), ms));
        await(store->setInt(QStringLiteral("neg"), std::numeric_limits<std::int64_t>::min()));
        await(store->setStringList(QStringLiteral("l"), {QStringLiteral("a"), QString(), QStringLiteral("c")}));
    }
    auto again = open();
    EXPECT_EQ(again->getString(QStringLiteral("s")), QStringLiteral("tête ✓"));
    EXPECT_EQ(again->getBool(QStringLiteral("b")), true);
    EXPECT_EQ(again->getInt(QStringLiteral("i")), ms);
    EXPECT_EQ(again->getInt(QStringLiteral("neg")), std::numeric_limits<std::int64_t>::min());
    // QString's == treats null and empty as equal, so this proves that the middle element keeps
    // its place, not that it comes back null.
    EXPECT_EQ(again->getStringList(QStringLiteral("l")), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")}));
}

TEST_F(StoreFixture, WrongTypeUnderAKeyReadsAsAbsent)
{
    auto store = open();
    await(store->setBool(QStringLiteral("tav.themeMode"), true));
    // A getter of another type gives nullopt, with no conversion and no exception, and the stored
    // bool stays as it was for the getBool below.
    EXPECT_EQ(store->getString(QStringLiteral("tav.themeMode")), std::nullopt);
    EXPECT_EQ(store->getInt(QStringLiteral("tav.themeMode")), std::nullopt);
    EXPECT_EQ(store->getBool(QStringLiteral("tav.themeMode")), true);
}

TEST_F(StoreFixture, OverlappingWritesLandInOrder)
{
    auto store = open();
    // Start many writes without waiting; the file must end with the last one.
    std::vector<QCoro::Task<void>> pending;
    // Each task is kept, not awaited here, so that a later write can start while earlier ones are
    // still under way.
    for (int i = 0; i < 50; ++i)
        pending.push_back(store->setInt(QStringLiteral("counter"), i));
    for (auto& t : pending)
        await(std::move(t));
    EXPECT_EQ(open()->getInt(QStringLiteral("counter")), 49);
}

// Blocks the writer with a mutex, queues ten writes behind it, then lets it go and counts how
// often the file was written. Each of the ten tasks must still complete, although they share file
// writes.
TEST_F(StoreFixture, WritesQueuedWhileTheWriterIsHeldAreJoined)
{
    auto store = open();
    (void)await(store->setInt(QStringLiteral("counter"), -1));
    // Taken after the first write has finished, so the differences below count just the ten queued
    // writes.
    const int before = store->fileWrites();
    // Hold the writer until every write is queued.
    QMutex gate;
    gate.lock();
    // The test already holds the gate, so this job stops at lock() and keeps the writer busy. It
    // unlocks at once afterwards, leaving the mutex free when it is destroyed.
    QFuture<void> held = store->runOnWriter([&gate] {
        gate.lock();
        gate.unlock();
    });
    std::vector<QCoro::Task<void>> pending;
    std::vector<bool> completed(10, false);
    // The captures live in the lambda object, not in the coroutine frame, so the lambda must
    // outlive its tasks; awaiting them all below ensures that. The index is a parameter and is
    // copied into each frame.
    auto write = [&](int i) -> QCoro::Task<void> {
        co_await store->setInt(QStringLiteral("counter"), i);
        completed[i] = true;
    };
    for (int i = 0; i < 10; ++i)
        pending.push_back(write(i));
    // Must come before the awaits: with the writer still blocked, the queued writes could never
    // finish and the test would hang.
    gate.unlock();
    for (auto& t : pending)
        await(std::move(t));
    EXPECT_TRUE(std::all_of(completed.begin(), completed.end(), [](bool c) { return c; }));
    // Ten separate file writes would give a difference of exactly 10; joined ones give 1 to 9.
    EXPECT_LT(store->fileWrites() - before, 10);
    EXPECT_GE(store->fileWrites() - before, 1);
    EXPECT_EQ(open()->getInt(QStringLiteral("counter")), 9);
    // The job refers to the gate, a local destroyed before the store, so the job must be over
    // before this scope ends.
    held.waitForFinished();
}

TEST_F(StoreFixture, CorruptFileIsKeptAsideAndStoreStartsEmpty)
{
    // Cut off in the middle of an entry, so it does not parse as JSON.
    const QByteArray garbage = "{\"format\": 1, \"values\": {\"tav.locale\": ";
    writeRaw(garbage);
    auto store = open();
    EXPECT_TRUE(store->keys().isEmpty());
    const QStringList aside = QDir(QFileInfo(path()).absolutePath())
                                  .entryList({QStringLiteral("preferences.json.corrupt-*")}, QDir::Files);
    // ASSERT and not EXPECT, because first() below needs a list that is not empty.
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(path()).absolutePath() + u'/' + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage);
    // The next write creates a fresh file and does not touch the kept one.
    await(store->setString(QStringLiteral("tav.locale"), QStringLiteral("fr")));
    EXPECT_EQ(open()->getString(QStringLiteral("tav.locale")), QStringLiteral("fr"));
}

namespace {

// Gives the permission bits without the file type, so a regular file of mode 0100600 yields 0600.
// If stat fails, the result is mode_t(-1), which no masked mode can equal, so a missing file fails
// a comparison.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

// Sets the process's umask while it lives.
class Umask {
public:
    // umask() returns the mask it replaces, so one call both sets the new one and saves the old.
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

TEST_F(StoreFixture, TheFileAndTheFoldersItMakesAreTheOwnersOnlyWhateverTheUmask)
{
    // Under 022, a plain create gives 0666 & ~022 = 0644 for a file and 0777 & ~022 = 0755 for a
    // folder. Modes of 0600 and 0700 must therefore come from the store itself.
    const Umask loose(022);
    // Two folder levels are missing here, and both are checked, not just the one that holds the
    // file.
    const QString nested = dir.filePath(QStringLiteral("data/app/preferences.json"));
    auto store = await(PreferenceStore::open(nested));
    await(store->setString(QStringLiteral("tav.wrapped"), QStringLiteral("secret")));
    EXPECT_EQ(modeOf(nested), mode_t(0600));
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("data/app"))), mode_t(0700));
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("data"))), mode_t(0700));
    // A rewrite keeps it so; no temporary file is left beside it.
    await(store->setString(QStringLiteral("tav.wrapped"), QStringLiteral("other")));
    EXPECT_EQ(modeOf(nested), mode_t(0600));
    // Hidden is included so that a leftover whose name starts with a dot would show up too.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("data/app"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("preferences.json")});
}

TEST_F(StoreFixture, AFileAndFolderOthersCouldReadAreMadePrivateAtOpen)
{
    const Umask loose(022);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    for (const Case& c : {Case{"a readable file", R"({"format":1,"values":{"tav.locale":{"string":"ar"}}})"},
                          Case{"a damaged file, kept aside", "{\"format\": 1, \"values\": "}}) {
        SCOPED_TRACE(c.name);
        // Clears the files and modes that the previous case left behind.
        QDir(QFileInfo(path()).absolutePath()).removeRecursively();
        writeRaw(c.bytes);
        ::chmod(QFile::encodeName(path()).constData(), 0644);
        ::chmod(QFile::encodeName(QFileInfo(path()).absolutePath()).constData(), 0755);

        auto store = open();
        EXPECT_EQ(modeOf(QFileInfo(path()).absolutePath()), mode_t(0700));
        // Goes through whatever files are there, which covers the damaged file under its new name
        // without having to know that name.
        for (const QString& name : QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_EQ(modeOf(QFileInfo(path()).absoluteDir().filePath(name)), mode_t(0600)) << name.toStdString();
        // Written anew over a file that was 0644: still the owner's only.
        await(store->setString(QStringLiteral("tav.locale"), QStringLiteral("fr")));
        EXPECT_EQ(modeOf(path()), mode_t(0600));
    }
}

// The folder exists with mode 0755 but holds no file. One store comes from open(), the other from
// fromValues(), which skips opening, so for that one the check waits until after the first write.
TEST_F(StoreFixture, AFolderOthersCouldListIsMadePrivateBeforeTheFirstFileGoesIn)
{
    const Umask loose(022);
    const QString folder = QFileInfo(path()).absolutePath();
    struct Case {
        const char* name;
        std::function<std::unique_ptr<PreferenceStore>()> make;
        // False just leaves out the check before the write; it does not require the folder to be
        // still open to others.
        bool privateBeforeWriting;
    };
    for (const Case& c : {Case{"opened with no file yet", [this] { return open(); }, true},
                          Case{"made from values, never opened",
                               [this] { return PreferenceStore::fromValues(path(), {}); }, false}}) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0755);

        auto store = c.make();
        if (c.privateBeforeWriting) {
            EXPECT_EQ(modeOf(folder), mode_t(0700));
        }
        await(store->setString(QStringLiteral("tav.locale"), QStringLiteral("fr")));
        EXPECT_EQ(modeOf(folder), mode_t(0700));
        EXPECT_EQ(modeOf(path()), mode_t(0600));
    }
}

TEST_F(StoreFixture, TemporaryFilesLeftByKilledWritesAreRemovedAtOpen)
{
    const QDir folder = QFileInfo(path()).absoluteDir();
    const auto touch = [&folder](const QString& name) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Leftovers and neighbours get the same valid content, so the store has to tell them apart
        // by name.
        f.write("{\"format\":1,\"values\":{}}");
    };
    // The file's name, a dot and six letters or digits: this form must be removed.
    const QStringList leftovers{QStringLiteral("preferences.json.ERYFoJ"), QStringLiteral("preferences.json.a1B2c3")};
    // Near misses that must stay: a timestamp suffix, three letters, seven letters, and six
    // letters after another file's name.
    const QStringList neighbours{QStringLiteral("preferences.json.corrupt-20250101T000000000"),
                                 QStringLiteral("preferences.json.bak"), QStringLiteral("preferences.json.ERYFoJx"),
                                 QStringLiteral("other.json.ERYFoJ")};
    // The second round shows that the clean-up happens even when there is no preferences file to
    // load.
    for (const bool fileExists : {true, false}) {
        SCOPED_TRACE(fileExists ? "beside the file" : "with no file yet");
        // removeRecursively() is not const, so it is called on a copy of the const folder.
        QDir(folder).removeRecursively();
        if (fileExists)
            writeRaw(R"({"format":1,"values":{"tav.locale":{"string":"ar"}}})");
        else
            QDir().mkpath(folder.absolutePath());
        for (const QString& name : leftovers + neighbours)
            touch(name);

        auto store = open();
        EXPECT_EQ(store->getString(QStringLiteral("tav.locale")),
                  fileExists ? std::optional(QStringLiteral("ar")) : std::nullopt);
        QStringList expected = neighbours;
        if (fileExists)
            expected.append(QStringLiteral("preferences.json"));
        // The listing comes back ordered by name, while preferences.json was appended at the end.
        expected.sort();
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }
}

using tav::test::LoggedMessages;

TEST_F(StoreFixture, AFileOfANewerFormatIsLeftByteForByteAndEveryWriteFails)
{
    const struct {
        const char* name;
        QByteArray bytes;
        // What getString must give: a value whose form is still understood is readable, while the
        // array form in the second case yields nullopt.
        std::optional<QString> locale;
    } cases[] = {
        {"values in this version's form",
         "{\n  \"format\": 2,\n  \"values\": {\"tav.locale\": {\"string\": \"fr\"}, \"x\": {\"blob\": \"AAEC\"}},\n"
         "  \"synced\": {\"peer\": 7}\n}\n",
         QStringLiteral("fr")},
        {"values in a form of its own", R"({"format":17,"values":[{"key":"tav.locale","string":"fr"}]})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.bytes);
        // Must exist before open(), since the one expected message is logged while opening.
        const LoggedMessages log;
        auto store = open();
        EXPECT_TRUE(store->isReadOnly());
        EXPECT_EQ(store->getString(QStringLiteral("tav.locale")), c.locale);
        EXPECT_EQ(log.startingWith(QStringLiteral("[prefs]")).size(), 1) << log.startingWith({}).join(u'\n').toStdString();

        EXPECT_THROW(await(store->setString(QStringLiteral("tav.locale"), QStringLiteral("es"))), PreferenceWriteException);
        EXPECT_THROW(await(store->remove(QStringLiteral("x"))), PreferenceWriteException);
        // With nothing writable, flush must still complete without throwing, and the bytes are
        // compared after it.
        await(store->flush());
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes);
        EXPECT_EQ(QFileInfo(path()).absoluteDir().entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("preferences.json")})
            << "nothing was set aside";
    }
}

TEST_F(StoreFixture, UnknownEntriesSurviveARewrite)
{
    writeRaw(R"({"format":1,"values":{"future":{"blob":"AAEC"},"tav.locale":{"string":"es"}}})");
    auto store = open();
    EXPECT_EQ(store->getString(QStringLiteral("tav.locale")), QStringLiteral("es"));
    // Changing an unrelated key makes the store write the file again, which is when an entry it
    // cannot interpret could get lost.
    await(store->setBool(QStringLiteral("x"), false));
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Parsed directly as JSON, because none of the getters used in these tests returns a blob.
    const QJsonObject values = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("values")).toObject();
    EXPECT_EQ(values.value(QStringLiteral("future")).toObject().value(QStringLiteral("blob")).toString(),
              QStringLiteral("AAEC"));
}

TEST_F(StoreFixture, FailedWriteIntoReadOnlyFolderIsReportedAndKeepsValueInMemory)
{
    auto store = open();
    await(store->setString(QStringLiteral("tav.locale"), QStringLiteral("en")));
    {
        // The folder becomes writable again at the end of this block. A user whom permissions do
        // not stop, such as root, cannot run this test, hence the skip.
        ReadOnlyFolder guard(QFileInfo(path()).absolutePath());
        if (!guard.readOnly())
            GTEST_SKIP() << "this file system cannot make a folder read-only for this user";
        EXPECT_THROW(await(store->setString(QStringLiteral("tav.locale"), QStringLiteral("ar"))),
                     PreferenceWriteException);
        // Memory and disk now differ on purpose: this store says ar, while the reopened one below
        // still reads en.
        EXPECT_EQ(store->getString(QStringLiteral("tav.locale")), QStringLiteral("ar"));
    }
    // The old file is intact: the failed write left nothing half-written.
    EXPECT_EQ(open()->getString(QStringLiteral("tav.locale")), QStringLiteral("en"));
}

TEST_F(StoreFixture, FailedWriteWhenFolderCannotBeCreatedIsReported)
{
    // A regular file now stands where the path below needs a folder, so creating that folder fails
    // for any user, root included. Opening must still return a usable store.
    writeRaw("not a folder");
    auto store = await(PreferenceStore::open(path() + QStringLiteral("/inner/preferences.json")));
    EXPECT_THROW(await(store->setBool(QStringLiteral("b"), true)), PreferenceWriteException);
    EXPECT_EQ(store->getBool(QStringLiteral("b")), true);
}

TEST_F(StoreFixture, ABatchChangesMemoryAtOnceAndLandsWholeOrNotAtAll)
{
    auto store = open();
    // Suffix 1 gives a = a1, b = b1 and c = [1], so a value shows which batch it came from.
    const auto batch = [](const QString& suffix) {
        return QList<std::pair<QString, PreferenceStore::Value>>{
            {QStringLiteral("a"), QStringLiteral("a") + suffix},
            {QStringLiteral("b"), QStringLiteral("b") + suffix},
            {QStringLiteral("c"), QStringList{suffix}},
        };
    };
    await(store->setValues(batch(QStringLiteral("1"))));
    EXPECT_EQ(open()->keys(), (QStringList{"a", "b", "c"}));

    // Each changed() is emitted once every value of the batch is in memory.
    QStringList seen;
    // Connected after the first batch, so seen records just the second. Each entry holds the key
    // and the values of a and b at that moment.
    QObject::connect(store.get(), &PreferenceStore::changed, [&](const QString& key) {
        seen.append(key + u'=' + store->getString(QStringLiteral("a")).value_or(QString())
                    + store->getString(QStringLiteral("b")).value_or(QString()));
    });
    {
        ReadOnlyFolder guard(QFileInfo(path()).absolutePath());
        if (!guard.readOnly())
            GTEST_SKIP() << "this file system cannot make a folder read-only for this user";
        auto write = store->setValues(batch(QStringLiteral("2")));
        // Checked before the write is awaited, so memory and signals must be done by the time
        // setValues returns. Had the values been applied one by one, the first entry would read
        // a=a2b1.
        EXPECT_EQ(seen, (QStringList{"a=a2b2", "b=a2b2", "c=a2b2"}));
        EXPECT_THROW(await(std::move(write)), PreferenceWriteException);
    }
    // A fresh store must show the first batch in full; a single value ending in 2 would mean that
    // the failed batch had landed in part.
    auto reopened = open();
    EXPECT_EQ(reopened->getString(QStringLiteral("a")), QStringLiteral("a1"));
    EXPECT_EQ(reopened->getString(QStringLiteral("b")), QStringLiteral("b1"));
    EXPECT_EQ(reopened->getStringList(QStringLiteral("c")), QStringList{QStringLiteral("1")});
}
