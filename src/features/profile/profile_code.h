#pragma once

#include "core/tav_exception.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tav {

class SecureHttpClient;

// A confirmation code that could not be delivered: no session, a refused
// request, no network. The message never holds the code.
using PhoneCodeException = NamedException<"PhoneCodeException">;

// Random bytes from a secure source, `count` of them.
using ProfileRandomBytes = std::function<QByteArray(int count)>;

// A confirmation code: the decimal text of an integer drawn uniformly from
// 100000 to 999999 (six digits, never a leading zero), from four random bytes
// at a time, drawing again when they fall in the uneven tail of the range.
QString drawProfileCode(const ProfileRandomBytes& random);

// Delivers a confirmation code to a phone number.
class PhoneCodeSender {
public:
    virtual ~PhoneCodeSender() = default;
    // Completes once the code is on its way; throws PhoneCodeException (or the
    // client's connection failures) when it is not.
    virtual QCoro::Task<void> send(QString phone, QString code) = 0;
};

// The JSON body of a delivery: {"phone", "code"}, in this order.
QByteArray phoneCodeBody(const QString& phone, const QString& code);

// Delivers through the authentication service: POST
// <auth>/profile/phone-code with the session's bearer token, asked at every
// call; 202 (any 2xx) is delivered, anything else a PhoneCodeException naming
// the status only.
class HttpPhoneCodeSender final : public PhoneCodeSender {
public:
    using TokenGetter = std::function<std::optional<QString>()>;

    HttpPhoneCodeSender(QString authBaseUrl, TokenGetter token, std::shared_ptr<SecureHttpClient> client);
    QCoro::Task<void> send(QString phone, QString code) override;

private:
    QString m_authBaseUrl;
    TokenGetter m_token;
    std::shared_ptr<SecureHttpClient> m_client;
};

// Issues the codes that confirm a change of the owner's phone number: draws a
// new code on every call, has it delivered to the number, and returns it only
// once the delivery succeeded. Nothing of it is logged or kept here.
class ProfileOtpService {
public:
    ProfileOtpService(std::shared_ptr<PhoneCodeSender> sender, ProfileRandomBytes random);

    // The code delivered to `phone`; throws what the sender throws.
    QCoro::Task<QString> issueCode(QString phone);

private:
    std::shared_ptr<PhoneCodeSender> m_sender;
    ProfileRandomBytes m_random;
};

} // namespace tav
