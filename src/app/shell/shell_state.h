#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace tav {

// What the shell shows from other parts of the application. Each part binds
// its own answer when it exists and calls the matching notify...() when its
// answer changes; until then each answers as an empty store would.
struct ShellSources {
    // The first name of the owner's display profile; nothing while it loads,
    // after a failure, or when there is no profile.
    std::function<std::optional<QString>()> profileFirstName;
    // Notifications without a read time that are not archived; 0 while unknown.
    std::function<int()> unreadNotifications;
    // The ids of the owner notifications of the customer-surface store, newest first.
    std::function<QStringList()> ownerNotificationIds;
    // Returns the vault session to the locked state it has at start (not expired).
    std::function<void()> closeSession;
    // QML components laid over every framed page: the help button (given
    // `locale`) and the owner-activity watcher. Empty: nothing is shown.
    QUrl helpButton;
    QUrl activityWatcher;
};

// The answers of a device on which nothing was created yet: no profile, no
// notifications, no owner notifications, no open session to close.
ShellSources emptyStoreShellSources();

// The shell's inputs and its one piece of state, the owner-notification ids
// acknowledged since the application started (never stored).
class ShellState : public QObject {
    Q_OBJECT
public:
    explicit ShellState(ShellSources sources = emptyStoreShellSources(), QObject* parent = nullptr);

    ShellSources& sources() { return m_sources; }
    void setSources(ShellSources sources);

    std::optional<QString> profileFirstName() const;
    int unreadNotifications() const;
    QStringList ownerNotificationIds() const;
    void closeSession();

    const QSet<QString>& acknowledged() const { return m_acknowledged; }
    // Adds ids to the acknowledged set; notifies only when the set grew.
    void acknowledge(const QStringList& ids);

    void notifyProfileChanged() { Q_EMIT profileChanged(); }
    void notifyUnreadChanged() { Q_EMIT unreadChanged(); }
    void notifyOwnerNotificationsChanged() { Q_EMIT ownerNotificationsChanged(); }

Q_SIGNALS:
    void profileChanged();
    void unreadChanged();
    void ownerNotificationsChanged();
    void acknowledgedChanged();
    void overlaysChanged();

private:
    ShellSources m_sources;
    QSet<QString> m_acknowledged;
};

} // namespace tav
