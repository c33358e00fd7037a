/*
 * Lets the user pick a target, then writes the export on a worker thread while the coroutine
 * waits. Cancelling and empty bytes both end it before any write.
 */
#include "vaultdata/export/export_file_saver.h"

#include "platform/file_dialogs.h"

#include <QCoroFuture>
#include <QtConcurrent>

namespace tav {

QString ExportSaveException::messageKey() const
{
    return m_problem == FileWriteProblem::diskFull ? QStringLiteral("fileSaveDiskFull") : QStringLiteral("fileSaveFailed");
}

QCoro::Task<std::optional<QString>> DialogExportSaver::save(QByteArray bytes, QString suggestedFileName)
{
    const std::optional<QString> path = co_await m_dialogs.saveFile(std::move(suggestedFileName));
    if (!path || bytes.isEmpty())
        co_return path;
    // Started before the await: the compiler mishandles temporaries inside a
    // co_await expression.
    QFuture<std::optional<FileWriteFailure>> writing =
        QtConcurrent::run([target = *path, bytes, step = m_write] { return writePrivateFile(target, bytes, step); });
    // The worker holds copies of the path, bytes and write step, and the lines below use only this
    // coroutine's frame, so the saver is not touched after this wait.
    const std::optional<FileWriteFailure> failure = co_await std::move(writing);
    if (failure)
        throw ExportSaveException(failure->problem, *path, failure->text);
    co_return path;
}

} // namespace tav
