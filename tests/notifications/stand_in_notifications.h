#pragma once

#include "core/live_query.h"
#include "features/notifications/data/notifications_transport.h"

#include <QCoroSignal>
#include <QStringList>

#include <memory>
#include <optional>

namespace tav::test {

// The events of one stand-in stream, pushed by the test.
struct StandInChannel {
    QList<NotificationEvent> queue;
    bool open = true;
    // Wakes a waiting read once: a signal's awaiter is resumed later, on the
    // event loop, and must not be told twice.
    ChangeStream pushed;
    bool waiting = false;

    void wake()
    {
        if (!waiting)
            return;
        waiting = false;
        pushed.send();
    }
    void push(NotificationEvent event)
    {
        queue.append(std::move(event));
        wake();
    }
};

// The notification service as a test scripts it: list answers (or fails),
// update answers at once, fails, or waits to be released, and each stream
// is a channel the test pushes events into. Every request is logged as
// "list <user>", "update <user> <id>" or "stream <user>" when it is sent (a
// stream's when first read).
class StandInNotificationsTransport : public NotificationsTransport {
public:
    // The list's answer; with listFailure set it throws that instead.
    QList<LiveNotification> listed;
    std::function<void()> listFailure;
    // While set, list answers only once the gate ends.
    ChangeStream* listGate = nullptr;
    // Update throws this, when set.
    std::function<void()> updateFailure;
    // While true, each update waits for releaseUpdate().
    bool holdUpdates = false;

    QStringList requests;
    QList<std::shared_ptr<StandInChannel>> channels;
    QList<std::shared_ptr<ChangeStream>> heldUpdates;

    QCoro::Task<QList<LiveNotification>> list(QString userId, NotificationFilter) override
    {
        requests.append(QStringLiteral("list ") + userId);
        if (listGate && !listGate->isEnded()) {
            ChangeStream* gate = listGate;
            co_await qCoro(gate, &ChangeStream::ended);
        }
        if (listFailure)
            listFailure();
        co_return listed;
    }

    QCoro::Task<void> update(QString userId, std::int64_t id, bool read) override
    {
        requests.append(QStringLiteral("update %1 %2%3").arg(userId).arg(id).arg(read ? QString() : QStringLiteral(" unread")));
        if (holdUpdates) {
            auto gate = std::make_shared<ChangeStream>();
            heldUpdates.append(gate);
            co_await qCoro(gate.get(), &ChangeStream::ended);
        }
        if (updateFailure)
            updateFailure();
    }

    // Answers the oldest held update.
    void releaseUpdate()
    {
        if (!heldUpdates.isEmpty())
            heldUpdates.takeFirst()->end();
    }

    std::unique_ptr<NotificationStream> stream(QString userId) override
    {
        auto channel = std::make_shared<StandInChannel>();
        channels.append(channel);
        return std::make_unique<Stream>(this, userId, channel);
    }

    int openStreams() const
    {
        int open = 0;
        for (const auto& channel : channels)
            open += channel->open ? 1 : 0;
        return open;
    }

private:
    class Stream : public NotificationStream {
    public:
        Stream(StandInNotificationsTransport* owner, QString userId, std::shared_ptr<StandInChannel> channel)
            : m_owner(owner), m_userId(std::move(userId)), m_channel(std::move(channel))
        {
        }
        ~Stream() override
        {
            m_channel->open = false;
            m_channel->wake(); // a pending read ends with nothing
        }

        QCoro::Task<std::optional<NotificationEvent>> next() override
        {
            if (!m_sent) {
                m_sent = true;
                m_owner->requests.append(QStringLiteral("stream ") + m_userId);
            }
            const std::shared_ptr<StandInChannel> channel = m_channel; // this may go while waiting
            while (channel->open && channel->queue.isEmpty()) {
                channel->waiting = true;
                co_await qCoro(&channel->pushed, &ChangeStream::event);
            }
            if (!channel->open)
                co_return std::nullopt;
            co_return channel->queue.takeFirst();
        }

    private:
        StandInNotificationsTransport* m_owner;
        QString m_userId;
        std::shared_ptr<StandInChannel> m_channel;
        bool m_sent = false;
    };
};

// A notification with the given id; the flags as named.
inline LiveNotification notification(std::int64_t id, bool read = false, bool archived = false, bool important = false,
                                     LiveNotificationKind type = LiveNotificationKind::deathReported)
{
    LiveNotification n;
    n.id = id;
    n.userId = QStringLiteral("00ff");
    n.type = type;
    n.timeMs = 1'700'000'000'000 - id * 60'000;
    if (read)
        n.readAtMs = 1'700'000'000'000;
    n.archived = archived;
    n.important = important;
    return n;
}

} // namespace tav::test
