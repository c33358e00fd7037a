#pragma once

#include "core/async_value.h"
#include "core/clock.h"
#include "core/retry_rule.h"
#include "core/tav_exception.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tav {

// A broadcast stream of events without content: every listener gets every
// event sent after it joined; it ends once, and nothing is sent after that.
class ChangeStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void send()
    {
        if (!m_ended)
            Q_EMIT event();
    }
    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        Q_EMIT ended();
    }
    bool isEnded() const { return m_ended; }

Q_SIGNALS:
    void event();
    void ended();

private:
    bool m_ended = false;
};

// The signals of LiveQuery, which as a template cannot declare its own.
class LiveQueryBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    // The value changed.
    void changed();
};

// Keeps the answer of a query current with a change stream: the first query
// runs at once, then exactly one more for each event, in order and strictly
// one at a time (an event that arrives while a query runs is answered after
// it). By default a failed query ends the live query with that failure; one
// that keeps following shows the failure and answers the next event (or
// requery()) with a new query. Following another query and stream starts
// again from loading and forgets the old ones.
//
// With retryFailures(), a failed query is first run again under the retry
// rule (core/retry_rule.h) on the given clock: while a retry waits or runs
// the value is loading, keeping the last answer (retrying() is true), and
// events that arrive while a retry waits are answered by that retry, which
// reads the state after them. A success ends the retries; a failure of the
// last retry is handled as above. follow() and fail() cancel a waiting retry
// and start the count again.
template <typename T>
class LiveQuery : public LiveQueryBase {
public:
    using Query = std::function<QCoro::Task<T>()>;
    enum class OnFailure { End, KeepFollowing };

    using LiveQueryBase::LiveQueryBase;

    void follow(Query query, ChangeStream* changes, OnFailure onFailure = OnFailure::End)
    {
        forget();
        m_onFailure = onFailure;
        m_query = std::move(query);
        m_changes = changes;
        m_pending = 1;
        if (changes && !changes->isEnded())
            connect(changes, &ChangeStream::event, this, [this] { requery(); });
        setValue(AsyncValue<T>::loading());
        run(QPointer<LiveQueryBase>(this), m_generation);
    }

    // Ends the live query with `error` without running a query, as one failing
    // with it would: for a source that is known to fail every query.
    void fail(QString error)
    {
        forget();
        m_ended = true;
        setValue(AsyncValue<T>::error(std::move(error)));
    }
    // Runs a failed query again under the retry rule, its waits on `clock`
    // (which must outlive this object). Set before following.
    void retryFailures(Clock& clock) { m_clock = &clock; }
    // True while a retry after a failed query waits or runs.
    bool retrying() const { return m_retries > 0; }

    // One more query, after the running one, as for an event; nothing once
    // a failure ended the live query (or before the first follow()). While a
    // retry waits, that retry answers it.
    void requery()
    {
        if (m_ended || !m_query || waitingToRetry())
            return;
        ++m_pending;
        if (!m_running)
            run(QPointer<LiveQueryBase>(this), m_generation);
    }

    const AsyncValue<T>& value() const { return m_value; }
    // True once a query failed: no more queries run until the next follow().
    bool ended() const { return m_ended; }

private:
    // Lets go of the query and stream followed so far; a query still running
    // for them finds its generation gone and drops its answer.
    void forget()
    {
        ++m_generation;
        if (m_changes)
            disconnect(m_changes, nullptr, this, nullptr);
        m_query = {};
        m_changes = nullptr;
        m_pending = 0;
        m_running = false;
        m_ended = false;
        if (m_retryTimer)
            m_retryTimer->cancel();
        m_retryTimer.reset();
        m_retries = 0;
    }

    bool waitingToRetry() const { return m_retryTimer && m_retryTimer->isActive(); }

    // After a failed query: starts the wait before the next retry and true,
    // or false when there is no retry rule or the last retry has failed.
    bool scheduleRetry(QPointer<LiveQueryBase> guard, unsigned generation)
    {
        if (!m_clock || m_retries >= RetryRule::maxRetries) {
            m_retries = 0;
            return false;
        }
        ++m_retries;
        m_running = false;
        // The retry reads the state after every event so far.
        m_pending = 0;
        m_retryTimer = m_clock->startSingleShot(
            RetryRule::waitBefore(m_retries),
            [guard, generation] {
                auto* self = static_cast<LiveQuery*>(guard.data());
                if (!self || self->m_generation != generation)
                    return;
                self->m_retryTimer.reset();
                ++self->m_pending;
                run(guard, generation);
            },
            this);
        setValue(m_value.reloading());
        return true;
    }

    void setValue(AsyncValue<T> value)
    {
        m_value = std::move(value);
        Q_EMIT changed();
    }

    static QCoro::Task<void> run(QPointer<LiveQueryBase> guard, unsigned generation)
    {
        auto* self = static_cast<LiveQuery*>(guard.data());
        if (!self || self->m_running)
            co_return;
        self->m_running = true;
        while (true) {
            self = static_cast<LiveQuery*>(guard.data());
            if (!self || self->m_generation != generation)
                co_return;
            if (self->m_pending == 0 || self->m_ended) {
                self->m_running = false;
                co_return;
            }
            --self->m_pending;
            Query query = self->m_query; // the running query keeps what it captured
            std::optional<T> result;
            QString error;
            try {
                result.emplace(co_await query());
            } catch (const std::exception& e) {
                error = exceptionText(e);
            }
            self = static_cast<LiveQuery*>(guard.data());
            if (!self || self->m_generation != generation)
                co_return; // followed something else meanwhile, or gone
            if (!result) {
                if (self->scheduleRetry(guard, generation))
                    co_return;
                if (self->m_onFailure == OnFailure::KeepFollowing) {
                    self->setValue(AsyncValue<T>::error(error));
                    continue;
                }
                self->m_ended = true;
                self->m_running = false;
                self->setValue(AsyncValue<T>::error(error));
                co_return;
            }
            self->m_retries = 0;
            self->setValue(AsyncValue<T>::data(std::move(*result)));
        }
    }

    Query m_query;
    QPointer<ChangeStream> m_changes;
    AsyncValue<T> m_value = AsyncValue<T>::loading();
    OnFailure m_onFailure = OnFailure::End;
    unsigned m_generation = 0;
    int m_pending = 0;
    bool m_running = false;
    bool m_ended = false;
    Clock* m_clock = nullptr;
    std::shared_ptr<ClockTimer> m_retryTimer;
    // Retries made since the last answer or follow(); 0 when not retrying.
    int m_retries = 0;
};

} // namespace tav
