/*
 * Asks for a path through the system dialog, then writes the export on a worker thread so the
 * interface keeps running. The worker reports failure as text, and save() turns it into the
 * exception once back in the coroutine.
 */
#include "features/vault/data/export/export_file_saver.h"

#include "platform/file_dialogs.h"

#include <QCoroFuture>
#include <QSaveFile>
#include <QtConcurrent>

namespace tav {

namespace {

// Writes the whole file or nothing; the error's text when it fails.
QString writeOwnerOnly(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Set before the first byte is written, so the content is at no moment readable by others.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return QStringLiteral("cannot make the file private to its owner");
    }
    if (file.write(bytes) != bytes.size()) {
        // Read before cancelWriting(), which sets an error of its own.
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace

QCoro::Task<std::optional<QString>> DialogExportSaver::save(QByteArray bytes, QString suggestedFileName)
{
    const std::optional<QString> path = co_await m_dialogs.saveFile(std::move(suggestedFileName));
    if (!path || bytes.isEmpty())
        co_return path;
    const QString error = co_await QtConcurrent::run(writeOwnerOnly, *path, bytes);
    if (!error.isEmpty())
        throw ExportSaveException(*path, error);
    co_return path;
}

} // namespace tav
