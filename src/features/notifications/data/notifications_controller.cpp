/*
 * Keeps one notification feed in step with the vault session. rebuild starts a new generation and
 * drops the old stream; load then fetches the list, publishes it and starts listen, which passes
 * stream events to applyEvent. Because the session can change while a coroutine is suspended,
 * load, listen and markAllRead recheck the guard and the generation before going on. Every new
 * state goes through setValue, which stores it before it signals.
 */
#include "features/notifications/data/notifications_controller.h"

#include "core/clock.h"
#include "core/tav_exception.h"
#include "features/notifications/data/notifications_transport.h"
#include "session/vault_session.h"

#include <algorithm>

namespace tav {

namespace {

// Descending ids: the position of the first item whose id is not above `id`.
qsizetype lowerBoundDescending(const QList<NotificationItem>& items, std::int64_t id)
{
    // The list must already be in descending order. With ids 9, 7, 4, looking for 7 gives position
    // 1, 5 gives 2, and 2 gives 3, the end.
    const auto it = std::lower_bound(items.cbegin(), items.cend(), id,
                                     [](const NotificationItem& item, std::int64_t value) { return item->id > value; });
    return it - items.cbegin();
}

} // namespace

int NotificationsState::unreadCount() const
{
    return int(std::count_if(items.cbegin(), items.cend(),
                             [](const NotificationItem& item) { return !item->readAtMs && !item->archived; }));
}

NotificationsController::NotificationsController(VaultSessionController& session, TransportGetter transport, Clock& clock,
                                                 QObject* parent)
    : QObject(parent), m_session(session), m_transport(std::move(transport)), m_clock(clock)
{
    connect(&session, &VaultSessionController::changed, this, &NotificationsController::rebuild);
    // The first value is set, and changed() emitted, before a caller can connect, so a new user of
    // the controller has to read value() once itself.
    rebuild();
}

NotificationsController::~NotificationsController()
{
    // The stream's pending read ends with nothing, and finds no feed.
    ++m_generation;
    // The increment must come first: QPointer guards are cleared only later, in QObject's
    // destructor, so until then the generation alone stops a read that this reset resumes.
    m_subscription.reset();
}

int NotificationsController::unreadCount() const { return m_value.hasValue() ? m_value.value().unreadCount() : 0; }

void NotificationsController::rebuild()
{
    const unsigned generation = ++m_generation;
    m_subscription.reset();
    // The next list arrives in the service's order, so the binary search may not be used until its
    // first event has sorted it.
    m_sorted = false;
    const VaultSessionUnlocked* unlocked = m_session.unlocked();
    if (!unlocked) {
        setValue(AsyncValue<NotificationsState>::data(NotificationsState::unavailableState()));
        return;
    }
    setValue(m_value.hasValue() ? m_value.reloading() : AsyncValue<NotificationsState>::loading());
    // The returned task is dropped and nobody awaits it, so load reports a failed list through the
    // feed's value instead of throwing.
    load(unlocked->userId, generation);
}

QCoro::Task<void> NotificationsController::load(QString userId, unsigned generation)
{
    QPointer<NotificationsController> guard(this);
    // The coroutine holds its own reference, so the transport stays alive while the list request
    // is pending.
    const std::shared_ptr<NotificationsTransport> transport = m_transport();
    QList<LiveNotification> listed;
    std::optional<AsyncValue<NotificationsState>> failed;
    try {
        listed = co_await transport->list(userId);
    } catch (const TavException&) {
        failed = AsyncValue<NotificationsState>::data(NotificationsState::unavailableState());
    } catch (const std::exception& e) {
        // An answer of the wrong shape: the error, keeping the previous state.
        if (guard)
            failed = guard->m_value.failed(exceptionText(e));
    }
    // Checked before any member is touched: if the list was asked for in generation 3 and the
    // session has since moved to 4, the answer or failure is discarded.
    if (!guard || guard->m_generation != generation)
        co_return;
    if (failed) {
        setValue(std::move(*failed));
        co_return;
    }
    // In this one turn: the stream is made (it sends its request once read),
    // and the listed items are in place before it is read.
    m_subscription = transport->stream(userId);
    QList<NotificationItem> items;
    items.reserve(listed.size());
    // Display order is the reverse of the service's: ids listed as 3, 5, 9 are shown as 9, 5, 3.
    for (auto it = listed.crbegin(); it != listed.crend(); ++it)
        items.append(std::make_shared<const LiveNotification>(*it));
    setValue(AsyncValue<NotificationsState>::data(NotificationsState{false, std::move(items)}));
    listen(guard, m_subscription.get(), generation);
}

// Static, so that the controller is reached only through the guard, which may have become null
// whenever a read returns.
QCoro::Task<void> NotificationsController::listen(QPointer<NotificationsController> guard, NotificationStream* stream,
                                                  unsigned generation)
{
    while (true) {
        std::optional<NotificationEvent> event;
        try {
            event = co_await stream->next();
        } catch (const std::exception&) {
            co_return; // the stream's failure ends it; the feed keeps its items
        }
        // A dropped stream answers nothing and is gone: touch it no more.
        if (!guard || guard->m_generation != generation || !event)
            co_return;
        if (auto* notification = std::get_if<LiveNotification>(&*event))
            guard->applyEvent(std::move(*notification));
        // A notification that did not decode is skipped.
    }
}

void NotificationsController::applyEvent(LiveNotification notification)
{
    if (!m_value.hasValue() || m_value.value().unavailable)
        return;
    QList<NotificationItem> items = m_value.value().items;
    auto item = std::make_shared<const LiveNotification>(std::move(notification));
    // The first event of a build sorts everything. With ids 4, 9, 7 and an event for 7, the old 7
    // is removed, the new one prepended, and the sort gives 9, 7, 4.
    if (!m_sorted) {
        items.removeIf([id = item->id](const NotificationItem& old) { return old->id == id; });
        items.prepend(std::move(item));
        std::stable_sort(items.begin(), items.end(),
                         [](const NotificationItem& a, const NotificationItem& b) { return a->id > b->id; });
        m_sorted = true;
    } else {
        const qsizetype at = lowerBoundDescending(items, item->id);
        // An id already listed is replaced in place; a new one goes in at its position, so 8 lands
        // between 9 and 7. The size test comes first because an id below all others yields the end
        // position.
        if (at < items.size() && items.at(at)->id == item->id)
            items[at] = std::move(item);
        else
            items.insert(at, std::move(item));
    }
    publishItems(std::move(items));
}

QCoro::Task<void> NotificationsController::markRead(std::int64_t id) { co_await setRead(id); }

QCoro::Task<void> NotificationsController::setRead(std::int64_t id)
{
    if (!m_value.hasValue() || m_value.value().unavailable)
        co_return;
    const VaultSessionUnlocked* unlocked = m_session.unlocked();
    if (!unlocked)
        co_return;
    // Copied, because publishItems emits signals and the request suspends, and the session may
    // change during either.
    const QString userId = unlocked->userId;
    const std::int64_t now = m_clock.nowMs();
    QList<NotificationItem> items = m_value.value().items;
    for (NotificationItem& item : items) {
        if (item->id != id)
            continue;
        // Items are shared with earlier states and are const, so the mark goes on a copy that
        // replaces the pointer in this list only.
        auto read = std::make_shared<LiveNotification>(*item);
        read->readAtMs = now;
        item = std::move(read);
    }
    // Published before the request, so the mark shows at once. An id that matches no item changes
    // nothing here, yet its request is still sent.
    publishItems(std::move(items));
    const std::shared_ptr<NotificationsTransport> transport = m_transport();
    try {
        co_await transport->update(userId, id, true);
    } catch (const TavException&) {
        // Refused or not sent: the local mark stays, and nothing is said.
    }
    // The state is not touched after the request.
}

QCoro::Task<void> NotificationsController::markAllRead()
{
    if (!m_value.hasValue())
        co_return;
    // Collected up front, because each setRead replaces the list being walked. Notifications that
    // arrive during the loop are not included.
    QList<std::int64_t> ids;
    for (const NotificationItem& item : m_value.value().items)
        if (!item->readAtMs)
            ids.append(item->id);
    QPointer<NotificationsController> guard(this);
    const unsigned generation = m_generation;
    for (const std::int64_t id : ids) {
        if (!guard || guard->m_generation != generation)
            co_return;
        co_await setRead(id);
    }
}

void NotificationsController::publishItems(QList<NotificationItem> items)
{
    // Callers must have checked hasValue(), since the new state is built from the current one.
    setValue(AsyncValue<NotificationsState>::data(m_value.value().copyWithItems(std::move(items))));
}

void NotificationsController::setValue(AsyncValue<NotificationsState> value)
{
    m_value = std::move(value);
    Q_EMIT changed();
    // Counted after changed() has run, so a slot that sets a further value is taken into account.
    // m_lastCount is updated before the signal, so a nested call compares with the new count and
    // does not announce it twice.
    const int count = unreadCount();
    if (count != m_lastCount) {
        m_lastCount = count;
        Q_EMIT unreadCountChanged();
    }
}

} // namespace tav
