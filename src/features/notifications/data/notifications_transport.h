#pragma once

#include "core/tav_exception.h"
#include "features/notifications/data/live_notification.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

namespace tav {

// A failed answer of the notification service: "<operation> failed: HTTP
// <status>", or a stream cut off ("stream aborted: …").
using NotificationsTransportException = NamedException<"NotificationsTransportException">;

// No session token (the vault is locked or its session expired); nothing was sent.
class NotificationsAuthRequiredException : public TavException {
public:
    NotificationsAuthRequiredException()
        : TavException(QStringLiteral("NotificationsAuthRequiredException"), QStringLiteral("no session JWT (locked)"))
    {
    }
};

// One event of a notification stream: a notification, or the error of one
// that did not decode, after which the stream goes on.
using NotificationEvent = std::variant<LiveNotification, NotificationDecodeError>;

// A notification stream, opened by its first next(). Dropping it closes the
// response at once.
class NotificationStream {
public:
    virtual ~NotificationStream() = default;
    // The next event, once the service has sent it; nothing when the stream
    // has ended. A failure (TavException, or NotificationDecodeError for an
    // event that is JSON but no object) is thrown once and ends the stream.
    // One call at a time.
    virtual QCoro::Task<std::optional<NotificationEvent>> next() = 0;
};

// The client of the notification service. list and update throw
// NotificationsAuthRequiredException without a session, before any request;
// NotificationsTransportException for a status outside 2xx; the HTTPS
// client's failures; FormatException for a body that is no JSON text;
// NotificationDecodeError for JSON of the wrong shape.
class NotificationsTransport {
public:
    virtual ~NotificationsTransport() = default;

    // The user's notifications in the order the service gives them.
    virtual QCoro::Task<QList<LiveNotification>> list(QString userId, NotificationFilter filter = {}) = 0;
    // Sets or clears the read mark of one notification.
    virtual QCoro::Task<void> update(QString userId, std::int64_t id, bool read) = 0;
    // The service's pushes for the user; nothing is sent before its first next().
    virtual std::unique_ptr<NotificationStream> stream(QString userId) = 0;
};

} // namespace tav
