#pragma once

#include "core/async_value.h"
#include "features/notifications/data/live_notification.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

namespace tav {

class Clock;
class NotificationStream;
class NotificationsTransport;
class VaultSessionController;

// One notification of the feed. Items are shared between the states that
// hold them, so a new state copies pointers, not notifications.
using NotificationItem = std::shared_ptr<const LiveNotification>;

// The feed's value: the owner's notifications in display order, or the
// unavailable state (no unlocked session, or the first list failed), which
// holds none.
struct NotificationsState {
    bool unavailable = false;
    QList<NotificationItem> items;

    static NotificationsState unavailableState() { return {true, {}}; }
    NotificationsState copyWithItems(QList<NotificationItem> newItems) const { return {unavailable, std::move(newItems)}; }
    // Items without a read mark that are not archived.
    int unreadCount() const;
};

// The signed-in owner's notifications, kept in memory. Every change of the
// vault session builds the feed again: the previous stream is dropped, the
// list is asked for and a stream opened, in one turn of the event loop once
// the list has come, so no event of the new stream can come before the
// listed items. Each build has its generation: what an earlier build started
// (its stream's events, a read mark's request still on its way) changes
// nothing after it.
//
// The value is loading (keeping the previous state, if any) while a build
// runs; the unavailable state without a session or when the list failed
// with a TavException (no token, a status, the network, JSON that does not
// parse); an error (keeping the previous state) when the list answer did not
// decode (NotificationDecodeError).
class NotificationsController : public QObject {
    Q_OBJECT
public:
    using TransportGetter = std::function<std::shared_ptr<NotificationsTransport>()>;

    // Builds at once and follows the session from then on. The transport is
    // asked for only when a build has a session to list for.
    NotificationsController(VaultSessionController& session, TransportGetter transport, Clock& clock,
                            QObject* parent = nullptr);
    ~NotificationsController() override;

    const AsyncValue<NotificationsState>& value() const { return m_value; }
    // unreadCount of the current or previous state; 0 when there is none.
    int unreadCount() const;
    // Increases with every build.
    unsigned generation() const { return m_generation; }

    // Marks one notification read here at the clock's time, then on the
    // service. A refusal of the service (a TavException) is dropped and the
    // mark kept; a NotificationDecodeError or any other failure reaches the
    // caller. Nothing is done without a state, in the unavailable state, or
    // without an unlocked session.
    QCoro::Task<void> markRead(std::int64_t id);
    // Marks every item without a read mark (archived ones too), in order,
    // each request after the previous one answered. Stops at a failure that
    // reaches the caller, and once the feed has been built again.
    QCoro::Task<void> markAllRead();

    // Builds the feed again, as a change of the session does.
    void rebuild();

Q_SIGNALS:
    // The value changed (a build, an event or a read mark).
    void changed();
    // unreadCount() changed.
    void unreadCountChanged();

private:
    QCoro::Task<void> load(QString userId, unsigned generation);
    static QCoro::Task<void> listen(QPointer<NotificationsController> guard, NotificationStream* stream,
                                    unsigned generation);
    QCoro::Task<void> setRead(std::int64_t id);
    void applyEvent(LiveNotification notification);
    void setValue(AsyncValue<NotificationsState> value);
    void publishItems(QList<NotificationItem> items);

    VaultSessionController& m_session;
    TransportGetter m_transport;
    Clock& m_clock;
    AsyncValue<NotificationsState> m_value = AsyncValue<NotificationsState>::loading();
    std::unique_ptr<NotificationStream> m_subscription;
    unsigned m_generation = 0;
    // Whether the items are in descending id order (after the build's first
    // event), so that later events are placed by a binary search.
    bool m_sorted = false;
    int m_lastCount = 0;
};

} // namespace tav
