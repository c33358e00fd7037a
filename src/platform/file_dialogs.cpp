/*
 * Shows file dialogs written in QML over the application's window and lets callers await the
 * user's choice as a coroutine. Each question goes through runDialog(), which builds the dialog,
 * opens it and resumes when it is accepted, rejected or destroyed. Opening files takes one such
 * question; saving loops between the save dialog and a replace question until a path is settled or
 * the user cancels. A cancelled dialog yields an empty optional, while a dialog that cannot be
 * shown, or a picked file that cannot be opened, throws. The helpers for names keep a suggested
 * name inside the folder it is offered in.
 */
#include "platform/file_dialogs.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>

namespace tav {

namespace {

// The dialog's outcome, as one signal to await: accepted, rejected, or the
// dialog gone with its window.
class DialogOutcome : public QObject {
    Q_OBJECT
public:
    // Stays false for a rejected or destroyed dialog; both take the reject() path and are told
    // apart from acceptance by this flag.
    bool accepted = false;

public Q_SLOTS:
    void accept()
    {
        // Set before the signal, since the waiting coroutine reads it once finished() resumes it.
        accepted = true;
        Q_EMIT finished();
    }
    void reject() { Q_EMIT finished(); }

Q_SIGNALS:
    void finished();
};

// Keeps Qt's own save dialog (where the platform has none) choosing the name
// in its field in the folder it shows: it would choose nothing (and keep Save
// disabled) until the field is left, and it empties the field whenever the
// user opens another folder, where the name typed is given back.
class NameFollower : public QObject {
    Q_OBJECT
public:
    // A child of the field, so it is deleted with it and nobody has to keep a pointer to it.
    NameFollower(QObject* dialog, QQuickItem* field) : QObject(field), m_dialog(dialog), m_field(field)
    {
        m_folder = dialog->property("currentFolder").toUrl();
        m_name = field->property("text").toString();
        // Queued: the field's text is bound to the name the dialog chose.
        connect(field, SIGNAL(textChanged()), this, SLOT(follow()), Qt::QueuedConnection);
        // The dialog's type is known only at run time, so the change signal is found through the
        // property's own metadata rather than by name.
        const QMetaProperty folderProperty = dialog->metaObject()->property(dialog->metaObject()->indexOfProperty("currentFolder"));
        connect(dialog, folderProperty.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("follow()")),
                Qt::QueuedConnection);
    }

private Q_SLOTS:
    void follow()
    {
        // Calls are queued, so one may arrive when the dialog or the field is already gone.
        if (!m_dialog || !m_field)
            return;
        const QString text = m_field->property("text").toString();
        const QUrl folder = m_dialog->property("currentFolder").toUrl();
        // An empty text together with a new folder means the dialog cleared the field, not the
        // user. An empty text in the same folder is the user's own deletion and is kept. The
        // folder is stored before the name is put back, so the follow() this triggers sees no
        // folder change and goes on to select the file.
        if (text.isEmpty() && folder != m_folder && !m_name.isEmpty()) {
            m_folder = folder;
            m_field->setProperty("text", m_name); // follows again
            return;
        }
        m_folder = folder;
        m_name = text;
        // A blank name or a folder that is not local selects nothing new.
        if (!text.trimmed().isEmpty() && folder.isLocalFile())
            m_dialog->setProperty("selectedFile",
                                  QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(text.trimmed())));
    }

private:
    QPointer<QObject> m_dialog;
    QPointer<QQuickItem> m_field;
    QUrl m_folder;
    QString m_name;
};

// The focused window wins, otherwise the first visible top-level one. Either must belong to a QML
// engine, because runDialog() creates its component in that engine.
QQuickWindow* applicationWindow()
{
    if (auto* focused = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow()); focused && qmlEngine(focused))
        return focused;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (quick && quick->isVisible() && qmlEngine(quick))
            return quick;
    }
    return nullptr;
}

// The platform's own dialog confirms nothing: the replace question below is
// the one asked on every platform.
constexpr char kSaveDialog[] = R"qml(import QtQuick.Dialogs
FileDialog {
    objectName: "saveFileDialog"
    fileMode: FileDialog.SaveFile
    options: FileDialog.DontConfirmOverwrite
    nameFilters: ["All files (*)"]
})qml";

constexpr char kOpenDialog[] = R"qml(import QtQuick.Dialogs
FileDialog {
    objectName: "openFileDialog"
    nameFilters: ["All files (*)"]
})qml";

constexpr char kReplaceDialog[] = R"qml(import QtQuick
import QtQuick.Controls
Dialog {
    id: dialog
    objectName: "replaceFileDialog"
    property string body
    property string replaceLabel
    property string cancelLabel
    modal: true
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 32 : 440)
    Label {
        objectName: "replaceFileBody"
        width: dialog.availableWidth
        text: dialog.body
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
    footer: DialogButtonBox {
        Button {
            objectName: "replaceFileCancel"
            text: dialog.cancelLabel
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "replaceFileConfirm"
            text: dialog.replaceLabel
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
})qml";

// Makes the dialog of `qml` over the application's window with `properties`,
// opens it, calls `opened` with the window, and waits for the answer: the
// dialog when it was accepted (the caller reads it and deletes it later),
// else null.
QCoro::Task<QPointer<QObject>> runDialog(const char* qml, const char* what, QVariantMap properties,
                                         std::function<void(QQuickWindow*)> opened = {})
{
    // Found anew for each dialog, as the focused window may have changed since the last one.
    QQuickWindow* window = applicationWindow();
    if (!window)
        throw FileDialogException(QStringLiteral("no application window to show the %1 dialog over").arg(QLatin1String(what)));
    QQmlComponent component(qmlEngine(window));
    component.setData(qml, QUrl());
    QPointer<QObject> dialog = component.create();
    if (!dialog)
        throw FileDialogException(QStringLiteral("the %1 dialog could not be made: ").arg(QLatin1String(what))
                                  + component.errorString());
    // Ownership by the window means that closing it destroys the dialog, which ends the wait below
    // instead of leaving it pending.
    dialog->setParent(window);
    // The file dialogs have a "parentWindow" property; the replace dialog is a popup and needs an
    // item to be placed in.
    if (dialog->metaObject()->indexOfProperty("parentWindow") >= 0)
        dialog->setProperty("parentWindow", QVariant::fromValue(window));
    else // a popup, over the window's content
        dialog->setProperty("parent", QVariant::fromValue(window->contentItem()));
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        dialog->setProperty(it.key().toUtf8().constData(), it.value());

    // Lives in the coroutine's frame, so it outlasts the wait, and its connections end with it.
    const auto outcome = std::make_unique<DialogOutcome>();
    QObject::connect(dialog, SIGNAL(accepted()), outcome.get(), SLOT(accept()));
    QObject::connect(dialog, SIGNAL(rejected()), outcome.get(), SLOT(reject()));
    QObject::connect(dialog, SIGNAL(destroyed()), outcome.get(), SLOT(reject()));
    QMetaObject::invokeMethod(dialog, "open");
    // Comes after opening, because the caller searches the window for the items of the dialog now
    // shown.
    if (opened)
        opened(window);
    co_await qCoro(outcome.get(), &DialogOutcome::finished);
    // When the dialog was destroyed the pointer is already null, so there is nothing to delete and
    // the null falls through to the last return.
    if (dialog && !outcome->accepted) {
        dialog->deleteLater();
        co_return QPointer<QObject>();
    }
    co_return dialog;
}

// Counted in UTF-16 units, as QString does, not in bytes or visible characters.
constexpr qsizetype kMaxFileNameLength = 200;
// Includes the dot, so at most 15 characters may follow it.
constexpr qsizetype kMaxExtensionLength = 16;

// Takes a whole code point, so that characters outside the basic plane are judged by their real
// category.
bool unfitInFileName(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate: // half of a pair, alone
        return true;
    default:
        // The range test comes first because the cast to char would make a larger code point look
        // like an ASCII one. Slashes are missing from the list since safeFileName() has already
        // cut the name after the last of them.
        return c < 0x80 && std::string_view("<>:\"|?*").find(char(c)) != std::string_view::npos;
    }
}

// Drops dots and white space at the start or the end.
QString trimmedName(const QString& name, bool atStart)
{
    const auto drop = [](QChar c) { return c == u'.' || c.isSpace(); };
    qsizetype start = 0;
    qsizetype end = name.size();
    // Only one of the two loops runs in a call, chosen by atStart; trimming both ends takes two
    // calls.
    while (atStart && start < end && drop(name[start]))
        ++start;
    while (!atStart && end > start && drop(name[end - 1]))
        --end;
    return name.mid(start, end - start);
}

} // namespace

// Reduces any text to one file name: the folder part is cut, unfit characters become '_', the ends
// are trimmed and the length is limited. The fallback is returned as given, so the caller must
// supply a fit one.
QString safeFileName(const QString& name, const QString& fallback)
{
    // Either slash separates, whichever comes last: "a/b\c.txt" gives "c.txt". With neither, both
    // searches give -1 and the name is taken from 0, whole.
    QString base = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    for (qsizetype i = 0; i < base.size(); ++i) {
        if (base[i].isHighSurrogate() && i + 1 < base.size() && base[i + 1].isLowSurrogate()) {
            if (unfitInFileName(QChar::surrogateToUcs4(base[i], base[i + 1]))) {
                // The pair shrinks to a single '_', so the loop's next step lands on the character
                // after it.
                base[i] = u'_';
                base.remove(i + 1, 1);
            } else {
                // Steps over the low half, which on its own would be taken for a stray surrogate
                // and replaced.
                ++i;
            }
        } else if (unfitInFileName(base[i].unicode())) {
            base[i] = u'_';
        }
    }
    // Done before the length check, so that dropped characters do not count. A name like ".."
    // becomes empty here and ends as the fallback.
    base = trimmedName(base, true);
    if (base.size() > kMaxFileNameLength) {
        const qsizetype dot = base.lastIndexOf(u'.');
        // A longer tail after the last dot is treated as part of the name and may be cut.
        const QString extension = dot > 0 && base.size() - dot <= kMaxExtensionLength ? base.mid(dot) : QString();
        // A 300-character name ending in ".pdf" keeps 196 characters and its 4-character
        // extension, 200 in all.
        qsizetype keep = kMaxFileNameLength - extension.size();
        // If the cut would fall inside a surrogate pair, the whole pair is dropped.
        if (base[keep - 1].isHighSurrogate())
            --keep;
        // Trimming the shortened part avoids a dot or space right before the extension.
        base = trimmedName(base.left(keep), false) + extension;
    }
    base = trimmedName(base, false);
    return base.isEmpty() ? fallback : base;
}

QString dialogStartFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The reported location need not exist on disk, so it is used only when it is a folder.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QuickFileDialogs::QuickFileDialogs(DialogTexts texts) : m_texts(std::move(texts)) {}

QCoro::Task<std::optional<QList<PickedFile>>> FileDialogs::openFiles(bool)
{
    throw FileDialogException(QStringLiteral("these dialogs do not open files"));
    // Never reached, but it makes the function a coroutine: the exception is then delivered to
    // whoever awaits the task, not thrown by the call.
    co_return std::nullopt;
}

QCoro::Task<std::optional<QList<PickedFile>>> QuickFileDialogs::openFiles(bool multiple)
{
    QCoro::Task<QPointer<QObject>> asking =
        runDialog(kOpenDialog, "open",
                  {{QStringLiteral("currentFolder"), QUrl::fromLocalFile(dialogStartFolder())},
                   {QStringLiteral("fileMode"), multiple ? 1 : 0}}); // FileDialog.OpenFiles, FileDialog.OpenFile
    QPointer<QObject> dialog = co_await std::move(asking);
    if (!dialog)
        co_return std::nullopt;
    // Must be read before the dialog is released.
    const QList<QUrl> chosen = dialog->property("selectedFiles").value<QList<QUrl>>();
    dialog->deleteLater();
    QList<PickedFile> files;
    for (const QUrl& url : chosen) {
        // Places without a local path are passed over, so an accepted dialog can still give an
        // empty list, which differs from the empty optional of a cancelled one.
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        auto file = std::make_shared<QFile>(path);
        // One file that cannot be opened fails the whole choice; those opened before it close as
        // the list is dropped.
        if (!file->open(QIODevice::ReadOnly))
            throw FileDialogException(QStringLiteral("cannot open ") + QFileInfo(path).fileName());
        files.append(PickedFile{QFileInfo(path).fileName(), file->size(), file, path});
        if (!multiple)
            break;
    }
    co_return files;
}

// Returns a path and writes nothing. An existing path is returned only after the user has agreed
// to replace it.
QCoro::Task<std::optional<QString>> QuickFileDialogs::saveFile(QString suggestedFileName)
{
    QString folder = dialogStartFolder();
    // Already safe from careful callers; whatever else comes stays a name
    // inside the folder.
    QString name = safeFileName(suggestedFileName, QStringLiteral("file"));
    // Each pass shows a fresh save dialog; only a refused replacement leads to another pass.
    for (;;) {
        // In Qt's own dialog the name field, as typed, in the folder shown
        // is the choice.
        QPointer<QQuickItem> nameField;
        QCoro::Task<QPointer<QObject>> asking =
            runDialog(kSaveDialog, "save",
                      {{QStringLiteral("currentFolder"), QUrl::fromLocalFile(folder)},
                       {QStringLiteral("selectedFile"), QUrl::fromLocalFile(QDir(folder).filePath(name))},
                       {QStringLiteral("acceptLabel"), m_texts(QStringLiteral("saveDialogAccept"), {})}},
                      [&nameField](QQuickWindow* window) {
                          // Finds the field only in Qt's own dialog, whose items live in the
                          // window. With a platform dialog nameField stays null and the dialog's
                          // selectedFile is used as it is.
                          for (QQuickItem* field : window->findChildren<QQuickItem*>(QStringLiteral("fileNameTextField")))
                              if (field->isVisible())
                                  nameField = field;
                          QObject* popup = nameField ? nameField->parent() : nullptr;
                          // Climbs from the field to the popup that holds it, the object whose
                          // folder and selected file the follower works with.
                          while (popup && !popup->inherits("QQuickPopup"))
                              popup = popup->parent();
                          if (popup)
                              new NameFollower(popup, nameField); // owned by the field
                      });
        QPointer<QObject> dialog = co_await std::move(asking);
        if (!dialog)
            co_return std::nullopt;
        QUrl chosen = dialog->property("selectedFile").toUrl();
        // Read directly from the field, because the follower's update is queued and may lag behind
        // the last key typed.
        if (nameField) {
            const QString typed = nameField->property("text").toString().trimmed();
            const QUrl shown = dialog->property("currentFolder").toUrl();
            chosen = typed.isEmpty() || !shown.isLocalFile() ? QUrl()
                                                             : QUrl::fromLocalFile(QDir(shown.toLocalFile()).filePath(typed));
        }
        dialog->deleteLater();
        // Covers the empty URL set above and a path ending in a slash, which names a folder and no
        // file; both count as cancelled.
        if (!chosen.isLocalFile() || QFileInfo(chosen.toLocalFile()).fileName().isEmpty())
            co_return std::nullopt;
        // Cleaned first so that the existence check, the question and the result agree on one
        // path: "../a.txt" typed in "/home/x" is "/home/a.txt".
        const QFileInfo path(QDir::cleanPath(chosen.toLocalFile()));
        if (!path.exists())
            co_return path.filePath();

        const QHash<QString, QString> names{{QStringLiteral("file"), path.fileName()},
                                            {QStringLiteral("folder"), QDir::toNativeSeparators(path.absolutePath())}};
        QCoro::Task<QPointer<QObject>> confirming =
            runDialog(kReplaceDialog, "replace",
                      {{QStringLiteral("title"), m_texts(QStringLiteral("saveDialogReplaceTitle"), {})},
                       {QStringLiteral("body"), m_texts(QStringLiteral("saveDialogReplaceBody"), names)},
                       {QStringLiteral("replaceLabel"), m_texts(QStringLiteral("saveDialogReplace"), {})},
                       {QStringLiteral("cancelLabel"), m_texts(QStringLiteral("confirmDialogCancel"), {})}});
        QPointer<QObject> confirmed = co_await std::move(confirming);
        if (confirmed) {
            confirmed->deleteLater();
            // The file is still there; replacing it is left to the caller.
            co_return path.filePath();
        }
        // Back to the save dialog, where the user was.
        folder = path.absolutePath();
        // The next dialog starts from the refused choice, not from the original suggestion.
        name = path.fileName();
    }
}

} // namespace tav

#include "file_dialogs.moc"
