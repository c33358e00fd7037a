#pragma once

#include "core/async_value.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace tav {

class ScopeRegistry;

// A reported passing that waits for this person's vote as a witness.
struct WitnessRequest {
    QString id;
    QString ownerId;
    QString reportedAt;

    bool operator==(const WitnessRequest&) const = default;
};

// The witness-vote service of this run: it starts with no pending request and
// keeps nothing across runs. Requests come in through add().
class WitnessVoteService : public QObject {
    Q_OBJECT
public:
    explicit WitnessVoteService(QObject* parent = nullptr) : QObject(parent) {}

    void add(WitnessRequest request);
    // The pending requests, oldest first.
    QCoro::Task<QList<WitnessRequest>> pendingRequests() const;

Q_SIGNALS:
    void changed();

private:
    QList<WitnessRequest> m_pending;
};

// The pending requests as a value that arrives later, asked again after every
// change of the service, the last answer kept while asking.
class PendingWitnessRequests : public QObject {
    Q_OBJECT
public:
    explicit PendingWitnessRequests(WitnessVoteService& service, QObject* parent = nullptr);

    const AsyncValue<QList<WitnessRequest>>& value() const { return m_value; }
    // The number of pending requests; loading and failure count as none.
    int count() const;

Q_SIGNALS:
    void changed();

private:
    void reload();
    QCoro::Task<void> load(unsigned generation);

    WitnessVoteService& m_service;
    AsyncValue<QList<WitnessRequest>> m_value = AsyncValue<QList<WitnessRequest>>::loading();
    unsigned m_generation = 0;
};

} // namespace tav
