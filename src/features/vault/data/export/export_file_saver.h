#pragma once

#include "core/tav_exception.h"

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
    ExportSaveException(const QString& path, const QString& reason)
        : TavException(QStringLiteral("ExportSaveException"), QStringLiteral("cannot write %1: %2").arg(path, reason)),
          m_path(path), m_reason(reason)
    {
    }
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }

private:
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
// path, readable and writable by the owner only, and renames it into place:
// a failed write leaves no partial file and keeps a file already there, and
// reaches the caller as ExportSaveException. The dialog's own failures pass
// through.
class DialogExportSaver final : public ExportFileSaver {
public:
    explicit DialogExportSaver(FileDialogs& dialogs) : m_dialogs(dialogs) {}
    QCoro::Task<std::optional<QString>> save(QByteArray bytes, QString suggestedFileName) override;

private:
    FileDialogs& m_dialogs;
};

} // namespace tav
