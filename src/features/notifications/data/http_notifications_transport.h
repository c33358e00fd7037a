#pragma once

#include "features/notifications/data/notifications_transport.h"

#include <QByteArray>
#include <QPair>

#include <functional>
#include <memory>

namespace tav {

class SecureHttpClient;

// The notification service over the HTTPS-only client. The base address is
// the service's address with the path "/api/v1"; the token getter is asked
// before every request, so a transport made before sign-in works after it.
class HttpNotificationsTransport final : public NotificationsTransport {
public:
    using TokenGetter = std::function<QCoro::Task<std::optional<QString>>()>;

    HttpNotificationsTransport(QString baseUrl, TokenGetter readToken, std::shared_ptr<SecureHttpClient> client);
    ~HttpNotificationsTransport() override;

    QCoro::Task<QList<LiveNotification>> list(QString userId, NotificationFilter filter = {}) override;
    QCoro::Task<void> update(QString userId, std::int64_t id, bool read) override;
    std::unique_ptr<NotificationStream> stream(QString userId) override;

    using Headers = QList<QPair<QByteArray, QByteArray>>;
    // {"Authorization": "Bearer <token>"}; throws
    // NotificationsAuthRequiredException without a token.
    static QCoro::Task<Headers> authHeaders(TokenGetter readToken);

private:
    QString m_baseUrl;
    TokenGetter m_readToken;
    std::shared_ptr<SecureHttpClient> m_client;
};

// The notifications of a list answer: its body decoded by the character set it
// declares (UTF-8 when none), a JSON array of notification objects.
QList<LiveNotification> decodeNotificationList(const QByteArray& body, const QByteArray& contentType);

} // namespace tav
