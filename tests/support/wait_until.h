#pragma once

#include <QCoreApplication>
#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace tav::test {

// Lets the event loop run until a condition holds, or timeoutMs pass;
// answers whether it holds. It looks again after every turn of the loop.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!condition())
            QTest::qWait(1);
    }
    return true;
}

// Runs what is already queued on the event loop: posted events, then
// deferred deletions, until none is left. It waits for nothing still to come
// (a timer, a reply); it marks that what was queued before it has run.
inline void drainEvents()
{
    for (int round = 0; round < 100 && QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents); ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tav::test
