#pragma once

#include <memory>

namespace tav {

class NotificationsController;
class NotificationsTransport;
class ScopeRegistry;

// What tests may give the notifications scope in the registry before it is
// built: another transport than the notification service's. The application
// gives none.
struct NotificationsTransportSeam {
    std::shared_ptr<NotificationsTransport> transport;
};

// The notifications' objects: the notification service's transport, made once
// from the service address, the vault session's token (asked before every
// request, so it outlives sign-ins and sign-outs) and a client of the scope's
// factory; and the feed of the signed-in owner's notifications with its
// unread count. The transport is made when first used (the feed of a locked
// vault sends nothing), and the feed when first read (usually by the shell's
// badge); both live as long as the scope.
class NotificationsScope {
public:
    explicit NotificationsScope(ScopeRegistry& scope);
    ~NotificationsScope();
    NotificationsScope(const NotificationsScope&) = delete;
    NotificationsScope& operator=(const NotificationsScope&) = delete;

    NotificationsTransport& notificationsTransport() { return *sharedNotificationsTransport(); }
    // The same transport, for work that may outlive whoever started it.
    std::shared_ptr<NotificationsTransport> sharedNotificationsTransport();

    // The feed, built and following the session from its first read.
    NotificationsController& feed();
    // The feed's unread count (0 before its first build completes).
    int unreadCount() { return feedUnreadCount(feed()); }

private:
    static int feedUnreadCount(const NotificationsController& feed);

    ScopeRegistry& m_scope;
    std::shared_ptr<NotificationsTransport> m_transport;
    std::unique_ptr<NotificationsController> m_feed;
};

} // namespace tav
