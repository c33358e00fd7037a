/*
 * Holds the pending requests in memory and republishes them as a value that arrives
 * asynchronously. Adding a request signals a change, which makes the watcher start another load;
 * only the newest load may write the value.
 */
#include "features/delivery/witness_votes.h"

#include "core/background.h"
#include "core/scope_registry.h"

#include <QPointer>

namespace tav {

void WitnessVoteService::add(WitnessRequest request)
{
    m_pending.append(std::move(request));
    Q_EMIT changed();
}

QCoro::Task<QList<WitnessRequest>> WitnessVoteService::pendingRequests() const
{
    co_return m_pending;
}

PendingWitnessRequests::PendingWitnessRequests(WitnessVoteService& service, QObject* parent)
    : QObject(parent), m_service(service)
{
    connect(&m_service, &WitnessVoteService::changed, this, &PendingWitnessRequests::reload);
    reload();
}

int PendingWitnessRequests::count() const
{
    return m_value.status() == AsyncValue<QList<WitnessRequest>>::Status::Data ? int(m_value.value().size()) : 0;
}

void PendingWitnessRequests::reload()
{
    // Loads can overlap: if load 5 starts while 4 still waits, 4 no longer matches m_generation
    // and its answer is dropped.
    const unsigned generation = ++m_generation;
    // The value starts out as loading, so the constructor's call skips this step.
    if (m_value.status() != AsyncValue<QList<WitnessRequest>>::Status::Loading) {
        m_value = m_value.reloading();
        Q_EMIT changed();
    }
    runInBackground(load(generation), this, {QStringLiteral("witness-votes"), {}});
}

QCoro::Task<void> PendingWitnessRequests::load(unsigned generation)
{
    QPointer<PendingWitnessRequests> self(this);
    try {
        QList<WitnessRequest> requests = co_await m_service.pendingRequests();
        // self is tested first, because m_generation must not be read once the object is gone.
        if (!self || generation != m_generation)
            co_return;
        m_value = AsyncValue<QList<WitnessRequest>>::data(std::move(requests));
    } catch (const std::exception& e) {
        if (!self || generation != m_generation)
            co_return;
        m_value = m_value.failed(QString::fromUtf8(e.what()));
    }
    Q_EMIT changed();
}

} // namespace tav
