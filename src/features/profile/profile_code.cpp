/*
 * Draws a six-digit code from a supplied random source and has it delivered to a phone by a POST
 * request carrying the session's token. issueCode() draws first, waits for the sender and returns
 * the code only when delivery succeeded; an exception from the source or the sender reaches its
 * caller instead.
 */
#include "features/profile/profile_code.h"

#include "platform/secure_http/secure_http_client.h"

#include <nlohmann/json.hpp>

namespace tav {

namespace {

// Codes run from 100000 to 999999, so there is no leading zero to lose.
constexpr quint32 kLowest = 100000;
constexpr quint32 kCount = 900000;
// The largest multiple of kCount that 32 bits hold: draws at or above it would
// make the lower codes likelier.
constexpr quint64 kEvenSpan = (quint64{1} << 32) / kCount * kCount;

} // namespace

QString drawProfileCode(const ProfileRandomBytes& random)
{
    for (;;) {
        const QByteArray bytes = random(4);
        if (bytes.size() != 4)
            throw StateError(QStringLiteral("the random source gave no bytes"));
        // The first byte is the highest. The cast keeps bytes from 0x80 up from being
        // sign-extended over the bits already drawn.
        quint64 drawn = 0;
        for (char byte : bytes)
            drawn = (drawn << 8) | static_cast<unsigned char>(byte);
        // Of the 4294967296 possible draws the top 167296 are thrown back and drawn anew. Bytes 00
        // 0D BB A1 make 900001, whose remainder is 1, giving 100001.
        if (drawn < kEvenSpan)
            return QString::number(kLowest + drawn % kCount);
    }
}

QByteArray phoneCodeBody(const QString& phone, const QString& code)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["phone"] = phone.toStdString();
    body["code"] = code.toStdString();
    return QByteArray::fromStdString(body.dump());
}

HttpPhoneCodeSender::HttpPhoneCodeSender(QString authBaseUrl, TokenGetter token, std::shared_ptr<SecureHttpClient> client)
    : m_authBaseUrl(std::move(authBaseUrl)), m_token(std::move(token)), m_client(std::move(client))
{
}

QCoro::Task<void> HttpPhoneCodeSender::send(QString phone, QString code)
{
    // A missing getter and a getter without a token both mean no session, and nothing is sent.
    const std::optional<QString> token = m_token ? m_token() : std::nullopt;
    if (!token)
        throw PhoneCodeException(QStringLiteral("no session"));
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(m_authBaseUrl + QStringLiteral("/profile/phone-code"));
    request.headers = {{"Authorization", "Bearer " + token->toUtf8()}, {"Content-Type", "application/json"}};
    request.body = phoneCodeBody(phone, code);
    // The client lives as long as this request, whatever becomes of the sender.
    const std::shared_ptr<SecureHttpClient> client = m_client;
    QCoro::Task<HttpResponse> sending = client->send(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    if (!response.isSuccess())
        throw PhoneCodeException(QStringLiteral("delivery refused: HTTP %1").arg(response.status));
}

ProfileOtpService::ProfileOtpService(std::shared_ptr<PhoneCodeSender> sender, ProfileRandomBytes random)
    : m_sender(std::move(sender)), m_random(std::move(random))
{
}

QCoro::Task<QString> ProfileOtpService::issueCode(QString phone)
{
    QString code = drawProfileCode(m_random);
    // This copy keeps the sender alive while the coroutine is suspended, even if the service is
    // destroyed meanwhile.
    const std::shared_ptr<PhoneCodeSender> sender = m_sender;
    QCoro::Task<void> sending = sender->send(std::move(phone), code);
    co_await std::move(sending);
    co_return code;
}

} // namespace tav
