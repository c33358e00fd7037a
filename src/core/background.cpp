/*
 * Runs tasks that nobody awaits and turns a failure into a log line and an optional callback.
 */
#include "core/background.h"

#include "core/tav_exception.h"

#include <QPointer>
#include <QtDebug>

namespace tav {

namespace {

// The watched flag tells an owner that was never given from one destroyed meanwhile; the QPointer
// is null in both cases.
QCoro::Task<void> watch(QCoro::Task<void> task, QPointer<QObject> owner, bool watched, BackgroundReport report)
{
    QString error;
    try {
        co_await std::move(task);
        co_return;
    } catch (const std::exception& e) {
        error = exceptionText(e);
    } catch (...) {
        error = QStringLiteral("unknown failure");
    }
    qWarning().noquote() << QStringLiteral("[%1] %2").arg(report.area, error);
    // An owner given and gone since: nobody is left to tell.
    if (report.onFailure && (!watched || owner))
        report.onFailure(error);
}

} // namespace

void runInBackground(QCoro::Task<void> task, QObject* owner, BackgroundReport report)
{
    // The returned task is dropped here: a QCoro task starts at once, and its coroutine runs on
    // without the handle.
    watch(std::move(task), QPointer<QObject>(owner), owner != nullptr, std::move(report));
}

} // namespace tav
