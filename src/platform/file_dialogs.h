#pragma once

#include "core/tav_exception.h"

#include <QCoroTask>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tav {

// A file dialog that could not be shown.
using FileDialogException = NamedException<"FileDialogException">;

// A file the user picked to open: its name (without folders), its size in
// bytes and its content. `stream` is open for reading; `path` is the local
// file it comes from, when there is one, so a reader may read it elsewhere.
struct PickedFile {
    QString name;
    std::int64_t size = 0;
    std::shared_ptr<QIODevice> stream;
    QString path;
};

// A name from outside (an attachment's, say) made fit to offer as the name of
// a file inside a folder the user chooses: only what follows its last "/" or
// "\\"; control and format characters (line breaks, escapes, direction
// marks) and the characters some systems refuse in a name (< > : " | ? *)
// each become "_"; leading dots and spaces and trailing dots and spaces
// dropped, so it is neither hidden nor "." nor ".."; at most 200 UTF-16 code
// units, the extension kept. `fallback` when nothing is left. Giving it its
// own answer returns that answer.
QString safeFileName(const QString& name, const QString& fallback);

// The operating system's file dialogs, behind one seam: the application shows
// the platform's own, tests answer with files, streams, paths or a cancel.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Asks for files of any type to open: several at once exactly when
    // `multiple`. Nothing when the dialog was cancelled. Dialogs that cannot
    // open files fail with FileDialogException.
    virtual QCoro::Task<std::optional<QList<PickedFile>>> openFiles(bool multiple);
    // Asks where to save a file of any type, with `suggestedFileName` filled
    // in (callers pass a name from outside through safeFileName first). The
    // local path chosen, or nothing when the dialog was cancelled.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString suggestedFileName) = 0;
};

// Where the dialogs start: the user's documents folder when it exists, else
// the home folder.
QString dialogStartFolder();

// The texts of the dialogs, by key with {name} arguments: "saveDialogAccept",
// "saveDialogReplaceTitle", "saveDialogReplaceBody" ({file}, {folder}),
// "saveDialogReplace" and "confirmDialogCancel".
using DialogTexts = std::function<QString(const QString& key, const QHash<QString, QString>& args)>;

// The FileDialog of QtQuick.Dialogs (the platform's native dialog where there
// is one), shown over the application's window: the focused Qt Quick window,
// else the first visible one, whose engine makes the dialog. Without such a
// window it fails with FileDialogException.
//
// Saving starts in dialogStartFolder() with the suggested name filled in and
// accepts with "Save"; a path that already exists is given only once the user
// confirmed replacing it, and declining goes back to the save dialog there.
class QuickFileDialogs final : public FileDialogs {
public:
    explicit QuickFileDialogs(DialogTexts texts);
    QCoro::Task<std::optional<QList<PickedFile>>> openFiles(bool multiple) override;
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedFileName) override;

private:
    DialogTexts m_texts;
};

} // namespace tav
