#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

namespace tav {

// What a failed background task reports: the one diagnostic line
// "[<area>] <text of the exception>" is always written; onFailure, when given,
// runs only while the owner still lives (typically to emit a signal a view
// listens to).
struct BackgroundReport {
    QString area;
    std::function<void(const QString& error)> onFailure;
};

// Starts a task whose result nobody awaits. The task runs on the calling
// thread's event loop like any other; its result is dropped and its failure is
// reported as the report says and goes no further. The owner is watched, never
// kept alive.
void runInBackground(QCoro::Task<void> task, QObject* owner, BackgroundReport report);

template <typename T>
void runInBackground(QCoro::Task<T> task, QObject* owner, BackgroundReport report)
{
    auto dropResult = [](QCoro::Task<T> t) -> QCoro::Task<void> { co_await std::move(t); };
    runInBackground(dropResult(std::move(task)), owner, std::move(report));
}

} // namespace tav
