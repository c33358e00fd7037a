/*
 * Sends the sign-up and sign-in requests over HTTPS and turns HTTP failures into typed exceptions.
 * Each step builds its body with the message functions, posts it through jsonPost and checks the
 * status before any answer is read. Sign-up maps statuses in ensure2xx, while sign-in does so in
 * post, because the same status means different things in the two flows. Revocation stands apart:
 * it logs a failed request instead of throwing.
 */
#include "session/auth_transports.h"

#include "platform/secure_http/secure_http_client.h"

#include <QDebug>

#include <nlohmann/json.hpp>

namespace tav {

namespace {

// The "message" of an error answer, or "" whatever else the body is.
QString serverMessage(const QByteArray& body)
{
    // An error body may be an HTML page or empty, so parsing must not throw; the status alone then
    // decides which exception is raised.
    const auto json = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return {};
    const auto it = json.find("message");
    return it != json.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

void ensure2xx(const HttpResponse& response, const QString& operation)
{
    if (response.isSuccess())
        return;
    const QString message = serverMessage(response.body);
    if (response.status == 429)
        throw SignupRateLimitedException();
    // Two situations share status 409 and only the message text tells them apart. Without the
    // "already registered" wording, the answer counts as a pending session.
    if (response.status == 409) {
        if (message.contains(QLatin1String("already registered")))
            throw SignupAlreadyRegisteredException();
        throw SignupPendingSessionException();
    }
    // Other 400 answers fall through to the general exception, whose text is, for example, "verify
    // failed: HTTP 400".
    if (response.status == 400 && message.contains(QLatin1String("Invalid code")))
        throw SignupInvalidCodeException();
    throw SignupException(QStringLiteral("%1 failed: HTTP %2").arg(operation).arg(response.status));
}

HttpRequest jsonPost(const QString& url, QByteArray body)
{
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(url);
    request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    request.body = std::move(body);
    return request;
}

} // namespace

HttpAuthSignup::HttpAuthSignup(QString baseUrl, std::unique_ptr<SecureHttpClient> client)
    : m_baseUrl(std::move(baseUrl)), m_client(std::move(client))
{
}

HttpAuthSignup::~HttpAuthSignup() = default;

// The arguments are taken by value because a coroutine may outlive the caller's temporaries; its
// frame keeps these copies until it ends.
QCoro::Task<SignupSession> HttpAuthSignup::signup(QString email, AuthIdentityKeys identity, QByteArray piiEnvelope)
{
    const HttpResponse response =
        co_await m_client->send(jsonPost(m_baseUrl + QStringLiteral("/signup"), signupBody(email, identity, piiEnvelope)));
    // Must precede the reading, or an error answer would be reported as a malformed response and
    // lose its specific exception.
    ensure2xx(response, QStringLiteral("signup"));
    co_return readSignupAnswer(response.body);
}

QCoro::Task<void> HttpAuthSignup::verify(std::int64_t code, QString email, AuthIdentityKeys identity,
                                         SignupSession session, QByteArray signature)
{
    const HttpResponse response = co_await m_client->send(jsonPost(
        m_baseUrl + QStringLiteral("/signup/verify"), signupVerifyBody(code, email, identity, session, signature)));
    // Success has no content to read: any 2xx status completes the verification and the body is
    // ignored.
    ensure2xx(response, QStringLiteral("verify"));
}

HttpAuthSignin::HttpAuthSignin(QString baseUrl, std::unique_ptr<SecureHttpClient> client)
    : m_baseUrl(std::move(baseUrl)), m_client(std::move(client))
{
}

HttpAuthSignin::~HttpAuthSignin() = default;

QCoro::Task<HttpResponse> HttpAuthSignin::post(QString path, QByteArray body)
{
    HttpResponse response = co_await m_client->send(jsonPost(m_baseUrl + path, std::move(body)));
    // Returns only 2xx answers, so start and verify can parse the body without testing the status
    // again.
    if (response.isSuccess())
        co_return response;
    // Applies to both sign-in steps, so a 401 from the verify step is also reported as an unknown
    // user.
    if (response.status == 401)
        throw SigninUnknownUserException();
    if (response.status == 429)
        throw SigninRateLimitedException();
    throw SigninApiException(QStringLiteral("%1 failed: HTTP %2").arg(path).arg(response.status));
}

QCoro::Task<SigninBegin> HttpAuthSignin::start(QByteArray userId)
{
    const HttpResponse response = co_await post(QStringLiteral("/signin"), signinBody(userId));
    co_return readSigninAnswer(response.body);
}

QCoro::Task<QString> HttpAuthSignin::verify(QByteArray challenge, std::int64_t sessionId, QByteArray signature,
                                            QByteArray userId)
{
    const HttpResponse response =
        co_await post(QStringLiteral("/signin/verify"), signinVerifyBody(challenge, sessionId, signature, userId));
    co_return readSigninVerifyAnswer(response.body);
}

// The base class does nothing, so a transport without a revocation request need not override this.
QCoro::Task<void> AuthSignin::revoke(QString) { co_return; }

QCoro::Task<void> HttpAuthSignin::revoke(QString token)
{
    // The body is empty; the token travels in the Authorization header.
    HttpRequest request = jsonPost(m_baseUrl + QStringLiteral("/signout"), {});
    request.headers.append({QByteArrayLiteral("Authorization"), "Bearer " + token.toUtf8()});
    try {
        // The answer's status is not examined. Only an exception from the request reaches the
        // handler below, which keeps it from the caller.
        co_await m_client->send(std::move(request));
    } catch (const std::exception& e) {
        // The token is forgotten all the same; it ends at its expiry.
        qWarning().noquote() << "[auth] the token could not be revoked:" << e.what();
    }
}

} // namespace tav
