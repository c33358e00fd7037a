#pragma once

#include "core/live_query.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tav {

class Clock;

// A reported passing that waits for this person's vote as a witness.
struct WitnessRequest {
    QString id;
    QString ownerId;
    // When the passing was reported.
    QString reportedAt;
    QString reporterName;
    // The reporter's relationship to the owner, as they typed it.
    QString reporterRelationship;
    // After this the request can no longer be answered; none means never.
    QDateTime expiresAt;

    bool operator==(const WitnessRequest&) const = default;
};

// Why an answer was refused.
class WitnessAnswerError : public std::runtime_error {
public:
    enum class Reason { unknownRequest, alreadyAnswered, expired };
    WitnessAnswerError(Reason reason, const QString& id);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// The witness-vote service of this run: it starts with no request and keeps
// nothing across runs. Nothing in the application makes a request; they come
// in through add().
class WitnessVoteService : public QObject {
    Q_OBJECT
public:
    explicit WitnessVoteService(Clock& clock, QObject* parent = nullptr);
    ~WitnessVoteService() override;

    void add(WitnessRequest request);
    // The requests neither answered nor expired by the clock, oldest first.
    QCoro::Task<QList<WitnessRequest>> pendingRequests() const;
    // Records this person's vote on a pending request, once. Throws
    // WitnessAnswerError for an unknown id, a request already answered or one
    // whose expiry has passed.
    void answer(const QString& id, bool confirmed);

Q_SIGNALS:
    // The pending requests changed: one was added, answered or expired.
    void changed();

private:
    struct MutableRequest {
        WitnessRequest request;
        std::optional<bool> confirmed;
        QDateTime answeredAt;
    };
    bool expired(const MutableRequest& held) const;

    Clock& m_clock;
    QList<MutableRequest> m_requests;
};

// The pending requests as a value that arrives later, asked again after every
// change of the service.
class PendingWitnessRequests : public LiveQuery<QList<WitnessRequest>> {
public:
    explicit PendingWitnessRequests(WitnessVoteService& service, QObject* parent = nullptr);

    // The number of pending requests; loading and failure count as none.
    int count() const;
};

} // namespace tav
