// The vault export page in the application's window, over a vault in memory
// and the real core: the passphrase rule in the dialog, every way out of both
// dialogs, the save dialog dismissed, cancelling, the locked vault and a lock
// during an export, the saver's failures through the page, the progress of
// the encrypted form, the attachment switch, the file names and the encrypted
// file opened again; and the page closed while its export runs.
#include "app/router/router.h"
#include "design/snack_messenger.h"
#include "features/vault_export/export_vault_model.h"
#include "platform/file_dialogs.h"
#include "prefs/preferences.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/memory_vault_repository.h"
#include "support/quick_probe.h"
#include "support/read_only_folder.h"
#include "support/test_owner.h"
#include "support/test_scope.h"
#include "support/tool_run.h"
#include "vaultdata/export/vault_export_service.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QPromise>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <ctime>
#include <deque>

#include <sys/stat.h>
#include <unistd.h>

using namespace tav;
using tav::test::await;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// File names carry the local date: the tests run in UTC.
const bool kInUtc = [] {
    // This runs while the program's globals are set up, before a test can start. tzset makes the C
    // library read the changed TZ.
    qputenv("TZ", "UTC");
    tzset();
    return true;
}();

// The save dialog as the test answers it; it notes each name it was offered
// and the page's progress at that moment.
class ScriptedDialogs final : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedFileName) override
    {
        suggested.append(suggestedFileName);
        // The callback runs before an answer is taken, so it sees the page as it is while the
        // dialog is being asked.
        if (onAsked)
            onAsked();
        // An empty queue answers like a dismissed dialog, so a test that queues nothing gets no
        // file. A queued nullopt means the same but says so openly.
        std::optional<QString> answer = answers.empty() ? std::nullopt : answers.front();
        if (!answers.empty())
            answers.pop_front();
        co_return answer;
    }
    // One answer is used for each dialog, from the front. Tests assign the whole queue, which also
    // drops an answer left over from an export that did not reach its dialog.
    std::deque<std::optional<QString>> answers;
    QStringList suggested;
    std::function<void()> onAsked;
};

// A vault in memory that counts the section reads and, while held, keeps the
// read of one section waiting until it is released.
class HoldingRepository final : public VaultRepository {
public:
    HoldingRepository(QList<VaultEntry> entries, std::shared_ptr<Clock> clock)
        : inner(std::make_shared<MemoryVaultRepository>(std::move(entries), std::move(clock)))
    {
    }
    QCoro::Task<SectionListing> entriesForSection(QString sectionId) override
    {
        // The read is counted on entry, so one that waits or ends in an exception counts as well.
        ++reads;
        if (gate && sectionId == heldSection) {
            waiting = true;
            // The future is copied into the coroutine, because release() drops the gate while this
            // read may still be waiting on it.
            QFuture<void> opened = gate->future();
            co_await opened;
            waiting = false;
        }
        // This is checked after the wait: a vault disposed of while the read was held must end in
        // VaultLockedException and not hand out its entries.
        if (disposed())
            throw VaultLockedException();
        QCoro::Task<SectionListing> listing = inner->entriesForSection(sectionId);
        co_return co_await std::move(listing);
    }
    // This and the calls below go straight to the inner vault; they are neither counted nor held.
    QCoro::Task<std::optional<VaultEntry>> entryById(QString id) override { return inner->entryById(id); }
    QCoro::Task<VaultEntry> create(NewVaultEntry entry) override { return inner->create(std::move(entry)); }
    QCoro::Task<VaultEntry> update(QString id, QList<AttachmentRef> a, EntryData d, QString t) override
    {
        return inner->update(id, a, d, t);
    }
    QCoro::Task<void> remove(QString id) override { return inner->remove(id); }
    QCoro::Task<QHash<QString, int>> sectionCounts() override { return inner->sectionCounts(); }
    QCoro::Task<QList<VaultEntry>> recentActivity() override { return inner->recentActivity(); }

    // The next read of the catalogue's section number `at` (from 1) waits
    // until released; `waiting` while it does.
    void hold(int at)
    {
        // The number starts at 1, so hold(3) picks index 2 of the catalogue. It is not checked
        // against the range, and 0 or a number past the last section would read outside the list.
        heldSection = vaultSections()[at - 1].id;
        gate = std::make_shared<QPromise<void>>();
        // The promise has to be started for its future to count as running; the read then waits
        // until finish().
        gate->start();
    }
    void release()
    {
        // Without a gate there is nothing to do, so a second release is harmless.
        if (!gate)
            return;
        // finish() comes before reset(), because a QPromise destroyed unfinished cancels its
        // future. Once the gate is gone, later reads of the same section pass without waiting.
        gate->finish();
        gate.reset();
    }

    std::shared_ptr<MemoryVaultRepository> inner;
    std::shared_ptr<QPromise<void>> gate;
    QString heldSection;
    // Tests wait for this before they cancel, lock or leave, so they know the export is standing
    // inside the read at that moment.
    bool waiting = false;
    int reads = 0;
};

VaultEntry homeItem(const QString& title)
{
    VaultEntry e;
    // The id is built from the title's bytes in hex, so Lamp gives entry-4c616d70. Different
    // titles get different ids, equal titles the same one, and signs such as = or brackets stay
    // out of it.
    e.id = QStringLiteral("entry-") + QString::fromLatin1(title.toUtf8().toHex());
    e.sectionId = QStringLiteral("home-possessions");
    e.schemaSlug = QStringLiteral("edit-home-item");
    e.title = title;
    e.data = EntryData{{QStringLiteral("notes"), QStringLiteral("in the hall")}};
    // A fixed moment in July 2023, given in microseconds, keeps the exported bytes the same from
    // run to run.
    e.createdAt = e.updatedAt = LocalDateTime::fromEpochMicros(1'690'000'000'000'000);
    return e;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty. Two missing files would therefore compare as
    // equal, which is why a comparison needs a check of the content beside it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    // The struct starts as zeros, so a file that does not exist gives mode 0 and fails a
    // comparison with 0600.
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    // The mask removes the file type and keeps the permission bits: 0100600 becomes 0600.
    return info.st_mode & 07777;
}

// Drives the page the way a user would, through named items in the window, while the vault, the
// save dialog and the file write are the test's own. The helpers that start an export return
// before it ends, so a test waits for waitIdle(), a notice or the file before it looks at the
// result.
struct ExportWindow {
    explicit ExportWindow(QList<VaultEntry> entries = {homeItem(QStringLiteral("Piano"))},
                          const QString& locale = QStringLiteral("en"), QSize size = {1280, 900})
        : t({{PrefKeys::locale, locale}}, [this](AppScopeOptions& o) {
              o.reduceMotion = true;
              // The core library is loaded from the path given by the build, so the encrypted
              // files in these tests come from real encryption.
              o.coreLib = test::openCore(QStringLiteral(TAV_REAL_CORE));
              o.fileDialogs = dialogs;
          })
    {
        // The vault shares the scope's manual clock.
        vault = std::make_shared<HoldingRepository>(std::move(entries), t.clock);
        // Each unlock gets this same repository, so a test can hold reads and count them through
        // the vault member.
        vaultSeam.make = [this](const VaultSessionUnlocked&) { return vault; };
        t.scope->registry().provide<VaultRepositorySeam>([this]() -> VaultRepositorySeam& { return vaultSeam; });
        // The saver keeps the seam's write: it asks the test's write of the moment.
        writeSeam.write = [this](QIODevice& file, const QByteArray& bytes) -> qint64 {
            // The member is looked at on each write, so a test can swap it between two exports in
            // the same window. While it is empty, the bytes go to the file normally.
            return write ? write(file, bytes) : file.write(bytes);
        };
        t.scope->registry().provide<ExportFileWriteSeam>([this]() -> ExportFileWriteSeam& { return writeSeam; });
        SnackMessenger& snacks = t.scope->registry().get<SnackMessenger>();
        QObject::connect(&snacks, &SnackMessenger::changed, &snacks, [this, &snacks] {
            // A change is also signalled when no message is showing, and then there is nothing to
            // note. Dismissing right after noting the title makes room for the next message, so
            // notices holds the titles in the order they appeared.
            if (snacks.showing()) {
                notices.append(snacks.current().title);
                snacks.dismiss();
            }
        });
        // The window is built last, when the replaced seams and the message listener are already
        // in place.
        probe = std::make_unique<QuickProbe>(*t.scope, size);
        t.scope->router().setDeveloperPages(false);
    }
    void unlock()
    {
        // The in-memory vault ignores the session's details, so the values given here need not
        // open anything.
        t.scope->feature<SessionScope>().session().unlock(QStringLiteral("00ff"), QStringLiteral("a.b.c"),
                                                         std::make_shared<OwnerKeyMaterial>());
    }
    void open(const QString& location = QStringLiteral("/en/export-vault"))
    {
        t.scope->router().go(location);
        // A failed ASSERT in a helper leaves the helper alone, not the test that called it, so the
        // test's next steps still run and may fail as well.
        ASSERT_TRUE(probe->waitShown(QStringLiteral("exportVaultScreen")));
        ASSERT_TRUE(probe->waitShown(QStringLiteral("exportVaultFormat_encrypted")));
        EXPECT_TRUE(probe->idle());
    }
    ExportVaultModel* model()
    {
        // The page is looked up on each call, because it goes away when the router leaves it; the
        // result is then null.
        QQuickItem* screen = probe->byName(QStringLiteral("exportVaultScreen"));
        return screen ? screen->findChild<ExportVaultModel*>() : nullptr;
    }
    // A closed page counts as not running, even when its export is still under way. A test that
    // closes the page has to wait for the notice instead.
    bool running() { return model() && model()->running(); }
    // Waits until the export has ended and the page is idle again.
    testing::AssertionResult waitIdle()
    {
        if (!probe->waitFor([this] { return !running(); }))
            return testing::AssertionFailure() << "the export is still running";
        return testing::AssertionSuccess();
    }
    // The plain format's export confirmed in its dialog.
    void exportPlain(const QString& formatId)
    {
        probe->click(QStringLiteral("exportVaultFormat_") + formatId);
        ASSERT_TRUE(probe->waitShown(QStringLiteral("tavConfirmAccept")));
        // This returns as soon as the dialog is accepted, and the export runs on from there.
        probe->click(probe->byName(QStringLiteral("tavConfirmAccept")));
    }
    void openPassphraseDialog()
    {
        probe->click(QStringLiteral("exportVaultFormat_encrypted"));
        ASSERT_TRUE(probe->waitShown(QStringLiteral("exportPassphraseField")));
    }
    void submitPassphrase(const QString& passphrase, const QString& confirmation)
    {
        probe->retype(probe->require(QStringLiteral("exportPassphraseField")), passphrase);
        probe->retype(probe->require(QStringLiteral("exportPassphraseConfirm")), confirmation);
        // The outcome is not awaited here. A refused passphrase leaves the dialog up with an error
        // and an accepted one closes it and starts the export, so the caller waits for the one it
        // expects.
        probe->click(QStringLiteral("exportPassphraseSubmit"));
    }
    // The default passphrase meets the rule: thirteen characters with letters and a digit.
    void exportEncrypted(const QString& passphrase = QStringLiteral("correcthorse1"))
    {
        openPassphraseDialog();
        submitPassphrase(passphrase, passphrase);
    }
    QString errorText()
    {
        QQuickItem* error = probe->byName(QStringLiteral("exportPassphraseError"));
        // An error that is hidden gives the same empty text as one that does not exist.
        return error && error->isVisible() ? error->property("text").toString() : QString();
    }
    std::shared_ptr<VaultExportService> service() { return t.scope->feature<VaultScope>().vaultExportService(); }

    // This is declared before t, because members are built in order and the options callback
    // handed to t reads it.
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    TestScope t;
    std::shared_ptr<HoldingRepository> vault;
    VaultRepositorySeam vaultSeam;
    ExportFileWriteSeam writeSeam;
    // Left empty, this means the normal write; a test sets it to make the saver's write fail.
    FileWriteStep write;
    QStringList notices;
    // As the last member this is destroyed first, so the window is gone before the scope it shows.
    std::unique_ptr<QuickProbe> probe;
};

// These are the exact English texts. Tests compare the whole list of notices with them, so a
// second message would fail too.
const QString kSaved = QStringLiteral("Export saved.");
const QString kFailed = QStringLiteral("Export failed. No file was written.");
const QString kLocked = QStringLiteral("Unlock your vault to export it.");

} // namespace

TEST(ExportVaultPage, FormatsNameTheirFilesAndTheirBytesAfterTheGate)
{
    EXPECT_EQ(vaultExportFormatFromId(u"csv"), VaultExportFormat::csv);
    EXPECT_EQ(vaultExportFormatFromId(u"pdf"), std::nullopt);
    // A finished build of the encrypted form shows as 0.9, which leaves the last tenth for the
    // encryption. The plain forms show their progress unchanged.
    EXPECT_DOUBLE_EQ(vaultExportShownProgress(VaultExportFormat::encrypted, 1), 0.9);
    EXPECT_DOUBLE_EQ(vaultExportShownProgress(VaultExportFormat::json, 0.5), 0.5);

    QTemporaryDir dir;
    ExportWindow w;
    w.unlock();
    w.open();
    EXPECT_EQ(w.probe->text(QStringLiteral("exportVaultTitle")), QStringLiteral("Export My Vault"));
    const struct {
        const char* format;
        const char* name;
    } cases[] = {{"json", "testavia-export-2023-11-14.json"},
                 {"text", "testavia-export-2023-11-14.txt"},
                 {"csv", "testavia-export-2023-11-14.csv"},
                 {"encrypted", "testavia-export-2023-11-14.json.enc"}};
    // The four exports run one after another in the same window, each waiting for the page to be
    // idle before the next begins. The date in the names is the day on the scope's manual clock.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        w.dialogs->answers = {path};
        if (QString::fromLatin1(c.format) == u"encrypted")
            w.exportEncrypted();
        else
            w.exportPlain(QString::fromLatin1(c.format));
        ASSERT_TRUE(w.waitIdle());
        EXPECT_EQ(w.dialogs->suggested.last(), QString::fromLatin1(c.name));
        // value() gives an empty string when the index is out of range, so a missing notice fails
        // the comparison and does not crash.
        EXPECT_EQ(w.notices.value(w.notices.size() - 1), kSaved);
        // The owner may read and write the file; group and others get nothing.
        EXPECT_EQ(modeOf(path), mode_t(0600));
        EXPECT_FALSE(w.probe->shows(QStringLiteral("exportVaultProgressRow")));
    }
    // The encrypted file opens to the JSON export of the same vault.
    const QByteArray json = readAll(dir.filePath(QStringLiteral("testavia-export-2023-11-14.json")));
    // The file is opened through the service and compared byte for byte with the plain export.
    // They can match because the vault and the manual clock did not change between the two
    // exports.
    const QByteArray opened = await(w.service()->openEncryptedExport(
        readAll(dir.filePath(QStringLiteral("testavia-export-2023-11-14.json.enc"))), QStringLiteral("correcthorse1")));
    EXPECT_EQ(opened, json);
    // This makes sure the two texts above were not equal merely by both being empty.
    EXPECT_TRUE(json.contains("Piano"));
}

TEST(ExportVaultPage, ThePassphraseFollowsTheDevicePassphraseRuleAndARefusedOneBuildsNothing)
{
    ExportWindow w;
    w.unlock();
    w.open();
    const QString tooShort = QStringLiteral("Passphrase must be at least 12 characters.");
    const QString letters = QStringLiteral("Passphrase must include letters.");
    const QString numbers = QStringLiteral("Passphrase must include numbers.");
    const QString mismatch = QStringLiteral("Passphrases do not match.");
    const QString sixEmoji = QString::fromUtf8("😀😀😀😀😀😀");
    const QString fiveEmojiA1 = QString::fromUtf8("😀😀😀😀😀a1");
    // An emoji takes two UTF-16 units, so six of them reach size 12 with six visible characters.
    // They are refused for lacking letters and not for length, which shows that the rule counts
    // units. Five emoji with a1 make 5 * 2 + 2 = 12 and pass.
    ASSERT_EQ(sixEmoji.size(), 12);
    ASSERT_EQ(fiveEmojiA1.size(), 12);
    const struct {
        // The rows also fix the order of the checks. An eleven-character passphrase with a
        // different confirmation reports the length, so the rule comes before the comparison. The
        // comparison is exact: a trailing space or a capital letter is a mismatch.
        QString passphrase;
        QString confirmation;
        QString error; // empty: accepted
    } cases[] = {
        {QStringLiteral("correcthors1"), QStringLiteral("different"), mismatch},
        {QStringLiteral("correcthor1"), QStringLiteral("correcthor1"), tooShort},
        {QStringLiteral("correcthor1"), QStringLiteral("whatever"), tooShort},
        {QStringLiteral("abcdefghijkl"), QStringLiteral("abcdefghijkl"), numbers},
        {QStringLiteral("123456789012"), QStringLiteral("123456789012"), letters},
        {sixEmoji, sixEmoji, letters},
        {QStringLiteral("correcthorse1"), QStringLiteral("correcthorse1 "), mismatch},
        {QStringLiteral("correcthorse1"), QStringLiteral("Correcthorse1"), mismatch},
        {fiveEmojiA1, fiveEmojiA1, QString()},
        {QStringLiteral("correcthorse1"), QStringLiteral("correcthorse1"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passphrase.toStdString() + " / " + c.confirmation.toStdString());
        // A refused passphrase leaves the dialog up, and the next row types into it. After an
        // accepted one the dialog has closed and must be opened again.
        if (!w.probe->shows(QStringLiteral("exportPassphraseField")))
            w.openPassphraseDialog();
        // The number of reads shows whether an export began: it must stay the same after a refusal
        // and grow after an accepted passphrase.
        const int readsBefore = w.vault->reads;
        w.dialogs->answers = {std::nullopt};
        w.submitPassphrase(c.passphrase, c.confirmation);
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(w.probe->waitText(QStringLiteral("exportPassphraseError"), c.error));
            EXPECT_TRUE(w.probe->shows(QStringLiteral("exportPassphraseField")));
            EXPECT_FALSE(w.running());
            EXPECT_EQ(w.vault->reads, readsBefore);
            // This holds because the accepted rows stand last in the table. They add offered names
            // to the list, so a refused row placed after them would fail here.
            EXPECT_TRUE(w.dialogs->suggested.isEmpty());
        } else {
            EXPECT_TRUE(w.probe->waitHidden(QStringLiteral("exportPassphraseField")));
            ASSERT_TRUE(w.waitIdle());
            EXPECT_GT(w.vault->reads, readsBefore);
            // Dismissed: no message.
            EXPECT_TRUE(w.notices.isEmpty());
        }
    }
    // The error stays while the user types, and the dialog opens again empty.
    w.openPassphraseDialog();
    EXPECT_EQ(w.probe->tavInput(w.probe->require(QStringLiteral("exportPassphraseField")))->property("text").toString(),
              QString());
    // The strength display is hidden while the field is empty and appears once something has been
    // typed.
    EXPECT_FALSE(w.probe->shows(QStringLiteral("exportPassphraseStrength")));
    w.submitPassphrase(QStringLiteral("short1"), QStringLiteral("short1"));
    ASSERT_TRUE(w.probe->waitText(QStringLiteral("exportPassphraseError"), tooShort));
    EXPECT_TRUE(w.probe->shows(QStringLiteral("exportPassphraseStrength")));
    // Typing goes on in both fields without submitting, and the old error must still be there.
    w.probe->type(w.probe->tavInput(w.probe->require(QStringLiteral("exportPassphraseField"))), QStringLiteral("abcdef"));
    w.probe->type(w.probe->tavInput(w.probe->require(QStringLiteral("exportPassphraseConfirm"))), QStringLiteral("x"));
    EXPECT_EQ(w.errorText(), tooShort);
    // The fields are masked.
    EXPECT_EQ(w.probe->tavInput(w.probe->require(QStringLiteral("exportPassphraseField")))->property("echoMode").toInt(),
              2 /* TextInput.Password */);
}

TEST(ExportVaultPage, EveryWayOutOfEitherDialogStartsNothing)
{
    ExportWindow w;
    w.unlock();
    w.open();
    QQuickWindow* window = w.probe->window();
    enum class Way { cancel, escape, outside };
    for (Way way : {Way::cancel, Way::escape, Way::outside}) {
        for (const char* format : {"csv", "encrypted"}) {
            SCOPED_TRACE(std::string(format) + " " + std::to_string(int(way)));
            const bool encrypted = QString::fromLatin1(format) == u"encrypted";
            // This is an item that belongs to the one dialog, so its appearing and disappearing
            // tell when that dialog is open and when it has closed.
            const QString dialogPart = encrypted ? QStringLiteral("exportPassphraseField") : QStringLiteral("tavConfirmAccept");
            w.probe->click(QStringLiteral("exportVaultFormat_") + QString::fromLatin1(format));
            ASSERT_TRUE(w.probe->waitShown(dialogPart));
            // A valid passphrase is filled in, so nothing but the way out keeps the export from
            // starting.
            if (encrypted) {
                w.probe->retype(w.probe->require(QStringLiteral("exportPassphraseField")), QStringLiteral("correcthorse1"));
                w.probe->retype(w.probe->require(QStringLiteral("exportPassphraseConfirm")), QStringLiteral("correcthorse1"));
            }
            switch (way) {
            case Way::cancel:
                w.probe->click(encrypted ? QStringLiteral("exportPassphraseCancel") : QStringLiteral("tavConfirmCancel"));
                break;
            case Way::escape:
                QTest::keyClick(window, Qt::Key_Escape);
                break;
            case Way::outside:
                // Four pixels in from the bottom left corner, at (4, 896) in a window 900 high,
                // the click lands beside the dialog.
                QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(4, window->height() - 4));
                break;
            }
            ASSERT_TRUE(w.probe->waitHidden(dialogPart));
            EXPECT_TRUE(w.probe->idle());
            EXPECT_FALSE(w.running());
        }
    }
    // Over all six rounds the save dialog was not asked for, and no message appeared.
    EXPECT_TRUE(w.dialogs->suggested.isEmpty());
    EXPECT_TRUE(w.notices.isEmpty());
    // What was typed is gone when the dialog opens again.
    w.openPassphraseDialog();
    EXPECT_EQ(w.probe->tavInput(w.probe->require(QStringLiteral("exportPassphraseConfirm")))->property("text").toString(),
              QString());
}

TEST(ExportVaultPage, ACancelWhileASectionIsReadEndsTheExportWithoutTheSaveDialog)
{
    ExportWindow w;
    w.unlock();
    w.open();
    // The export is stopped at the third section, so the page can be examined in the middle of a
    // run.
    w.vault->hold(3);
    w.exportPlain(QStringLiteral("json"));
    ASSERT_TRUE(w.probe->waitFor([&] { return w.vault->waiting; }));
    // Exporting: the running button says so, nothing else reacts.
    EXPECT_TRUE(w.probe->waitShown(QStringLiteral("exportVaultProgressRow")));
    EXPECT_TRUE(w.probe->shows(QStringLiteral("exportFormatPreparing")));
    // The running format's button is dimmed to 0.6, while the others keep their full opacity and
    // are disabled.
    EXPECT_DOUBLE_EQ(w.probe->property(QStringLiteral("exportVaultFormat_json"), "opacity").toDouble(), 0.6);
    EXPECT_DOUBLE_EQ(w.probe->property(QStringLiteral("exportVaultFormat_csv"), "opacity").toDouble(), 1.0);
    EXPECT_FALSE(w.probe->property(QStringLiteral("exportVaultFormat_csv"), "enabled").toBool());
    EXPECT_FALSE(w.probe->property(QStringLiteral("exportVaultAttachmentsSwitch"), "enabled").toBool());
    // The cancel comes before the release, so the export is already cancelled when its held read
    // returns.
    w.probe->click(QStringLiteral("exportVaultCancel"));
    w.vault->release();
    ASSERT_TRUE(w.waitIdle());
    EXPECT_EQ(w.notices, QStringList{QStringLiteral("Export cancelled. No file was written.")});
    EXPECT_TRUE(w.dialogs->suggested.isEmpty());
    // Once the export has ended, the other formats can be used again.
    EXPECT_TRUE(w.probe->property(QStringLiteral("exportVaultFormat_csv"), "enabled").toBool());
}

TEST(ExportVaultPage, LockedOrLockedMidwayTheExportAsksForTheUnlockAndWritesNothing)
{
    QTemporaryDir dir;
    ExportWindow w;
    w.open();
    EXPECT_FALSE(w.probe->property(QStringLiteral("exportVaultAttachmentsSwitch"), "checked").toBool());
    EXPECT_FALSE(w.probe->property(QStringLiteral("exportVaultAttachmentsSwitch"), "enabled").toBool());
    // An answer is ready although the dialog should not be reached. If the export went ahead by
    // mistake, a.json would appear and the check of the folder at the end would fail.
    w.dialogs->answers = {dir.filePath(QStringLiteral("a.json"))};
    w.exportPlain(QStringLiteral("json"));
    // The wait is for the notice first, because an export that had not started yet would also look
    // idle.
    ASSERT_TRUE(w.probe->waitFor([&] { return !w.notices.isEmpty(); }));
    ASSERT_TRUE(w.waitIdle());
    EXPECT_EQ(w.notices, QStringList{kLocked});

    // Unlocked, then locked while the second section is read.
    w.notices.clear();
    w.unlock();
    // The switch follows the session: it was disabled while locked and becomes usable after the
    // unlock.
    ASSERT_TRUE(w.probe->waitProperty(QStringLiteral("exportVaultAttachmentsSwitch"), "enabled", true));
    w.vault->hold(2);
    w.dialogs->answers = {dir.filePath(QStringLiteral("b.json"))};
    w.exportEncrypted();
    ASSERT_TRUE(w.probe->waitFor([&] { return w.vault->waiting; }));
    // The lock falls while the second section's read is held. The release then lets that read go
    // on, and the export must end with the unlock message and no save dialog.
    w.t.scope->feature<SessionScope>().session().lock();
    w.vault->release();
    ASSERT_TRUE(w.waitIdle());
    EXPECT_EQ(w.notices, QStringList{kLocked});
    EXPECT_TRUE(w.dialogs->suggested.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(ExportVaultPage, TheSaversFailuresShowOneMessageAndKeepTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.csv"));
    // The file is written beforehand, so a failed export can be seen to leave its content alone.
    const auto writeOld = [&] {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    };
    const auto onlyTheOldFile = [&] {
        EXPECT_EQ(readAll(path), QByteArray("previous"));
        // Hidden files are listed too, so a temporary file left behind by the saver would show up,
        // even with a name starting with a dot.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("export.csv")});
    };
    // The title looks like a spreadsheet formula; the end of the test needs it for the check of
    // the CSV cells.
    ExportWindow w({homeItem(QStringLiteral("=SUM(A1)"))});
    w.unlock();
    w.open();
    writeOld();

    // Halfway through the bytes, the write fails; or the disk fills up.
    struct Case {
        const char* name;
        int error;
        QString message;
    };
    for (const Case& c : {Case{"input/output", EIO, kFailed},
                          Case{"disk full", ENOSPC,
                               QStringLiteral("The disk is full. Free some space and try again; nothing was saved.")}}) {
        SCOPED_TRACE(c.name);
        w.notices.clear();
        // The number is copied for the lambda, because w.write keeps the lambda after this round's
        // c is gone.
        const int error = c.error;
        w.write = [error](QIODevice& file, const QByteArray& bytes) -> qint64 {
            // Half of the bytes really go to the file before the failure, so the saver has a
            // partial file to deal with. errno is set after this write, since the write itself may
            // change it.
            file.write(bytes.left(bytes.size() / 2));
            errno = error;
            return -1;
        };
        w.dialogs->answers = {path};
        w.exportPlain(QStringLiteral("csv"));
        ASSERT_TRUE(w.probe->waitFor([&] { return !w.notices.isEmpty(); }));
        ASSERT_TRUE(w.waitIdle());
        EXPECT_EQ(w.notices, QStringList{c.message});
        // This runs after each failure, so the second case also starts from the untouched old
        // file.
        onlyTheOldFile();
    }

    // A folder that cannot be written into.
    w.write = {};
    w.notices.clear();
    {
        test::ReadOnlyFolder readOnly(dir.path());
        // The export is tried only if the folder really became read-only. Permission bits do not
        // stop a process running as root, for instance.
        if (readOnly.readOnly()) {
            w.dialogs->answers = {path};
            w.exportPlain(QStringLiteral("csv"));
            ASSERT_TRUE(w.probe->waitFor([&] { return !w.notices.isEmpty(); }));
            ASSERT_TRUE(w.waitIdle());
            EXPECT_EQ(w.notices, QStringList{kFailed});
        }
    }
    onlyTheOldFile();

    // Written whole: private, and a cell that would run as a formula is text.
    w.notices.clear();
    w.dialogs->answers = {path};
    w.exportPlain(QStringLiteral("csv"));
    ASSERT_TRUE(w.probe->waitFor([&] { return !w.notices.isEmpty(); }));
    EXPECT_EQ(w.notices, QStringList{kSaved});
    // The new file replaces the old one and has the private mode, whatever mode the old file was
    // created with.
    EXPECT_EQ(modeOf(path), mode_t(0600));
    const QByteArray csv = readAll(path);
    // The apostrophe in front makes a spreadsheet take the cell as text. The second check makes
    // sure that the bare formula does not follow a comma anywhere.
    EXPECT_TRUE(csv.contains("'=SUM(A1)")) << csv.constData();
    EXPECT_FALSE(csv.contains(",=SUM(A1)")) << csv.constData();
}

TEST(ExportVaultPage, TheEncryptedBarStopsAtNineTenthsUntilEncryptionEndsThenShowsAll)
{
    QTemporaryDir dir;
    ExportWindow w;
    w.unlock();
    w.open();
    QList<double> samples;
    std::optional<double> atDialog;
    QObject::connect(w.model(), &ExportVaultModel::changed, w.model(), [&] {
        // Progress is sampled while the export runs, so the values of the idle page stay out of
        // the list.
        if (w.model()->running())
            samples.append(w.model()->progress());
    });
    // This records the progress at the moment the save dialog is asked for.
    w.dialogs->onAsked = [&] { atDialog = w.model() ? std::optional(w.model()->progress()) : std::nullopt; };
    w.dialogs->answers = {dir.filePath(QStringLiteral("x.enc"))};
    w.exportEncrypted();
    ASSERT_TRUE(w.waitIdle());
    ASSERT_FALSE(samples.isEmpty());
    const qsizetype whole = samples.indexOf(1.0);
    // The first full sample must exist and must not be the very first one: indexOf gives -1 when
    // there is none, and 0 would mean that no step came before it.
    ASSERT_GT(whole, 0);
    // Before the full sample no value may pass 0.9, with a small allowance for rounding; from it
    // onwards each must be exactly 1.0.
    for (qsizetype i = 0; i < samples.size(); ++i)
        EXPECT_TRUE(i < whole ? samples[i] <= 0.9 + 1e-9 : samples[i] == 1.0) << i << ": " << samples[i];
    // The last value before the full bar is 0.9, so the build was finished and the encryption was
    // what remained.
    EXPECT_DOUBLE_EQ(samples[whole - 1], 0.9);
    // The bar is already full when the user is asked where to save.
    EXPECT_EQ(atDialog, std::optional(1.0));
}

TEST(ExportVaultPage, AttachmentsReachTheJsonAloneAndTheSwitchRestsWhileAnExportRuns)
{
    QTemporaryDir dir;
    ExportWindow w;
    w.unlock();
    w.open();
    QHash<QString, QByteArray> files;
    for (bool include : {false, true}) {
        // A click flips the switch, so it is pressed only when its state differs from the one
        // wanted.
        if (w.probe->property(QStringLiteral("exportVaultAttachmentsSwitch"), "checked").toBool() != include)
            w.probe->click(QStringLiteral("exportVaultAttachmentsSwitch"));
        ASSERT_TRUE(w.probe->waitProperty(QStringLiteral("exportVaultAttachmentsSwitch"), "checked", include));
        for (const char* format : {"text", "csv"}) {
            // The flag is written as 0 or 1, giving names such as csv-0 and csv-1.
            const QString path = dir.filePath(QStringLiteral("%1-%2").arg(QString::fromLatin1(format)).arg(include));
            w.dialogs->answers = {path};
            w.exportPlain(QString::fromLatin1(format));
            // The file's existence shows that the export got as far as saving; the wait after it
            // lets the page finish before the bytes are read.
            ASSERT_TRUE(w.probe->waitFor([&] { return QFile::exists(path); }));
            ASSERT_TRUE(w.waitIdle());
            files.insert(path, readAll(path));
        }
    }
    // This makes the comparison of the two CSV files below mean something, as a file that could
    // not be read would be empty too.
    EXPECT_FALSE(files.value(dir.filePath(QStringLiteral("csv-0"))).isEmpty());
    EXPECT_EQ(files.value(dir.filePath(QStringLiteral("csv-0"))), files.value(dir.filePath(QStringLiteral("csv-1"))));
    EXPECT_EQ(files.value(dir.filePath(QStringLiteral("text-0"))), files.value(dir.filePath(QStringLiteral("text-1"))));

    // While an export runs the switch does not react.
    w.vault->hold(1);
    w.exportPlain(QStringLiteral("text"));
    ASSERT_TRUE(w.probe->waitFor([&] { return w.vault->waiting && w.running(); }));
    w.probe->click(QStringLiteral("exportVaultAttachmentsSwitch"));
    // The model is called directly as well, past the disabled switch, so the refusal is shown to
    // be in the model. The switch was left on by the last round, so it must still read true.
    w.model()->flipAttachments(false);
    EXPECT_TRUE(w.model()->includeAttachments());
    w.vault->release();
    ASSERT_TRUE(w.waitIdle());
}

TEST(ExportVaultPage, AnExportAcrossMidnightIsNamedForTheDayItIsSavedOn)
{
    ExportWindow w;
    w.unlock();
    w.open();
    // The export starts on 14 November and stands at the fourth section while the clock crosses
    // midnight.
    w.vault->hold(4);
    w.dialogs->answers = {std::nullopt};
    w.exportPlain(QStringLiteral("csv"));
    ASSERT_TRUE(w.probe->waitFor([&] { return w.vault->waiting; }));
    // 2023-11-14 22:13 UTC, then two hours later.
    w.t.clock->advanceMs(2 * 3600 * 1000);
    w.vault->release();
    ASSERT_TRUE(w.waitIdle());
    // 22:13 plus two hours is 00:13 on the 15th. The name carries that date, so it is made after
    // the reads and not when the export starts.
    EXPECT_EQ(w.dialogs->suggested, QStringList{QStringLiteral("testavia-export-2023-11-15.csv")});
    EXPECT_TRUE(w.notices.isEmpty());
}

TEST(ExportVaultPage, ThePageClosedDuringAnExportStillGetsItsMessageOut)
{
    QTemporaryDir dir;
    ExportWindow w;
    w.unlock();
    w.open();
    w.vault->hold(2);
    w.dialogs->answers = {dir.filePath(QStringLiteral("left.json"))};
    w.exportPlain(QStringLiteral("json"));
    ASSERT_TRUE(w.probe->waitFor([&] { return w.vault->waiting; }));
    // The page is left while the second section is held, and the wait below confirms that its item
    // is gone before the read goes on.
    w.t.scope->router().go(QStringLiteral("/en/tutorial"));
    ASSERT_TRUE(w.probe->waitFor([&] { return w.probe->byName(QStringLiteral("exportVaultScreen")) == nullptr; }));
    w.vault->release();
    // The notice is the sign to wait for: without a page, waitIdle() would return at once.
    ASSERT_TRUE(w.probe->waitFor([&] { return !w.notices.isEmpty(); }));
    EXPECT_EQ(w.notices, QStringList{kSaved});
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("left.json"))));
}

TEST(ExportVaultPage, TavVaultOpensTheEncryptedFileAndRefusesAWrongPassphraseOrAnAlteredFile)
{
    QTemporaryDir dir;
    const QString encrypted = dir.filePath(QStringLiteral("vault.json.enc"));
    const QString plain = dir.filePath(QStringLiteral("vault.json"));
    {
        // The window lives in a block of its own and is closed before the tool runs, so the tool
        // has nothing but the files to work from.
        ExportWindow w({homeItem(QStringLiteral("Piano")), homeItem(QStringLiteral("Lamp"))});
        w.unlock();
        w.open();
        w.dialogs->answers = {encrypted};
        w.exportEncrypted();
        ASSERT_TRUE(w.waitIdle());
        w.dialogs->answers = {plain};
        w.exportPlain(QStringLiteral("json"));
        ASSERT_TRUE(w.waitIdle());
    }
    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const QString right = dir.filePath(QStringLiteral("right.txt"));
    const QString wrong = dir.filePath(QStringLiteral("wrong.txt"));
    const QString altered = dir.filePath(QStringLiteral("altered.enc"));
    // The passphrase file ends in a newline that is not part of the passphrase, so the tool has to
    // leave it out to open the export.
    writeFile(right, "correcthorse1\n");
    writeFile(wrong, "correcthorse2\n");
    QByteArray bytes = readAll(encrypted);
    // One bit is flipped in the third byte from the end; the length stays the same and the rest of
    // the file is untouched.
    bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x01);
    writeFile(altered, bytes);

    const QString tool = QStringLiteral(TAV_VAULT_TOOL);
    const test::ToolRun opened = test::runTool(tool, {QStringLiteral("open-export"), encrypted,
                                                      QStringLiteral("--passphrase-file"), right});
    EXPECT_EQ(opened.exitCode, 0) << opened.err.constData();
    // The tool's output is trimmed, so a newline after the JSON does not matter. Otherwise it must
    // match the plain export byte for byte.
    EXPECT_EQ(opened.out.trimmed(), readAll(plain));
    EXPECT_TRUE(opened.out.contains("Lamp"));
    // The intact file with the wrong passphrase and the altered file with the right one must be
    // refused in the same way: exit code 1, the exception's name on the error stream and nothing
    // on the output.
    for (const auto& [file, passphrase] : {std::pair{encrypted, wrong}, std::pair{altered, right}}) {
        const test::ToolRun refused =
            test::runTool(tool, {QStringLiteral("open-export"), file, QStringLiteral("--passphrase-file"), passphrase});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.startsWith("EncryptedExportException")) << refused.err.constData();
        EXPECT_TRUE(refused.out.isEmpty());
    }
    // Here the passphrase option is missing, then the export file, and last the named file does
    // not exist. These give exit code 2, which keeps them apart from the refusals above with code
    // 1.
    for (const QStringList& args : {QStringList{QStringLiteral("open-export"), encrypted},
                                    QStringList{QStringLiteral("open-export"), QStringLiteral("--passphrase-file"), right},
                                    QStringList{QStringLiteral("open-export"), dir.filePath(QStringLiteral("none")),
                                                QStringLiteral("--passphrase-file"), right}}) {
        const test::ToolRun bad = test::runTool(tool, args);
        EXPECT_EQ(bad.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(bad.err.startsWith("tav_vault: ")) << bad.err.constData();
    }
}
