#pragma once

#include "features/recipients/recipients_transport.h"

#include <functional>
#include <memory>

namespace tav {

class SecureHttpClient;
struct HttpRequest;
struct HttpResponse;

// The inheritor service over the HTTPS-only client. The base address is the
// service's address with the path "/api/v1"; the token getter asks the vault
// session at every call, so a transport made before sign-in works after it.
class HttpRecipientsTransport final : public RecipientsTransport {
public:
    using TokenGetter = std::function<QCoro::Task<std::optional<QString>>()>;

    HttpRecipientsTransport(QString baseUrl, TokenGetter token, std::unique_ptr<SecureHttpClient> client);
    ~HttpRecipientsTransport() override;

    QCoro::Task<AddRecipientResult> addInheritor(QByteArray sealedEmail, QString emailHash, QByteArray sealedProfile,
                                                  QString ownerId) override;
    QCoro::Task<RecipientPage> listForOwner(QString ownerId, int page, int pageSize) override;
    QCoro::Task<std::int64_t> invite(QByteArray sealedProfile, std::int64_t designationId) override;
    QCoro::Task<void> deleteInheritor(std::int64_t designationId) override;

private:
    // Sends one request with the bearer token (and, for a POST, the JSON
    // content type) and gives its answer once the status has passed.
    QCoro::Task<HttpResponse> send(QString operation, HttpRequest request, std::optional<std::int64_t> notFoundId);

    QString m_baseUrl;
    TokenGetter m_token;
    std::unique_ptr<SecureHttpClient> m_client;
};

} // namespace tav
