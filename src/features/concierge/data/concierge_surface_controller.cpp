/*
 * Keeps one sealed document both in memory and in the preference store, and ties a change to the
 * write that saves it. Construction starts open(), which hands the opened text to take(); until
 * that is done, set() refuses changes. A change builds a next state and passes it to set(), whose
 * Outcome carries the number written() waits for. requestWrite() hands out these numbers and
 * starts writeLoop() unless it is already running; m_requested, m_covered and m_roundEnd link the
 * loop to its waiters. Coroutines that touch members after a wait hold a QPointer, since the
 * controller may be gone by then.
 */
#include "features/concierge/data/concierge_surface_controller.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/tav_exception.h"
#include "platform/preference_store.h"
#include "surface/demo_surface_controller.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QPointer>
#include <QtDebug>

namespace tav {

namespace {

const QString area = QStringLiteral("concierge");

} // namespace

QString conciergeApplicationUid(DemoIdSource& ids, const Clock& clock)
{
    // The value is written in base 36, with the digits 0-9 and a-z: a next value of 36 at 1000 ms
    // gives "app_10_1000".
    const std::uint32_t random = ids.next();
    return QStringLiteral("app_") + QString::number(random, 36) + QLatin1Char('_') + QString::number(clock.nowMs());
}

ConciergeSurfaceController::ConciergeSurfaceController(PreferenceStore& store, std::shared_ptr<ValueSealer> sealer,
                                                       Clock& clock, DemoIdSource& ids, QObject* parent)
    : QObject(parent), m_store(store), m_sealer(std::move(sealer)), m_clock(clock), m_ids(ids)
{
    const std::optional<QString> stored = m_store.getString(conciergeSurfaceKey);
    // With nothing stored there is nothing to open, so changes are accepted at once and opened()
    // is not emitted; flush() therefore looks at m_open before it waits for that signal.
    if (!stored || stored->isEmpty()) {
        m_open = true;
        return;
    }
    runInBackground(open(*stored), this, {area, {}});
}

// A promise still held in m_roundEnd is cancelled and finished by its own destructor, which wakes
// its waiters; they then find their QPointer null.
ConciergeSurfaceController::~ConciergeSurfaceController() = default;

// ---- reading

QCoro::Task<void> ConciergeSurfaceController::open(QString stored)
{
    // The controller can be destroyed while the value is being unsealed, so no member may be
    // touched after the co_await until self has been checked.
    QPointer<ConciergeSurfaceController> self(this);
    const SealedValueRead read = co_await openSealedValue(m_sealer, conciergeSurfaceKey, stored);
    if (!self)
        co_return;
    // Runs before opened() is emitted, so that a write requested in here is already under way when
    // a flush() waiting for that signal goes on to look at m_writing.
    take(read, stored);
    m_open = true;
    Q_EMIT opened();
    Q_EMIT changed();
}

// Leaves either the state that was read, or an empty one with m_aside filled for the next write
// round. An unreadable document requests no write here, so the stored value stays untouched until
// the first change.
void ConciergeSurfaceController::take(const SealedValueRead& read, const QString& stored)
{
    if (read.form == SealedValueRead::Form::unreadable) {
        m_aside = Aside{stored, std::nullopt, read.reason};
        m_unreadableReason = read.reason;
        return;
    }
    try {
        m_state = readConciergeDocument(read.text);
    } catch (const ConciergeFormatException& e) {
        m_aside = Aside{stored, read.text, e.message()};
    } catch (const std::exception&) {
        // Whatever else went wrong, its text may quote the document.
        m_aside = Aside{stored, read.text, QStringLiteral("document: cannot be read")};
    }
    if (m_aside) {
        m_unreadableReason = m_aside->reason;
        m_state = {};
        return;
    }
    // An earlier build's document in the clear is stored again, sealed.
    if (read.form == SealedValueRead::Form::clear)
        requestWrite();
}

// ---- changing

ConciergeSurfaceController::Outcome ConciergeSurfaceController::set(ConciergeSurfaceState next)
{
    // A change accepted now would be lost, because take() still has to settle m_state from the
    // stored document.
    if (!m_open) {
        const QString refused = QStringLiteral("the concierge document is still being opened; the change is not made");
        qWarning().noquote() << QStringLiteral("[%1] %2").arg(area, refused);
        Q_EMIT writeFailed(refused);
        return {0, refused};
    }
    m_state = std::move(next);
    // Emitted before the write is requested: listeners see the new state whether or not it can be
    // saved.
    Q_EMIT changed();
    return {requestWrite(), {}};
}

QString ConciergeSurfaceController::uid() { return conciergeApplicationUid(m_ids, m_clock); }

ConciergeSurfaceController::Outcome ConciergeSurfaceController::applyDraft(const ApplicationDraft& draft)
{
    const ConciergeApplication current = m_state.application.value_or(blankConciergeApplication());
    // Starts from defaults rather than from a copy of current, so a field that is not assigned
    // below is reset by each save; a field added to the application needs its line here.
    ConciergeApplication next;
    next.id = current.id.isEmpty() ? uid() : current.id;
    next.status = current.status;
    next.submittedAt = current.submittedAt;
    next.reviewerFeedback = current.reviewerFeedback;
    next.canReapplyAt = current.canReapplyAt;
    // An optional holding 0 counts as given: a draft of 0 replaces a stored 7, while a draft
    // without a number keeps the 7. The form can therefore not clear a number once it is stored.
    next.yearsExperience = draft.yearsExperience ? draft.yearsExperience : current.yearsExperience;
    next.hoursPerWeek = draft.hoursPerWeek ? draft.hoursPerWeek : current.hoursPerWeek;
    next.currentTitle = draft.currentTitle;
    next.currentFirm = draft.currentFirm;
    next.linkedinUrl = draft.linkedinUrl;
    next.whyJoin = draft.whyJoin;
    next.specialties = draft.specialties;
    next.languages = draft.languages;
    next.certifications = draft.certifications;
    next.barAdmissions = draft.barAdmissions;
    next.notarialLicenses = draft.notarialLicenses;
    next.willingToTravel = draft.willingToTravel;
    next.travelRegions = draft.travelRegions;
    next.timezone = draft.timezone;
    next.tiers = draft.tiers;
    next.comfortInPerson = draft.comfortInPerson;
    next.references = draft.references;
    next.agreeBackgroundCheck = draft.agreeBackgroundCheck;
    next.agreeEthics = draft.agreeEthics;
    next.agreeRevenueShare = draft.agreeRevenueShare;
    next.agreeMarketing = draft.agreeMarketing;
    return set(m_state.copyWith(std::nullopt, std::move(next)));
}

// Not a coroutine itself: the draft is applied before this returns, so the reference need not
// outlive the call, and only the Outcome is carried into the wait.
QCoro::Task<void> ConciergeSurfaceController::saveApplicationDraft(const ApplicationDraft& draft)
{
    return written(applyDraft(draft));
}

ConciergeSurfaceController::Outcome ConciergeSurfaceController::applySubmit()
{
    // The default Outcome has write 0 and no refusal, so written() completes without waiting.
    if (!m_state.application)
        return {};
    ConciergeApplication next = *m_state.application;
    next.status = QStringLiteral("submitted");
    next.submittedAt = demoNowIso(m_clock);
    return set(m_state.copyWith(std::nullopt, std::move(next)));
}

QCoro::Task<void> ConciergeSurfaceController::submitApplication() { return written(applySubmit()); }

void ConciergeSurfaceController::approveApplicationDemo() {}

ConciergeSurfaceController::Outcome ConciergeSurfaceController::applyBooking(const ConciergeBooking& booking)
{
    QList<ConciergeBooking> bookings;
    bookings.reserve(m_state.bookings.size() + 1);
    bookings.append(booking);
    bookings.append(m_state.bookings);
    return set(m_state.copyWith(std::move(bookings)));
}

QCoro::Task<void> ConciergeSurfaceController::addBooking(const ConciergeBooking& booking)
{
    return written(applyBooking(booking));
}

// The Outcome is dropped, so a refusal or a failed write shows only through writeFailed(). The
// loop goes on past the first match because addBooking() accepts repeated ids.
void ConciergeSurfaceController::cancelBooking(const QString& id)
{
    QList<ConciergeBooking> bookings = m_state.bookings;
    for (ConciergeBooking& booking : bookings)
        if (booking.id == id)
            booking.status = QStringLiteral("cancelled");
    set(m_state.copyWith(std::move(bookings)));
}

// Turns an Outcome into a task that ends once its write is settled. With write 5 and m_covered 3
// it waits for a round to end; if that round covered only 4 it waits again, and from 5 on it reads
// m_coveredError.
QCoro::Task<void> ConciergeSurfaceController::written(Outcome outcome)
{
    if (!outcome.refused.isEmpty())
        throw PreferenceWriteException(outcome.refused);
    QPointer<ConciergeSurfaceController> self(this);
    while (self && outcome.write && self->m_covered < outcome.write) {
        const QFuture<void> ended = self->nextRoundEnd();
        co_await ended;
    }
    if (outcome.write && !self)
        throw PreferenceWriteException(QStringLiteral("the concierge store is gone"));
    // The round that covered this write, or a later one that wrote the state
    // again, decides.
    if (outcome.write && !self->m_coveredError.isEmpty())
        throw PreferenceWriteException(self->m_coveredError);
}

// ---- writing

quint64 ConciergeSurfaceController::requestWrite()
{
    // Counted before the check, so a running loop finds m_covered below m_requested and does
    // another round. Starting a second loop instead would let writes overlap.
    ++m_requested;
    if (!m_writing)
        runInBackground(writeLoop(), this, {area, [this](const QString& error) {
                                                // Handles an error that leaves the loop outside a
                                                // round's own try. All requests so far are marked
                                                // covered with that error, so their waiters throw
                                                // instead of waiting for a round that will not come,
                                                // and the next request can start a new loop.
                                                m_writing = false;
                                                m_covered = m_requested;
                                                m_coveredError = error;
                                                endRound();
                                            }});
    return m_requested;
}

QCoro::Task<void> ConciergeSurfaceController::writeLoop()
{
    // Each round seals and writes the state as it is when the round starts;
    // changes made meanwhile go in the next round, so the file ends with the
    // last state and rounds never overtake each other.
    QPointer<ConciergeSurfaceController> self(this);
    // Held as locals because the round uses them after a co_await, when this may be gone.
    PreferenceStore& store = m_store;
    const std::shared_ptr<ValueSealer> sealer = m_sealer;
    m_writing = true;
    while (self && self->m_covered < self->m_requested) {
        // Taken together with the document, before anything suspends: if this is 3 and request 4
        // arrives during the sealing, m_covered becomes 3 and the loop goes round again.
        const quint64 covers = self->m_requested;
        const QString document = QString::fromStdString(conciergeDocument(self->m_state));
        // The unreadable value is kept aside before the first write over it.
        const std::optional<Aside> aside = std::exchange(self->m_aside, std::nullopt);
        QString error;
        try {
            QList<std::pair<QString, PreferenceStore::Value>> values;
            if (aside) {
                // Never over an earlier copy, also within one millisecond.
                const QString base =
                    conciergeSurfaceKey + QStringLiteral(".unreadable.") + QString::number(self->m_clock.nowMs());
                QString key = base;
                for (int n = 2; store.contains(key); ++n)
                    key = base + QLatin1Char('-') + QString::number(n);
                QString kept = aside->stored;
                if (aside->plaintext)
                    kept = co_await sealValue(sealer, key, *aside->plaintext);
                values.append({key, kept});
                qWarning().noquote()
                    << QStringLiteral("[%1] unreadable document kept aside as %2: %3").arg(area, key, aside->reason);
            }
            const QString sealed = co_await sealValue(sealer, conciergeSurfaceKey, document);
            values.append({conciergeSurfaceKey, sealed});
            // A failure while sealing the copy or the document skips this call, so the document is
            // not replaced when its copy could not be made.
            co_await store.setValues(std::move(values));
        } catch (const std::exception& e) {
            error = exceptionText(e);
        }
        if (!self)
            co_return;
        if (!error.isEmpty()) {
            qWarning().noquote() << QStringLiteral("[%1] the concierge document was not written: %2").arg(area, error);
            // Kept for the next round, which writes it with the document.
            if (aside && !m_aside)
                m_aside = aside;
            Q_EMIT writeFailed(error);
        }
        // A failed round counts as covered too: it is not repeated by itself, and the next request
        // writes the state again. Both fields are set before endRound() because woken waiters read
        // them.
        m_covered = covers;
        m_coveredError = error;
        endRound();
    }
    // Nothing suspends between the loop's last check and this line, so a request is either seen by
    // that check or finds m_writing false and starts a new loop.
    if (self)
        self->m_writing = false;
}

// Waiters of the same round share one promise, made by the first to ask. It finishes whether the
// round succeeded or failed, so callers check their own condition again after waking.
QFuture<void> ConciergeSurfaceController::nextRoundEnd()
{
    if (!m_roundEnd) {
        m_roundEnd = std::make_unique<QPromise<void>>();
        m_roundEnd->start();
    }
    return m_roundEnd->future();
}

void ConciergeSurfaceController::endRound()
{
    // Taken first: a waiter woken later asks for the next round's end.
    if (const std::unique_ptr<QPromise<void>> ended = std::exchange(m_roundEnd, nullptr))
        ended->finish();
}

// Waits for writes without reporting their outcome: a failed round ends the wait like any other.
QCoro::Task<void> ConciergeSurfaceController::flush()
{
    QPointer<ConciergeSurfaceController> self(this);
    PreferenceStore& store = m_store;
    if (!m_open)
        co_await qCoro(this, &ConciergeSurfaceController::opened);
    // Checked again after each round, so writes requested during the wait are included before the
    // store itself is flushed.
    while (self && self->m_writing) {
        const QFuture<void> ended = self->nextRoundEnd();
        co_await ended;
    }
    if (!self)
        co_return;
    co_await store.flush();
}

} // namespace tav
