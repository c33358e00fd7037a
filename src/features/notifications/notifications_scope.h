#pragma once

#include <memory>

namespace tav {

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
// factory.
class NotificationsScope {
public:
    explicit NotificationsScope(ScopeRegistry& scope);
    ~NotificationsScope();
    NotificationsScope(const NotificationsScope&) = delete;
    NotificationsScope& operator=(const NotificationsScope&) = delete;

    NotificationsTransport& notificationsTransport() { return *m_transport; }
    // The same transport, for work that may outlive whoever started it.
    std::shared_ptr<NotificationsTransport> sharedNotificationsTransport() const { return m_transport; }

private:
    std::shared_ptr<NotificationsTransport> m_transport;
};

} // namespace tav
