#pragma once

#include "features/notifications/data/notifications_controller.h"
#include "navigation/page_scopes.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>

namespace tav {

class Clock;
class ClockTimer;

// What a row shows for a notification's kind: its outlined icon and the keys
// of its title and body.
struct NotificationLook {
    const char* icon;
    const char* titleKey;
    const char* bodyKey;
};
NotificationLook notificationLook(LiveNotificationKind kind);
// The key of a category's label.
const char* notificationCategoryKey(LiveNotificationCategory category);
// What follows the body, after a blank: the service's "msg" of a rejected
// professional verification when it is a non-empty text; "" otherwise.
QString notificationDetail(const LiveNotification& notification);

// A relative time as a row shows it: the key of its text, and the number
// before it (none for "just now"). Whole minutes between the two times,
// truncated: under one (the future included) "just now"; under 60 minutes;
// else whole hours, or whole days from 24 hours on.
struct RelativeAgo {
    std::optional<std::int64_t> count;
    const char* key;
    bool operator==(const RelativeAgo& other) const;
};
RelativeAgo relativeAgo(std::int64_t nowMs, std::int64_t timeMs);

// The hub's four filters, in chip order.
enum class NotificationsFilter { all, unread, important, archived };
// Whether the filter keeps the notification: every one not archived, the
// unread ones not archived, the important ones not archived, the archived ones.
bool notificationKept(NotificationsFilter filter, const LiveNotification& notification);

// The rows of the hub: the feed's items a filter keeps, in feed order. A new
// list changes the rows that differ and nothing else (rows are inserted,
// removed, moved and replaced, never reset), so an event redraws one row.
class NotificationRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        IconRole = Qt::UserRole + 1,
        TitleKeyRole,
        BodyKeyRole,
        DetailRole,
        CategoryKeyRole,
        AgoCountRole,
        AgoKeyRole,
        UnreadRole,
        ImportantRole,
    };

    explicit NotificationRows(QObject* parent = nullptr);
    // The clock the relative times are taken on; none: they read "just now".
    void setClock(Clock* clock) { m_clock = clock; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setItems(const QList<NotificationItem>& items);
    const QList<NotificationItem>& items() const { return m_items; }
    // The relative times are read again (the hub does so every minute).
    void refreshTimes();

Q_SIGNALS:
    void countChanged();

private:
    Clock* m_clock = nullptr;
    QList<NotificationItem> m_items;
};

// The notification hub's model: the feed's state as the page shows it, the
// selected filter (the page's own, never stored), its rows and the marks.
class NotificationsHub : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    // "loading", "signIn" (locked, the list failed, or its answer did not
    // decode) or "hub".
    Q_PROPERTY(QString body READ body NOTIFY changed)
    // 0 all, 1 unread, 2 important, 3 archived.
    Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(bool canMarkAll READ canMarkAll NOTIFY changed)
    Q_PROPERTY(tav::NotificationRows* rows READ rows CONSTANT)
public:
    explicit NotificationsHub(QObject* parent = nullptr);
    ~NotificationsHub() override;

    // Follows the feed; a hub made by QML does this itself once its scopes are set.
    void attach(NotificationsController& feed, Clock& clock);

    QString body() const;
    int filter() const { return int(m_filter); }
    void setFilter(int filter);
    bool canMarkAll() const;
    NotificationRows* rows() { return m_rows; }

    // Marks the row's notification read when it is unread; a read row does nothing.
    Q_INVOKABLE void markRead(int row);
    Q_INVOKABLE void markAllRead();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void filterChanged();

private:
    void refresh();

    PageScopes* m_scopes = nullptr;
    QPointer<NotificationsController> m_feed;
    NotificationsFilter m_filter = NotificationsFilter::all;
    NotificationRows* m_rows = nullptr;
    std::shared_ptr<ClockTimer> m_minutes;
};

} // namespace tav
