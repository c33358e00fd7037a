#pragma once

#include "features/concierge/data/concierge_records.h"
#include "prefs/sealed_value.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPromise>

#include <memory>
#include <optional>

namespace tav {

class Clock;
class DemoIdSource;
class PreferenceStore;

// Owns the concierge's state for the life of the scope. It reads the stored
// document once when made; every change then replaces the state whole,
// emits changed() and writes the whole document, one write after another in
// the order of the changes, so the file ends with the last state.
//
// The document holds names, motivations, references and bookings, so it is
// stored sealed with the device's key (prefs/sealed_value.h). A sealed
// document opens when the store is made (at once with a sealer that answers at
// once, else a moment later, with changed() once it is open); a change before
// that is refused: it is not made, and says so as a failed write does. A
// document an earlier build stored in the clear is read as it is and stored
// again sealed at once.
//
// A stored document that cannot be read (not JSON, a member of the wrong type,
// a booking without a text id, or a sealed value that does not open here)
// starts the store empty, as the document's reading rules say. So that the
// next change does not lose it without a word, the stored value is kept aside
// before the first write over it, under the key + ".unreadable." + the UTC
// milliseconds ("-2", "-3" for a second copy in one millisecond; an earlier
// copy is never overwritten), in the same write as the document: sealed again
// under its own key when it opened, as it is stored when it did not. One
// diagnostic line names the reason, never the content.
//
// A failed write keeps the state in memory (the next change writes all of it
// again), writes one diagnostic line and emits writeFailed(). The changes that
// callers wait for complete with the outcome of their write: they throw what
// the write threw.
class ConciergeSurfaceController : public QObject {
    Q_OBJECT
public:
    ConciergeSurfaceController(PreferenceStore& store, std::shared_ptr<ValueSealer> sealer, Clock& clock,
                               DemoIdSource& ids, QObject* parent = nullptr);
    ~ConciergeSurfaceController() override;

    const ConciergeSurfaceState& state() const { return m_state; }
    // Whether the stored document has been read (changes are refused before).
    bool isOpen() const { return m_open; }
    // Why the stored document could not be read; empty when it could (or
    // there was none).
    const QString& unreadableReason() const { return m_unreadableReason; }

    // The application's fields the application form edits.
    struct ApplicationDraft {
        bool agreeBackgroundCheck = false;
        bool agreeEthics = false;
        bool agreeMarketing = false;
        bool agreeRevenueShare = false;
        QString barAdmissions;
        QStringList certifications;
        bool comfortInPerson = false;
        QString currentFirm;
        QString currentTitle;
        std::optional<std::int64_t> hoursPerWeek;
        QStringList languages;
        QString linkedinUrl;
        QString notarialLicenses;
        QList<ConciergeReference> references;
        QStringList specialties;
        QStringList tiers;
        QString timezone;
        QStringList travelRegions;
        QString whyJoin;
        bool willingToTravel = false;
        std::optional<std::int64_t> yearsExperience;
    };
    // Saves the form over the stored application (or the blank one): its id,
    // or a new one; its status, submission time, feedback and re-apply date
    // kept; a stored number kept where the draft gives none.
    QCoro::Task<void> saveApplicationDraft(const ApplicationDraft& draft);
    // Marks the stored application "submitted" now (a second time moves the
    // time); without an application nothing happens.
    QCoro::Task<void> submitApplication();
    // Changes nothing and writes nothing: no step of the app approves.
    void approveApplicationDemo();
    // Puts the booking in front of the others; ids are not compared.
    QCoro::Task<void> addBooking(const ConciergeBooking& booking);
    // Marks every booking of the id "cancelled"; written also when none has it.
    void cancelBooking(const QString& id);

    // Completes once the stored document was read and every write started so
    // far has ended (tests and tools).
    QCoro::Task<void> flush();

Q_SIGNALS:
    void changed();
    // A write of the document failed, or a change was refused while the
    // document was being opened.
    void writeFailed(const QString& message);
    void opened();

private:
    // What a change leaves to wait for: a write (its number), nothing, or a
    // refusal.
    struct Outcome {
        quint64 write = 0;
        QString refused;
    };
    struct Aside {
        QString stored;                   // the value as stored
        std::optional<QString> plaintext; // its opened text, sealed again under the copy's key
        QString reason;
    };

    Outcome set(ConciergeSurfaceState next);
    Outcome applyDraft(const ApplicationDraft& draft);
    Outcome applySubmit();
    Outcome applyBooking(const ConciergeBooking& booking);
    QCoro::Task<void> written(Outcome outcome);
    QCoro::Task<void> open(QString stored);
    void take(const SealedValueRead& read, const QString& stored);
    quint64 requestWrite();
    QCoro::Task<void> writeLoop();
    QFuture<void> nextRoundEnd();
    void endRound();
    QString uid();

    PreferenceStore& m_store;
    std::shared_ptr<ValueSealer> m_sealer;
    Clock& m_clock;
    DemoIdSource& m_ids;
    ConciergeSurfaceState m_state;
    bool m_open = false;
    QString m_unreadableReason;
    std::optional<Aside> m_aside;
    // Write rounds: each writes the state as it is when the round starts; a
    // request counts up, a round covers every request made before it started.
    quint64 m_requested = 0;
    quint64 m_covered = 0;
    QString m_coveredError;
    bool m_writing = false;
    // Finished when the round on its way ends; waiters await its future (one
    // wake-up each), never a signal.
    std::unique_ptr<QPromise<void>> m_roundEnd;
};

// "app_" + base 36 of the source's next value + "_" + the clock's milliseconds.
QString conciergeApplicationUid(DemoIdSource& ids, const Clock& clock);

} // namespace tav
