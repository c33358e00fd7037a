/*
 * Turns the recipient calls into HTTP requests and their answers back into typed results. Each
 * call builds its own request and passes it to send with an operation name; send adds the token,
 * runs the request and checks the status. A body is therefore decoded only after its status has
 * passed, and a failure at any step reaches the caller as an exception from the awaited task.
 */
#include "features/recipients/http_recipients_transport.h"

#include "platform/secure_http/secure_http_client.h"

namespace tav {

HttpRecipientsTransport::HttpRecipientsTransport(QString baseUrl, TokenGetter token, std::unique_ptr<SecureHttpClient> client)
    : m_baseUrl(std::move(baseUrl)), m_token(std::move(token)), m_client(std::move(client))
{
}

// Defined here because the header only forward-declares SecureHttpClient, and the unique_ptr needs
// the complete type to delete it.
HttpRecipientsTransport::~HttpRecipientsTransport() = default;

QCoro::Task<HttpResponse> HttpRecipientsTransport::send(QString operation, HttpRequest request,
                                                        std::optional<std::int64_t> notFoundId)
{
    const std::optional<QString> token = co_await m_token();
    // Without a token the call ends before the client is used, so nothing is sent.
    if (!token)
        throw RecipientsAuthRequiredException();
    request.headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token->toUtf8()});
    if (request.method == "POST")
        request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    // The request is given away here; operation and notFoundId are by-value parameters, so they
    // live in the coroutine frame and are still valid after the wait.
    HttpResponse response = co_await m_client->send(std::move(request));
    // invite and deleteInheritor pass the designation they address as notFoundId; the other calls
    // have none and pass nullopt.
    ensureRecipients2xx(response.status, response.body, operation, notFoundId);
    co_return response;
}

QCoro::Task<AddRecipientResult> HttpRecipientsTransport::addInheritor(QByteArray sealedEmail, QString emailHash,
                                                                      QByteArray sealedProfile, QString ownerId)
{
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(m_baseUrl + QStringLiteral("/users/add-inheritor"));
    request.body = addInheritorBody(sealedEmail, emailHash, sealedProfile, ownerId);
    const HttpResponse response = co_await send(QStringLiteral("addInheritor"), std::move(request), std::nullopt);
    co_return decodeAddRecipientResult(response.body);
}

QCoro::Task<RecipientPage> HttpRecipientsTransport::listForOwner(QString ownerId, int page, int pageSize)
{
    HttpRequest request;
    // Page 2 with a size of 50 ends the address in "?page=2&pageSize=50". The method is left at
    // HttpRequest's default.
    request.url = QUrl(m_baseUrl + QStringLiteral("/users/inheritors/%1?page=%2&pageSize=%3")
                                       .arg(recipientsOwnerId(ownerId))
                                       .arg(page)
                                       .arg(pageSize));
    const HttpResponse response = co_await send(QStringLiteral("listForOwner"), std::move(request), std::nullopt);
    co_return decodeRecipientPage(response.body);
}

QCoro::Task<std::int64_t> HttpRecipientsTransport::invite(QByteArray sealedProfile, std::int64_t designationId)
{
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(m_baseUrl + QStringLiteral("/users/invite"));
    request.body = inviteBody(sealedProfile, designationId);
    const HttpResponse response = co_await send(QStringLiteral("invite"), std::move(request), designationId);
    co_return decodeInviteAnswer(response.body);
}

QCoro::Task<void> HttpRecipientsTransport::deleteInheritor(std::int64_t designationId)
{
    HttpRequest request;
    request.method = "DELETE";
    request.url = QUrl(m_baseUrl + QStringLiteral("/users/inheritors/%1").arg(designationId));
    // The answer's body is not read: returning without an exception is the whole result.
    co_await send(QStringLiteral("deleteInheritor"), std::move(request), designationId);
}

} // namespace tav
