/*
 * Holds death reports in a list in memory and answers queries through coroutines. A filing waits
 * on the clock, then stamps the report and puts it in the list, while a query copies whatever the
 * list holds at that moment. No signal is sent on a filing, so a live query shows the new report
 * only after it is asked again.
 */
#include "features/lifecycle/lifecycle_service.h"

#include "core/clock.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>
#include <QPromise>

#include <memory>
#include <stdexcept>

namespace tav {

namespace {

// Finishes after `delay` on the clock's timers, so that a manual clock
// decides when.
QFuture<void> elapse(Clock& clock, std::chrono::milliseconds delay, QObject* context)
{
    // QPromise cannot be copied, so the callback shares it through a pointer that keeps it alive
    // until the timer fires.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    clock.startSingleShot(delay, [promise] { promise->finish(); }, context);
    return future;
}

} // namespace

LifecycleService::LifecycleService(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

QCoro::Task<QList<DeathReport>> LifecycleService::deathReports() const
{
    QList<DeathReport> copy = m_reports;
    co_return copy;
}

QCoro::Task<DeathReport> LifecycleService::submitDeathReport(QString certificateRef, QString reporterName,
                                                             QString relationship)
{
    // The service may be destroyed during the wait; the QPointer then turns null, and no member
    // may be touched before it is checked. The texts are taken by value so that they survive the
    // suspension.
    QPointer<LifecycleService> self(this);
    QFuture<void> wait = elapse(m_clock, filingDelay, this);
    co_await wait;
    if (!self)
        throw std::runtime_error("the lifecycle service closed before the report was filed");
    DeathReport report{DeathReportStatus::reported, std::move(reporterName), std::move(relationship),
                       m_clock.now().toLocalTime(), std::move(certificateRef)};
    m_reports.prepend(report);
    co_return report;
}

QCoro::Task<std::optional<ReleaseWindow>> LifecycleService::activeReleaseWindow() const
{
    co_return std::nullopt;
}

} // namespace tav
