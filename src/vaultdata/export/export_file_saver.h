#pragma once

#include "core/tav_exception.h"
#include "platform/private_files.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace tav {

class FileDialogs;

// A file that could not be written where the user chose: the path and the
// system's reason.
class ExportSaveException : public TavException {
public:
    ExportSaveException(FileWriteProblem problem, const QString& path, const QString& reason)
        : TavException(QStringLiteral("ExportSaveException"), QStringLiteral("cannot write %1: %2").arg(path, reason)),
          m_problem(problem), m_path(path), m_reason(reason)
    {
    }
    FileWriteProblem problem() const { return m_problem; }
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }
    // What to tell the user: "fileSaveDiskFull" for a full disk, else
    // "fileSaveFailed".
    QString messageKey() const;

private:
    FileWriteProblem m_problem;
    QString m_path;
    QString m_reason;
};

// Asks the user where to put an export and writes it there.
class ExportFileSaver {
public:
    virtual ~ExportFileSaver() = default;
    // The path written, or nothing when the user cancelled (then nothing is
    // written). Empty bytes are not written; the chosen path is still given.
    virtual QCoro::Task<std::optional<QString>> save(QByteArray bytes, QString suggestedFileName) = 0;
};

// Shows the system's save dialog for any file type with the suggested name
// filled in, then writes the bytes into a temporary file beside the chosen
// path, readable and writable by the owner only, and renames it into place
// (writePrivateFile): a failed write leaves no partial file and keeps a file
// already there, and reaches the caller as ExportSaveException, which tells a
// full disk apart. The dialog's own failures pass through. `write` stands in
// for the file's own write in tests.
class DialogExportSaver final : public ExportFileSaver {
public:
    explicit DialogExportSaver(FileDialogs& dialogs, FileWriteStep write = {})
        : m_dialogs(dialogs), m_write(std::move(write))
    {
    }
    QCoro::Task<std::optional<QString>> save(QByteArray bytes, QString suggestedFileName) override;

private:
    FileDialogs& m_dialogs;
    FileWriteStep m_write;
};

} // namespace tav
