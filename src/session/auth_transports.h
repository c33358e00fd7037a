#pragma once

#include "core/tav_exception.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <memory>

namespace tav {

class SecureHttpClient;
struct HttpResponse;

// "0x" and two lower-case hexadecimal digits per byte.
QString authHex(const QByteArray& bytes);
// An optional "0x", then two hexadecimal digits per byte in either case; a
// trailing odd digit is ignored; a pair that is not hexadecimal throws
// AuthFormatException.
QByteArray authUnhex(QStringView text);

class AuthFormatException : public TavException {
public:
    explicit AuthFormatException(const QString& message) : TavException(QStringLiteral("FormatException"), message) {}
};

// ---- sign-up ----------------------------------------------------------------

using SignupException = NamedException<"SignupException">;
class SignupRateLimitedException : public SignupException {
public:
    SignupRateLimitedException() : SignupException(QStringLiteral("Rate limited (HTTP 429)")) {}
};
class SignupAlreadyRegisteredException : public SignupException {
public:
    SignupAlreadyRegisteredException() : SignupException(QStringLiteral("Already registered")) {}
};
class SignupPendingSessionException : public SignupException {
public:
    SignupPendingSessionException() : SignupException(QStringLiteral("A signup session is pending")) {}
};
class SignupInvalidCodeException : public SignupException {
public:
    SignupInvalidCodeException() : SignupException(QStringLiteral("Invalid verification code")) {}
};

struct SignupSession {
    std::int64_t sessionId = 0;
    QByteArray challenge;
};

// The public keys an owner registers with: Ed25519 (the user id), X25519 and ML-KEM.
struct AuthIdentityKeys {
    QByteArray ed25519Pub;
    QByteArray x25519Pub;
    QByteArray mlkemPub;
};

class AuthSignup {
public:
    virtual ~AuthSignup() = default;
    virtual QCoro::Task<SignupSession> signup(QString email, AuthIdentityKeys identity, QByteArray piiEnvelope) = 0;
    virtual QCoro::Task<void> verify(std::int64_t code, QString email, AuthIdentityKeys identity, SignupSession session,
                                     QByteArray signature) = 0;
};

// ---- sign-in ----------------------------------------------------------------

using SigninApiException = NamedException<"SigninApiException">;
class SigninRateLimitedException : public TavException {
public:
    SigninRateLimitedException() : TavException(QStringLiteral("SigninRateLimitedException"), QStringLiteral("HTTP 429")) {}
};
class SigninUnknownUserException : public TavException {
public:
    SigninUnknownUserException() : TavException(QStringLiteral("SigninUnknownUserException"), QStringLiteral("HTTP 401")) {}
};

struct SigninBegin {
    std::int64_t sessionId = 0;
    QByteArray challenge;
    bool is2fa = false;
};

class AuthSignin {
public:
    virtual ~AuthSignin() = default;
    virtual QCoro::Task<SigninBegin> start(QByteArray userId) = 0;
    // The session token (a JWT).
    virtual QCoro::Task<QString> verify(QByteArray challenge, std::int64_t sessionId, QByteArray signature,
                                        QByteArray userId) = 0;
    // Asks the service to end a session's token; completes whatever the
    // answer, and throws nothing (a client without the service does nothing).
    virtual QCoro::Task<void> revoke(QString token);
};

// The request bodies, members in their order, compact JSON.
QByteArray signupBody(const QString& email, const AuthIdentityKeys& identity, const QByteArray& piiEnvelope);
QByteArray signupVerifyBody(std::int64_t code, const QString& email, const AuthIdentityKeys& identity,
                            const SignupSession& session, const QByteArray& signature);
QByteArray signinBody(const QByteArray& userId);
QByteArray signinVerifyBody(const QByteArray& challenge, std::int64_t sessionId, const QByteArray& signature,
                            const QByteArray& userId);

// The answers' readers; each throws the operation's malformed-response error.
SignupSession readSignupAnswer(const QByteArray& body);
SigninBegin readSigninAnswer(const QByteArray& body);
QString readSigninVerifyAnswer(const QByteArray& body);

// The authentication service's two clients over the HTTPS-only client; the
// base address is the service's address with the path "/api/v1".
class HttpAuthSignup final : public AuthSignup {
public:
    HttpAuthSignup(QString baseUrl, std::unique_ptr<SecureHttpClient> client);
    ~HttpAuthSignup() override;
    QCoro::Task<SignupSession> signup(QString email, AuthIdentityKeys identity, QByteArray piiEnvelope) override;
    QCoro::Task<void> verify(std::int64_t code, QString email, AuthIdentityKeys identity, SignupSession session,
                             QByteArray signature) override;

private:
    QString m_baseUrl;
    std::unique_ptr<SecureHttpClient> m_client;
};

class HttpAuthSignin final : public AuthSignin {
public:
    HttpAuthSignin(QString baseUrl, std::unique_ptr<SecureHttpClient> client);
    ~HttpAuthSignin() override;
    QCoro::Task<SigninBegin> start(QByteArray userId) override;
    QCoro::Task<QString> verify(QByteArray challenge, std::int64_t sessionId, QByteArray signature,
                                QByteArray userId) override;
    QCoro::Task<void> revoke(QString token) override;

private:
    QCoro::Task<HttpResponse> post(QString path, QByteArray body);

    QString m_baseUrl;
    std::unique_ptr<SecureHttpClient> m_client;
};

} // namespace tav
