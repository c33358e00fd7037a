/*
 * Keeps the directory, connections and reviews in memory and serves them as a professional
 * service. Reads copy what they need at the call and deliver it on a later turn of the event loop.
 * Changes happen at once, within the call: the entry is found and checked, altered, stamped with
 * the clock's time and then announced by a signal. A refused change throws before anything is
 * altered or announced.
 */
#include "features/professional/data/professional_service.h"

#include "core/clock.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>

namespace tav {

namespace {

// Resumes the awaiting coroutine on the next turn of the event loop, with no
// timer: the resumption is a call queued on the application object.
struct NextTurn {
    // Never being ready forces a suspension, so even a value at hand reaches the caller later, not
    // within the call.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        // The queued connection matters: called directly, the lambda would resume the coroutine
        // inside its own suspension. The application object must exist, and its event loop must
        // run for the result to arrive.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

template <typename T>
QCoro::Task<T> deliverLater(T value)
{
    // The value already sits in the coroutine's frame, so changes made to the service during this
    // wait don't show in it.
    co_await NextTurn{};
    co_return value;
}

// The key is a pointer to the member holding the id, which lets one search serve different record
// types. The first match is returned as a copy.
template <typename T, typename Key>
std::optional<T> firstWith(const QList<T>& items, Key key, const QString& id)
{
    for (const T& item : items)
        if (item.*key == id)
            return item;
    return std::nullopt;
}

} // namespace

MockProfessionalService::MockProfessionalService(Clock& clock, QObject* parent)
    : ProfessionalService(parent), m_clock(clock)
{
}

void MockProfessionalService::seed(ProfessionalSeed seed)
{
    // Seeding replaces all the data and emits no signal, so results read earlier aren't refreshed
    // by it.
    m_directory = std::move(seed.directory);
    m_connections = std::move(seed.connections);
    m_reviews = std::move(seed.reviews);
    m_kycStatus = seed.kycStatus;
}

QCoro::Task<FrozenList<Professional>> MockProfessionalService::directory() const
{
    return deliverLater(FrozenList<Professional>(m_directory));
}

QCoro::Task<std::optional<Professional>> MockProfessionalService::professional(QString professionalId) const
{
    // An unknown id is no error here: it delivers an empty optional, whereas the changing calls
    // throw for one.
    return deliverLater(firstWith(m_directory, &Professional::professionalId, professionalId));
}

QCoro::Task<FrozenList<Connection>> MockProfessionalService::connections() const
{
    return deliverLater(FrozenList<Connection>(m_connections));
}

QCoro::Task<KycStatus> MockProfessionalService::kycStatus() const
{
    return deliverLater(m_kycStatus);
}

QCoro::Task<std::optional<DeathReportReview>> MockProfessionalService::review(QString reviewId) const
{
    return deliverLater(firstWith(m_reviews, &DeathReportReview::reviewId, reviewId));
}

QCoro::Task<FrozenList<DeathReportReview>> MockProfessionalService::reviewQueue() const
{
    return deliverLater(FrozenList<DeathReportReview>(m_reviews));
}

void MockProfessionalService::withdrawConnection(const QString& connectionId)
{
    // Iterating by non-const reference detaches the list from lists handed out earlier, so those
    // keep the old status.
    for (Connection& connection : m_connections) {
        if (connection.connectionId != connectionId)
            continue;
        switch (connection.status) {
        case ConnectionStatus::requested:
            connection.status = ConnectionStatus::cancelled;
            break;
        case ConnectionStatus::accepted:
            connection.status = ConnectionStatus::revoked;
            break;
        // Rejected, cancelled and revoked end here, so withdrawing the same connection twice
        // throws the second time and leaves changedAt as it was.
        default:
            throw ProfessionalServiceException(QStringLiteral("connection %1 is %2 and cannot be withdrawn")
                                                   .arg(connectionId, toText(connection.status)));
        }
        connection.changedAt = m_clock.now();
        // The signal comes after status and time are both set, so a slot that reads the
        // connections back sees the finished change.
        Q_EMIT connectionsChanged();
        return;
    }
    throw ProfessionalServiceException(QStringLiteral("no connection %1").arg(connectionId));
}

// Finds a review that can still be decided, for both decisions. The reference leads into
// m_reviews, so writing through it changes the stored review; it must not be kept once the list
// may change.
DeathReportReview& MockProfessionalService::waitingReview(const QString& reviewId)
{
    for (DeathReportReview& review : m_reviews) {
        if (review.reviewId != reviewId)
            continue;
        if (review.status != ReviewStatus::awaitingReview)
            throw ProfessionalServiceException(
                QStringLiteral("review %1 is already decided (%2)").arg(reviewId, toText(review.status)));
        return review;
    }
    throw ProfessionalServiceException(QStringLiteral("no review %1").arg(reviewId));
}

void MockProfessionalService::authorizeReview(const QString& reviewId)
{
    DeathReportReview& review = waitingReview(reviewId);
    // This comes after the lookup, so an unknown or decided review is reported first, whatever the
    // identity check says. Rejecting doesn't ask for it.
    if (m_kycStatus != KycStatus::verified)
        throw ProfessionalServiceException(
            QStringLiteral("approvals need a verified identity; the check is %1").arg(toText(m_kycStatus)));
    review.status = ReviewStatus::approved;
    review.decidedAt = m_clock.now();
    Q_EMIT reviewChanged(reviewId);
}

void MockProfessionalService::rejectReview(const QString& reviewId, const QString& reason)
{
    DeathReportReview& review = waitingReview(reviewId);
    const QString trimmed = reason.trimmed();
    // A reason of blanks only, such as "  ", trims to nothing and is refused while the review is
    // still waiting.
    if (trimmed.isEmpty())
        throw ProfessionalServiceException(QStringLiteral("a rejection needs a reason"));
    review.status = ReviewStatus::rejected;
    review.rejectionReason = trimmed;
    review.decidedAt = m_clock.now();
    Q_EMIT reviewChanged(reviewId);
}

} // namespace tav
