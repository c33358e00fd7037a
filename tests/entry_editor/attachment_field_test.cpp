// The attachment field of the entry editor against the local services and the
// real core: the size limit, broken streams, a full vault, sizes and media
// types, the names offered for saving, single picks, the locked vault,
// downloads, and the files a closed form leaves behind.
#include "editor_fixture.h"

#include "features/auth/auth_scope.h"
#include "vaultdata/attachments/byte_source.h"

#include <QTemporaryDir>

using namespace tav;
using namespace tav::test;

TEST(AttachmentRules, SizesRoundHalvesAwayAndTypesFollowTheLastExtension)
{
    // A kilobyte is 1024 bytes here. 511 bytes are just under half and give 0, 512 are exactly
    // half and give 1. 2560 bytes are 2.5 and must give 3, where rounding halves to the even
    // number would give 2.
    const std::pair<std::int64_t, std::int64_t> sizes[] = {{0, 0}, {511, 0}, {512, 1}, {1536, 2}, {2560, 3}, {1024, 1}};
    for (const auto& [bytes, kb] : sizes)
        EXPECT_EQ(attachmentSizeKb(bytes), kb) << bytes;
    // Letter case is ignored and only the text after the last dot counts, so "scan.final.JpEg" is
    // a JPEG. No extension, an unlisted one and an empty one after a final dot all give no type,
    // not a general one.
    const std::pair<const char*, std::optional<QString>> types[] = {
        {"REPORT.PDF", QStringLiteral("application/pdf")},
        {"scan.final.JpEg", QStringLiteral("image/jpeg")},
        {"letter.docx", QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")},
        {"README", std::nullopt},
        {"archive.tar.gz", std::nullopt},
        {"trailing.", std::nullopt},
    };
    for (const auto& [name, type] : types)
        EXPECT_EQ(attachmentMimeType(QString::fromLatin1(name)), type) << name;
}

TEST(AttachmentRules, TheNameOfferedForSavingIsAPlainNameInsideTheChosenFolder)
{
    // Both kinds of slash separate folders, and what follows the last one is kept. Control, format
    // and reserved characters each become an underscore, so "evil\r\n.txt" gives "evil__.txt".
    // Dots and spaces at the ends go, and if nothing is left the name is "attachment". The long
    // name is cut before its extension: 196 letters and ".pdf" make 200 characters.
    const std::pair<QString, QString> names[] = {
        {QStringLiteral("deed.pdf"), QStringLiteral("deed.pdf")},
        {QStringLiteral("../../../../tmp/evil\r\n.txt"), QStringLiteral("evil__.txt")},
        {QStringLiteral("a/b\\c"), QStringLiteral("c")},
        {QStringLiteral("..\\..\\Windows\\win.ini"), QStringLiteral("win.ini")},
        {QString(), QStringLiteral("attachment")},
        {QStringLiteral(".."), QStringLiteral("attachment")},
        {QStringLiteral("."), QStringLiteral("attachment")},
        {QStringLiteral("folder/"), QStringLiteral("attachment")},
        {QStringLiteral(" . "), QStringLiteral("attachment")},
        {QStringLiteral(".bashrc"), QStringLiteral("bashrc")},
        {QStringLiteral("notes.txt. . "), QStringLiteral("notes.txt")},
        {QStringLiteral("\x1b[31mred\x7f.txt"), QStringLiteral("_[31mred_.txt")},
        {QStringLiteral("invoice\u202Efdp.exe"), QStringLiteral("invoice_fdp.exe")},
        {QStringLiteral("a\u2028b\tc.txt"), QStringLiteral("a_b_c.txt")},
        {QStringLiteral("C:evil?<>|*\".txt"), QStringLiteral("C_evil______.txt")},
        {QStringLiteral("r\u00e9sum\u00e9 \u0644\u064a\u0644\u0649 \U0001F600.pdf"),
         QStringLiteral("r\u00e9sum\u00e9 \u0644\u064a\u0644\u0649 \U0001F600.pdf")},
        {QStringLiteral("tag\U000E0041.txt"), QStringLiteral("tag_.txt")},
        {QString(300, u'x') + QStringLiteral(".pdf"), QString(196, u'x') + QStringLiteral(".pdf")},
    };
    for (const auto& [name, offered] : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(attachmentSaveName(name), offered);
        // Offering it again changes nothing.
        EXPECT_EQ(attachmentSaveName(offered), offered);
    }
}

class AttachmentFieldTest : public EditorTest {
protected:
    // Finds the model through the item that shows the field, so the form must be open and the
    // field on it. Null if there is no such item or it holds no model, hence the assertion after
    // each call.
    AttachmentFieldModel* field(const QString& key)
    {
        QQuickItem* item = view().require("field-" + key);
        return item ? item->findChild<AttachmentFieldModel*>() : nullptr;
    }
    // A field that has not begun is not busy either, so a test first waits for busy() or also
    // checks for the result. Otherwise this could be true before the work starts.
    bool idle(AttachmentFieldModel* f) { return until([&] { return !f->busy(); }, 60000); }
    // Empty when no message is shown, so a test can compare with "" to say that the field is
    // silent.
    QString message(const QString& key) { return view().shows("field-" + key + "-message") ? view().text("field-" + key + "-message") : QString(); }
};

TEST_F(AttachmentFieldTest, TheLimitLetsExactly50MbThroughAndTheRestOfThePickGoesOn)
{
    EntryEditorModel* editor = open(editPath("edit-property"));
    ASSERT_TRUE(editor);
    AttachmentFieldModel* deeds = field("deedsAndDocuments");
    ASSERT_TRUE(deeds);
    EXPECT_EQ(view().text("field-deedsAndDocuments-note"), "Files are encrypted on this device before upload. Max 50 MB each");
    // 50 * 1024 * 1024 bytes, the largest size allowed. The second file below is one byte longer
    // and stands between two good ones, so the third shows that the pick goes on after a refusal.
    const QByteArray exact(52'428'800, 'd');
    // Answers for the file dialog are queued before the button is pressed, because the press is
    // what uses them.
    dialogs->opens.push_back(QList<PickedFile>{memoryFile("deed.pdf", exact), memoryFile("too-big.pdf", exact + "x"),
                                               memoryFile("REPORT.PDF", QByteArray(1536, 'r'))});
    press("field-deedsAndDocuments-add");
    ASSERT_TRUE(until([&] { return deeds->busy(); }));
    // No second pick can begin while files are being uploaded. The button is checked again after
    // the uploads, when it must be enabled.
    EXPECT_FALSE(view().property("field-deedsAndDocuments-add", "enabled").toBool());
    ASSERT_TRUE(idle(deeds));
    EXPECT_TRUE(view().idle());
    const QList<AttachmentRef> held = editor->form()->attachments();
    ASSERT_EQ(held.size(), 2);
    EXPECT_EQ(held[0].fileName, "deed.pdf");
    EXPECT_EQ(held[0].sizeBytes, 52'428'800);
    EXPECT_EQ(held[1].fileName, "REPORT.PDF");
    EXPECT_EQ(held[1].mimeType, QStringLiteral("application/pdf"));
    // The refusal must still be readable at the end, although the file after it was attached
    // without trouble.
    EXPECT_EQ(message("deedsAndDocuments"), "File exceeds the 50 MB limit and was not attached.");
    // 1536 bytes are 1.5 KB and round up to 2, while the largest file gives 52428800 / 1024 =
    // 51200. The rows are numbered by attached files, so the refused one leaves no gap.
    EXPECT_EQ(view().text("attachment-size-1"), "2 KB");
    EXPECT_EQ(view().text("attachment-size-0"), "51200 KB");
    EXPECT_TRUE(view().property("field-deedsAndDocuments-add", "enabled").toBool());
    EXPECT_EQ(dialogs->askedMultiple, QList<bool>{true});
}

TEST_F(AttachmentFieldTest, ABrokenStreamFailsOnlyItsFileAndAFullVaultSaysSo)
{
    EntryEditorModel* editor = open(editPath("edit-asset-entry"));
    ASSERT_TRUE(editor);
    AttachmentFieldModel* evidence = field("evidence");
    ASSERT_TRUE(evidence);
    // The broken stream is in the middle, so the files on both sides must survive it. The last
    // name has no extension and its 511 bytes round to 0 KB, which are checked as well.
    dialogs->opens.push_back(QList<PickedFile>{memoryFile("one.txt", "first"), breakingFile("two.txt", 600'000),
                                               memoryFile("three", QByteArray(511, 't'))});
    press("field-evidence-add");
    // Small uploads can start and end within one turn of the event loop, so
    // the test waits for what they leave rather than for them to be running.
    ASSERT_TRUE(until([&] { return !evidence->busy() && editor->form()->attachments().size() == 2; }, 60000));
    EXPECT_TRUE(view().idle());
    QStringList names;
    for (const AttachmentRef& ref : editor->form()->attachments())
        names.append(ref.fileName);
    EXPECT_EQ(names, (QStringList{"one.txt", "three"}));
    EXPECT_EQ(editor->form()->attachments()[1].mimeType, std::nullopt);
    EXPECT_EQ(view().text("attachment-size-1"), "0 KB");
    EXPECT_EQ(message("evidence"), "Upload failed. The file was not attached.");

    // A full vault: the service refuses the part with 507.
    control->setQuota(owner.userId, 10);
    dialogs->opens.push_back(QList<PickedFile>{memoryFile("big.png", QByteArray(4096, 'b'))});
    press("field-evidence-add");
    const QString full = QStringLiteral("Not enough vault storage for this file.");
    // The message about the broken stream was shown before this pick, so waiting for just any
    // message could end too early. The wait is for the exact text.
    ASSERT_TRUE(until([&] { return !evidence->busy() && message("evidence") == full; }, 60000)) << message("evidence").toStdString();
    EXPECT_TRUE(view().idle());
    EXPECT_EQ(message("evidence"), full);
    // Still the two from the first pick: a refused upload leaves no attachment behind.
    EXPECT_EQ(editor->form()->attachments().size(), 2);
    control->setQuota(owner.userId, std::nullopt);
}

TEST_F(AttachmentFieldTest, ASingleFileFieldAsksForOneFile)
{
    EntryEditorModel* editor = open(editPath("edit-personal-profile"));
    ASSERT_TRUE(editor);
    AttachmentFieldModel* photo = field("photo");
    ASSERT_TRUE(photo);
    // The dialog hands over two files although it was asked for one, so the field itself must keep
    // to the first.
    dialogs->opens.push_back(QList<PickedFile>{memoryFile("me.jpg", "jpeg"), memoryFile("you.jpg", "jpeg")});
    press("field-photo-add");
    ASSERT_TRUE(until([&] { return editor->form()->attachments().size() == 1 && !photo->busy(); }, 30000));
    EXPECT_EQ(dialogs->askedMultiple, QList<bool>{false});
    EXPECT_EQ(editor->form()->attachments()[0].fileName, "me.jpg");
    EXPECT_EQ(editor->form()->attachments()[0].mimeType, QStringLiteral("image/jpeg"));
}

TEST_F(AttachmentFieldTest, DownloadsSaveTheFileOrSayWhyNot)
{
    const QByteArray bytes = QByteArray("the deed of the house\n").repeated(300);
    // These files are stored without the form, so that the downloads below do not depend on
    // picking and uploading.
    const AttachmentRef good = uploadDirect("deed.txt", bytes);
    const AttachmentRef spoiled = uploadDirect("spoiled.txt", bytes);
    // Spoil the stored body of the second one: same descriptor, one bit flipped.
    {
        QList<AssetDescriptor> all = await(vault().assetsTransport().list(kAttachmentDirectory));
        for (const AssetDescriptor& d : all) {
            if (d.id != spoiled.id)
                continue;
            QByteArray body = await(vault().assetsTransport().download(d.id));
            // The length stays the same and one bit in the middle differs, so the body can still
            // be fetched in full but no longer decrypts.
            body[body.size() / 2] = char(body[body.size() / 2] ^ 0x01);
            // The old asset is removed first because the new upload uses the same descriptor and
            // so the same id. That keeps the reference in the entry pointing at the spoiled body.
            await(vault().assetsTransport().remove(d.id));
            const std::int64_t upload = await(vault().assetsTransport().startUpload(d));
            await(vault().assetsTransport().uploadChunk(upload, body));
            await(vault().assetsTransport().completeUpload(upload));
        }
    }
    const AttachmentRef hostile = uploadDirect("../../../../tmp/evil\r\n.txt", "climbing");
    // The order matters: the download buttons are numbered by position, so 0 is the good file, 1
    // the spoiled one and 2 the one with the climbing name.
    const VaultEntry entry =
        create("edit-asset-entry", {{"assetName", "House"}, {"assetCategory", "Other"}}, {good, spoiled, hostile});
    EntryEditorModel* editor = open(editPath("edit-asset-entry", "id=" + entry.id));
    ASSERT_TRUE(editor);
    AttachmentFieldModel* evidence = field("evidence");
    ASSERT_TRUE(evidence);
    QTemporaryDir dir;
    const QString target = dir.filePath("deed.txt");

    // Cancelled: no notice, no message.
    dialogs->saves.push_back(std::nullopt);
    press("attachment-download-0");
    // Both conditions are needed. The row is also not downloading before the press takes effect,
    // and the recorded suggestion shows that the dialog was really reached.
    ASSERT_TRUE(until([&] { return dialogs->suggested.size() == 1 && !evidence->rows()[0].downloading; }));
    EXPECT_TRUE(view().idle());
    EXPECT_EQ(dialogs->suggested, QStringList{"deed.txt"});
    EXPECT_FALSE(view().shows("tavSnackBar"));
    EXPECT_EQ(message("evidence"), "");

    dialogs->saves.push_back(target);
    press("attachment-download-0");
    // The cancelled download left no notice, so the one that appears here belongs to this save.
    ASSERT_TRUE(until([&] { return view().shows("tavSnackBar"); }));
    EXPECT_EQ(view().text("tavSnackTitle"), "File decrypted and saved to " + QDir::toNativeSeparators(target) + ".");
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);

    // A folder that is not there: the write fails, and says where and why.
    const QString nowhere = dir.filePath("gone/deed.txt");
    dialogs->saves.push_back(nowhere);
    press("attachment-download-0");
    // The field had no message until now, as neither the cancelled nor the successful download
    // left one. Any text therefore comes from this failure.
    ASSERT_TRUE(until([&] { return message("evidence") != ""; }));
    const QString written = message("evidence");
    EXPECT_TRUE(written.startsWith("The file could not be written to " + nowhere + ": ")) << written.toStdString();
    // The text compared with is the message with an empty reason, so being longer means that
    // something stands between the colon and the full stop. The reason itself comes from the
    // system and is not compared.
    EXPECT_GT(written.size(), QString("The file could not be written to " + nowhere + ": .").size()) << "no reason given";
    EXPECT_FALSE(QFileInfo::exists(nowhere));

    press("attachment-download-1");
    const QString damaged = "Download failed: the file was fetched but could not be decrypted. It may be damaged.";
    EXPECT_TRUE(until([&] { return message("evidence") == damaged; })) << message("evidence").toStdString();
    // The three are the cancelled, the saved and the unwritable download. The file is thus
    // decrypted before the user is asked for a place, and a damaged one never gets that far.
    EXPECT_EQ(dialogs->suggested.size(), 3); // no save dialog for a file that did not open

    // A stored name that would climb out of the folder is offered as a plain
    // name inside the chosen folder.
    const QString plain = dir.filePath("evil.txt");
    const qsizetype asked = dialogs->suggested.size();
    dialogs->saves.push_back(plain);
    press("attachment-download-2");
    // The dialog's answer decides where the file goes: it is written to "evil.txt", the path
    // chosen here, while the suggested name was "evil__.txt".
    ASSERT_TRUE(until([&] { return dialogs->suggested.size() == asked + 1 && QFileInfo::exists(plain); }));
    EXPECT_EQ(dialogs->suggested.last(), "evil__.txt");
}

TEST_F(AttachmentFieldTest, WhileLockedBothActionsAskToUnlockAndNothingElseChanges)
{
    const AttachmentRef ref = uploadDirect("kept.txt", "kept");
    const VaultEntry entry = create("edit-asset-entry", {{"assetName", "Box"}, {"assetCategory", "Other"}}, {ref});
    EntryEditorModel* editor = open(editPath("edit-asset-entry", "id=" + entry.id));
    ASSERT_TRUE(editor);
    AttachmentFieldModel* evidence = field("evidence");
    ASSERT_TRUE(evidence);
    // Locked as the field sees it: no pipeline.
    AttachmentFieldModel::Services locked;
    // A null pipeline is how the field learns that the vault is locked. The test's vault itself
    // stays open, so the entry and its form remain usable.
    locked.pipeline = [] { return std::shared_ptr<AttachmentPipeline>(); };
    locked.dialogs = dialogs.get();
    locked.saver = &vault().exportFileSaver();
    evidence->setServices(locked);
    // Both buttons give the same message, the download included. The empty lists show that neither
    // an open nor a save dialog was asked for, so the check for the lock comes before them.
    for (const char* action : {"field-evidence-add", "attachment-download-0"}) {
        SCOPED_TRACE(action);
        press(QString::fromLatin1(action));
        EXPECT_EQ(message("evidence"), "Unlock your vault to upload files.");
        EXPECT_TRUE(dialogs->askedMultiple.isEmpty());
        EXPECT_TRUE(dialogs->suggested.isEmpty());
        EXPECT_EQ(editor->form()->attachments(), QList<AttachmentRef>{ref});
        EXPECT_FALSE(evidence->busy());
    }
}

TEST_F(AttachmentFieldTest, AClosedFormLeavesNoFileItUploadedWithoutAnEntry)
{
    const AttachmentRef kept = uploadDirect("kept.txt", "kept");
    const VaultEntry entry = create("edit-asset-entry", {{"assetName", "Box"}, {"assetCategory", "Other"}}, {kept});

    // A new form, one upload, left unsaved.
    EntryEditorModel* editor = open(editPath("edit-asset-entry"));
    ASSERT_TRUE(editor);
    dialogs->opens.push_back(QList<PickedFile>{memoryFile("draft.txt", "draft")});
    press("field-evidence-add");
    ASSERT_TRUE(until([&] { return editor->form()->attachments().size() == 1; }, 30000));
    // Noted now because the form is about to close and its attachments cannot be read afterwards.
    const QString unsaved = editor->form()->attachments()[0].id;
    // Shows that the file really reached the store, so its absence at the end means that it was
    // deleted.
    ASSERT_TRUE(storedFiles().contains(unsaved));
    press("entryEditorCancel");
    // Unsaved changes make the cancel ask first. The form closes only once that is accepted, which
    // the change of path then confirms.
    ASSERT_TRUE(until([&] { return view().shows("tavConfirmTitle"); }));
    view().click("tavConfirmAccept");
    ASSERT_TRUE(until([&] { return router().path() == "/en/vault/assets-digital-access"; }));

    // The existing entry's form: one upload removed before saving, and the
    // stored file removed but not saved.
    editor = open(editPath("edit-asset-entry", "id=" + entry.id));
    ASSERT_TRUE(editor);
    dialogs->opens.push_back(QList<PickedFile>{memoryFile("second.txt", "second")});
    press("field-evidence-add");
    // The entry brings one attachment and the pick adds one, so the new file is at index 1.
    ASSERT_TRUE(until([&] { return editor->form()->attachments().size() == 2; }, 30000));
    const QString removed = editor->form()->attachments()[1].id;
    editor->form()->removeAttachment(removed);
    // Removes a file that the saved entry still refers to. Deleting it from the store with the
    // form would leave that entry without its file.
    editor->form()->removeAttachment(kept.id);
    press("entryEditorCancel");
    ASSERT_TRUE(until([&] { return view().shows("tavConfirmTitle"); }));
    view().click("tavConfirmAccept");
    ASSERT_TRUE(until([&] { return router().path() == "/en/vault/assets-digital-access"; }));

    // The path can change before the deletions are done, so the store is asked repeatedly. One
    // listing serves both checks of a round.
    ASSERT_TRUE(until([&] {
        const QSet<QString> files = storedFiles();
        return !files.contains(unsaved) && !files.contains(removed);
    }));
    // Checked after the other two are gone, when the cleaning up has had its chance to take this
    // file as well. The stored entry must also still list it, since its removal was never saved.
    EXPECT_TRUE(storedFiles().contains(kept.id));
    EXPECT_EQ(stored(entry.id)->attachments, QList<AttachmentRef>{kept});
}
