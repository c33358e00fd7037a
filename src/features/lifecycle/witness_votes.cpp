/*
 * Keeps witness requests in memory, takes one vote on each and tells watchers when the pending
 * list may have changed. Expiry is not stored as a state: it is worked out from the clock whenever
 * requests are listed or answered. Adding, answering and the expiry timer all emit the same
 * signal, on which the live query asks for the list again.
 */
#include "features/lifecycle/witness_votes.h"

#include "core/clock.h"

#include <chrono>

namespace tav {

namespace {

const char* reasonText(WitnessAnswerError::Reason reason)
{
    switch (reason) {
    case WitnessAnswerError::Reason::unknownRequest:
        return "no such witness request";
    case WitnessAnswerError::Reason::alreadyAnswered:
        return "the witness request was already answered";
    case WitnessAnswerError::Reason::expired:
        return "the witness request has expired";
    }
    // Reached only by a value outside the enumerators.
    return "the witness request cannot be answered";
}

} // namespace

WitnessAnswerError::WitnessAnswerError(Reason reason, const QString& id)
    : std::runtime_error(std::string(reasonText(reason)) + ": " + id.toStdString()), m_reason(reason)
{
}

WitnessVoteService::WitnessVoteService(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

WitnessVoteService::~WitnessVoteService() = default;

void WitnessVoteService::add(WitnessRequest request)
{
    // A request without a valid expiry needs no timer. The extra millisecond matters because
    // expired() is strict: with expiry at 5000 and the clock at 2000, the timer is set for 3001
    // and fires at 5001, when 5000 < 5001 holds. At 5000 the request would still be listed.
    if (request.expiresAt.isValid()) {
        // Expiry takes the request off the pending list: the watchers ask again.
        const std::chrono::milliseconds left(request.expiresAt.toMSecsSinceEpoch() - m_clock.nowMs() + 1);
        m_clock.startSingleShot(left, [this] { Q_EMIT changed(); }, this);
    }
    m_requests.append({std::move(request), std::nullopt, {}});
    Q_EMIT changed();
}

bool WitnessVoteService::expired(const MutableRequest& held) const
{
    return held.request.expiresAt.isValid() && held.request.expiresAt.toMSecsSinceEpoch() < m_clock.nowMs();
}

QCoro::Task<QList<WitnessRequest>> WitnessVoteService::pendingRequests() const
{
    QList<WitnessRequest> pending;
    for (const MutableRequest& held : m_requests) {
        // This tests whether a vote exists, not its value, so a vote of false also takes the
        // request off the list.
        if (!held.confirmed && !expired(held))
            pending.append(held.request);
    }
    co_return pending;
}

void WitnessVoteService::answer(const QString& id, bool confirmed)
{
    auto held = std::find_if(m_requests.begin(), m_requests.end(),
                             [&id](const MutableRequest& r) { return r.request.id == id; });
    if (held == m_requests.end())
        throw WitnessAnswerError(WitnessAnswerError::Reason::unknownRequest, id);
    // Checked before expiry, so a request that was answered and has since run out is reported as
    // already answered. A refusal throws before anything is changed or signalled.
    if (held->confirmed)
        throw WitnessAnswerError(WitnessAnswerError::Reason::alreadyAnswered, id);
    if (expired(*held))
        throw WitnessAnswerError(WitnessAnswerError::Reason::expired, id);
    held->confirmed = confirmed;
    held->answeredAt = m_clock.now();
    // Emitted once the vote is stored, so a watcher that asks again at once no longer finds the
    // request.
    Q_EMIT changed();
}

PendingWitnessRequests::PendingWitnessRequests(WitnessVoteService& service, QObject* parent)
    : LiveQuery(parent)
{
    // The service is held by reference and must outlive this query; LifecycleScope destroys the
    // query first.
    follow([&service] { return service.pendingRequests(); }, nullptr, OnFailure::KeepFollowing);
    connect(&service, &WitnessVoteService::changed, this, &PendingWitnessRequests::requery);
}

int PendingWitnessRequests::count() const
{
    // The inner value is read only in the Data state.
    return value().status() == AsyncValue<QList<WitnessRequest>>::Status::Data ? int(value().value().size()) : 0;
}

} // namespace tav
