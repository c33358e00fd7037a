/*
 * Turns the notification feed into what the hub page shows. Free functions map one notification to
 * an icon, text keys, a relative time and a filter decision, and the row model serves these by
 * role. A change of the feed or of the filter leads to refresh(), which filters the feed's items
 * and hands them to setItems(), where the rows are edited in place. The minute timer bypasses that
 * path and only has the times read again. Until attach() has run there is no feed, and the page
 * stays at "loading".
 */
#include "features/notifications/notifications_hub.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/notifications/notifications_scope.h"

#include <QHash>
#include <QSet>

#include <chrono>

namespace tav {

NotificationLook notificationLook(LiveNotificationKind kind)
{
    // No default label: the unknown kind, and a value outside the enumerators, leave the switch
    // for the neutral look below it.
    switch (kind) {
    case LiveNotificationKind::deathReported: return {"gavel", "notificationsDeathReportedTitle", "notificationsDeathReportedBody"};
    case LiveNotificationKind::deathRejected: return {"gavel", "notificationsDeathRejectedTitle", "notificationsDeathRejectedBody"};
    case LiveNotificationKind::deathApproved: return {"gavel", "notificationsDeathApprovedTitle", "notificationsDeathApprovedBody"};
    case LiveNotificationKind::inheritanceReceived:
        return {"redeem", "notificationsInheritanceReceivedTitle", "notificationsInheritanceReceivedBody"};
    case LiveNotificationKind::lawyerConnectionRequested:
        return {"handshake", "notificationsConnectionRequestedTitle", "notificationsConnectionRequestedBody"};
    case LiveNotificationKind::lawyerConnectionRejected:
        return {"handshake", "notificationsConnectionRejectedTitle", "notificationsConnectionRejectedBody"};
    case LiveNotificationKind::lawyerConnectionAccepted:
        return {"handshake", "notificationsConnectionAcceptedTitle", "notificationsConnectionAcceptedBody"};
    case LiveNotificationKind::lawyerConnectionCanceled:
        return {"handshake", "notificationsConnectionCanceledTitle", "notificationsConnectionCanceledBody"};
    case LiveNotificationKind::lawyerRejected:
        return {"verified", "notificationsVerificationRejectedTitle", "notificationsVerificationRejectedBody"};
    case LiveNotificationKind::lawyerApproved:
        return {"verified", "notificationsVerificationApprovedTitle", "notificationsVerificationApprovedBody"};
    case LiveNotificationKind::lawyerKycFeePaymentFailed:
        return {"credit_card_off", "notificationsPaymentFailedTitle", "notificationsPaymentFailedBody"};
    case LiveNotificationKind::unknown: break;
    }
    return {"notifications_none", "notificationsUnknownTitle", "notificationsUnknownBody"};
}

const char* notificationCategoryKey(LiveNotificationCategory category)
{
    return category == LiveNotificationCategory::account ? "notificationsCategoryAccount" : "notificationsCategorySystem";
}

QString notificationDetail(const LiveNotification& notification)
{
    if (notification.type != LiveNotificationKind::lawyerRejected || !notification.data.is_object())
        return {};
    const auto msg = notification.data.find("msg");
    // The type is checked first because get<std::string>() throws on a JSON value that is not a
    // string.
    if (msg == notification.data.end() || !msg->is_string())
        return {};
    return QString::fromStdString(msg->get<std::string>());
}

bool RelativeAgo::operator==(const RelativeAgo& other) const
{
    // Compares the keys by text, as equal string literals need not share one address.
    return count == other.count && std::string_view(key) == std::string_view(other.key);
}

RelativeAgo relativeAgo(std::int64_t nowMs, std::int64_t timeMs)
{
    // Differences of date-times within the notifications' range fit in 64 bits.
    const std::int64_t minutes = (nowMs - timeMs) / 60'000;
    // The division truncates toward zero, so 59,999 ms gives 0 minutes and a future time gives 0
    // or less; both end here.
    if (minutes < 1)
        return {std::nullopt, "notificationsAgoJustNow"};
    if (minutes < 60)
        return {minutes, "notificationsAgoMinutes"};
    const std::int64_t hours = minutes / 60;
    // For example, 1,439 minutes are 23 hours and stay hours, while 1,500 minutes are 25 hours and
    // read as 1 day.
    if (hours >= 24)
        return {hours / 24, "notificationsAgoDays"};
    return {hours, "notificationsAgoHours"};
}

bool notificationKept(NotificationsFilter filter, const LiveNotification& notification)
{
    switch (filter) {
    case NotificationsFilter::all: return !notification.archived;
    case NotificationsFilter::unread: return !notification.archived && !notification.readAtMs;
    case NotificationsFilter::important: return !notification.archived && notification.important;
    case NotificationsFilter::archived: return notification.archived;
    }
    return false;
}

// ---- NotificationRows

NotificationRows::NotificationRows(QObject* parent) : QAbstractListModel(parent) {}

QVariant NotificationRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const LiveNotification& item = *m_items.at(index.row());
    switch (role) {
    case IconRole: return QString::fromLatin1(notificationLook(item.type).icon);
    case TitleKeyRole: return QString::fromLatin1(notificationLook(item.type).titleKey);
    case BodyKeyRole: return QString::fromLatin1(notificationLook(item.type).bodyKey);
    case DetailRole: return notificationDetail(item);
    case CategoryKeyRole: return QString::fromLatin1(notificationCategoryKey(item.category));
    case AgoCountRole:
    case AgoKeyRole: {
        // Without a clock the item's own time stands in for now, which makes the difference zero.
        const RelativeAgo ago = relativeAgo(m_clock ? m_clock->nowMs() : item.timeMs, item.timeMs);
        if (role == AgoKeyRole)
            return QString::fromLatin1(ago.key);
        return ago.count ? QString::number(*ago.count) : QString();
    }
    case UnreadRole: return !item.readAtMs;
    case ImportantRole: return item.important;
    default: return {};
    }
}

QHash<int, QByteArray> NotificationRows::roleNames() const
{
    return {{IconRole, "kindIcon"},
            {TitleKeyRole, "titleKey"},
            {BodyKeyRole, "bodyKey"},
            {DetailRole, "detail"},
            {CategoryKeyRole, "categoryKey"},
            {AgoCountRole, "agoCount"},
            {AgoKeyRole, "agoKey"},
            {UnreadRole, "unread"},
            {ImportantRole, "important"}};
}

// Works in passes: drop the rows no longer wanted, then walk the new list so that the rows before
// `at` match it, then cut any rest. With rows 1, 2, 3 and a new list 4, 3, 1: row 2 is removed, 4
// is inserted at 0, 3 moves from 2 to 1, and 1 is already in place. Each edit sits between its
// begin and end call, which views need to stay in step. Ids must be unique in the new list.
void NotificationRows::setItems(const QList<NotificationItem>& items)
{
    const int before = int(m_items.size());
    QSet<std::int64_t> wanted;
    wanted.reserve(items.size());
    for (const NotificationItem& item : items)
        wanted.insert(item->id);
    // Rows whose notification is gone go first, from the end so the indexes hold.
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        if (wanted.contains(m_items.at(i)->id))
            continue;
        // Neighbouring unwanted rows leave in one removal. With rows 2 to 4 unwanted, first
        // becomes 2, and the loop goes on at row 1.
        qsizetype first = i;
        while (first > 0 && !wanted.contains(m_items.at(first - 1)->id))
            --first;
        beginRemoveRows({}, int(first), int(i));
        m_items.remove(first, i - first + 1);
        endRemoveRows();
        i = first;
    }
    QSet<std::int64_t> present; // the ids of the rows, all of them wanted now
    present.reserve(m_items.size());
    for (const NotificationItem& item : std::as_const(m_items))
        present.insert(item->id);
    for (qsizetype at = 0; at < items.size(); ++at) {
        const NotificationItem& item = items.at(at);
        if (!present.contains(item->id)) {
            beginInsertRows({}, int(at), int(at));
            m_items.insert(at, item);
            endInsertRows();
            present.insert(item->id);
            continue;
        }
        // The rows before `at` are those of the new list already, so this
        // one stands at `at` or after it.
        qsizetype from = at;
        // Ends because the id is in `present` and its row has not been passed yet.
        while (m_items.at(from)->id != item->id)
            ++from;
        if (from != at) {
            // The row moves only upwards (from > at), so the destination is plainly `at`, without
            // the extra one Qt expects for a move downwards.
            beginMoveRows({}, int(from), int(from), {}, int(at));
            m_items.move(from, at);
            endMoveRows();
        }
        // Same id but a different item: the row is replaced where it stands. No roles are named in
        // the signal, so views read them all again.
        if (m_items.at(at) != item) {
            m_items[at] = item;
            Q_EMIT dataChanged(index(int(at)), index(int(at)));
        }
    }
    // Each row left has a wanted id, so a surplus here can only come from ids repeated among the
    // old rows.
    if (m_items.size() > items.size()) {
        beginRemoveRows({}, int(items.size()), int(m_items.size() - 1));
        m_items.resize(items.size());
        endRemoveRows();
    }
    // Compared once at the end, so removing one row and inserting another does not announce a
    // count change.
    if (int(m_items.size()) != before)
        Q_EMIT countChanged();
}

void NotificationRows::refreshTimes()
{
    // An empty model has no first or last index to name. Naming the two time roles spares views
    // from reading the others again.
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size() - 1)), {AgoCountRole, AgoKeyRole});
}

// ---- NotificationsHub

NotificationsHub::NotificationsHub(QObject* parent) : QObject(parent), m_rows(new NotificationRows(this)) {}

NotificationsHub::~NotificationsHub()
{
    if (m_minutes)
        m_minutes->cancel();
}

void NotificationsHub::componentComplete()
{
    // QML calls this after the initial properties are set, so m_scopes can be read. With no
    // registry the hub stays unattached.
    if (ScopeRegistry* registry = registryOf(m_scopes, "notifications hub"))
        attach(registry->get<NotificationsScope>().feed(), registry->get<Clock>());
}

void NotificationsHub::attach(NotificationsController& feed, Clock& clock)
{
    // Attaching again first cuts the old feed and, below, the old timer, so a single feed and a
    // single timer drive the rows.
    if (m_feed)
        disconnect(m_feed, nullptr, this, nullptr);
    m_feed = &feed;
    m_rows->setClock(&clock);
    if (m_minutes)
        m_minutes->cancel();
    // The callback holds a guarded pointer to the rows, so a tick after their destruction does
    // nothing.
    m_minutes = clock.startPeriodic(std::chrono::minutes(1), [rows = QPointer<NotificationRows>(m_rows)] {
        if (rows)
            rows->refreshTimes();
    }, this);
    connect(&feed, &NotificationsController::changed, this, &NotificationsHub::refresh);
    // The feed may already hold a state, and its signal tells only of later changes.
    refresh();
}

QString NotificationsHub::body() const
{
    if (!m_feed)
        return QStringLiteral("loading");
    const AsyncValue<NotificationsState>& value = m_feed->value();
    if (value.isLoading())
        return QStringLiteral("loading");
    // The order matters: the value is read only once hasValue() has held.
    if (value.hasError() || !value.hasValue() || value.value().unavailable)
        return QStringLiteral("signIn");
    return QStringLiteral("hub");
}

void NotificationsHub::setFilter(int filter)
{
    // Choosing the current filter again emits nothing. The upper bound relies on `archived` being
    // the last enumerator.
    if (filter < 0 || filter > int(NotificationsFilter::archived) || filter == int(m_filter))
        return;
    m_filter = NotificationsFilter(filter);
    Q_EMIT filterChanged();
    refresh();
}

// Goes by the whole feed's unread count, not by the rows the filter shows.
bool NotificationsHub::canMarkAll() const { return m_feed && body() == u"hub" && m_feed->unreadCount() > 0; }

void NotificationsHub::markRead(int row)
{
    if (!m_feed || row < 0 || row >= m_rows->items().size())
        return;
    const NotificationItem item = m_rows->items().at(row);
    if (item->readAtMs)
        return;
    // The row is not touched here; it changes when the feed emits changed() and refresh() runs.
    runInBackground(m_feed->markRead(item->id), this, {QStringLiteral("notifications"), {}});
}

void NotificationsHub::markAllRead()
{
    if (m_feed)
        runInBackground(m_feed->markAllRead(), this, {QStringLiteral("notifications"), {}});
}

void NotificationsHub::refresh()
{
    // Stays empty unless the body is "hub", so signing out or a failed list clears the rows.
    QList<NotificationItem> kept;
    if (m_feed && body() == u"hub") {
        for (const NotificationItem& item : m_feed->value().value().items)
            if (notificationKept(m_filter, *item))
                kept.append(item);
    }
    m_rows->setItems(kept);
    // Emitted even when no row differs, because body and canMarkAll may have changed; the rows are
    // already up to date by then.
    Q_EMIT changed();
}

} // namespace tav
