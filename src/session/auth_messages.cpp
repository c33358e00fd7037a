/*
 * Builds the JSON bodies of the sign-up and sign-in requests and reads their answers. Builders
 * write byte fields as hex text and session ids as JSON numbers. Readers first demand a JSON
 * object through objectOf, then fetch members through helpers that return nothing for a missing or
 * mistyped member. Each reader turns such a gap into the exception of its own flow.
 */
#include "session/auth_transports.h"

#include "core/hex.h"


#include <nlohmann/json.hpp>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

std::string hexText(const QByteArray& bytes) { return authHex(bytes).toStdString(); }

// Written without indentation, with members in the order they were assigned, because ordered_json
// keeps insertion order.
QByteArray compact(const Json& json) { return QByteArray::fromStdString(json.dump()); }

// A body read as the JSON object it must be; anything else is a format error
// that reaches the caller as it is.
Json objectOf(const QByteArray& body)
{
    // With exceptions off, a syntax error yields a discarded value, which the next test turns into
    // AuthFormatException in place of the library's own exception type.
    Json json = Json::parse(body.constData(), body.constData() + body.size(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded())
        throw AuthFormatException(QStringLiteral("the answer is not JSON"));
    if (!json.is_object())
        throw AuthFormatException(QStringLiteral("the answer is not a JSON object"));
    return json;
}

std::optional<std::int64_t> integerMember(const Json& object, const char* key)
{
    const auto it = object.find(key);
    // A number written with a fraction, such as 5.0, is stored as floating point and therefore
    // refused.
    if (it == object.end() || !it->is_number_integer())
        return std::nullopt;
    // The parser stores non-negative integers as unsigned. Without this test 9223372036854775808,
    // one above the signed maximum, would turn negative in the conversion below.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(INT64_MAX))
        return std::nullopt;
    return it->get<std::int64_t>();
}

std::optional<QString> textMember(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

QString authHex(const QByteArray& bytes) { return hexWithPrefix(bytes); }

QByteArray authUnhex(QStringView text) { return lenientHexBytesOrThrow<AuthFormatException>(text); }

QByteArray signupBody(const QString& email, const AuthIdentityKeys& identity, const QByteArray& piiEnvelope)
{
    Json json;
    json["email"] = email.toStdString();
    // The user id is the Ed25519 public key itself in hex. signupVerifyBody derives it the same
    // way, so both sign-up steps name the same user.
    json["user_id"] = hexText(identity.ed25519Pub);
    json["x25519_pub"] = hexText(identity.x25519Pub);
    json["mlkem_pub"] = hexText(identity.mlkemPub);
    json["user_type"] = "OWNER";
    // The nested braces make an object with one member, {"pii": "..."}, not an array.
    json["data"] = Json{{"pii", hexText(piiEnvelope)}};
    return compact(json);
}

QByteArray signupVerifyBody(std::int64_t code, const QString& email, const AuthIdentityKeys& identity,
                            const SignupSession& session, const QByteArray& signature)
{
    Json json;
    // The session id and challenge are returned as the sign-up answer gave them. The challenge was
    // decoded to bytes on reading and is encoded again here.
    json["session_id"] = session.sessionId;
    json["code"] = code;
    json["email"] = email.toStdString();
    json["challenge"] = hexText(session.challenge);
    json["signature"] = hexText(signature);
    json["user_id"] = hexText(identity.ed25519Pub);
    return compact(json);
}

QByteArray signinBody(const QByteArray& userId)
{
    Json json;
    json["user_id"] = hexText(userId);
    return compact(json);
}

QByteArray signinVerifyBody(const QByteArray& challenge, std::int64_t sessionId, const QByteArray& signature,
                            const QByteArray& userId)
{
    Json json;
    json["session_id"] = sessionId;
    json["challenge"] = hexText(challenge);
    json["signature"] = hexText(signature);
    json["user_id"] = hexText(userId);
    json["mode"] = "STANDARD";
    return compact(json);
}

SignupSession readSignupAnswer(const QByteArray& body)
{
    const Json json = objectOf(body);
    const auto id = integerMember(json, "session_id");
    const auto challenge = textMember(json, "challenge");
    // Absent and mistyped members are treated alike: a session_id sent as the text "12" is as
    // malformed as none at all.
    if (!id || !challenge)
        throw SignupException(QStringLiteral("signup: malformed response"));
    return SignupSession{*id, authUnhex(*challenge)};
}

SigninBegin readSigninAnswer(const QByteArray& body)
{
    const Json json = objectOf(body);
    const auto id = integerMember(json, "session_id");
    const auto challenge = textMember(json, "challenge");
    if (!id || !challenge)
        throw SigninApiException(QStringLiteral("signin: malformed response"));
    // This member is optional, unlike the two above: when it is absent or not a boolean, the flag
    // is false and the answer is still accepted.
    const auto twoFactor = json.find("is_2fa");
    return SigninBegin{*id, authUnhex(*challenge),
                       twoFactor != json.end() && twoFactor->is_boolean() && twoFactor->get<bool>()};
}

QString readSigninVerifyAnswer(const QByteArray& body)
{
    const Json json = objectOf(body);
    const auto token = textMember(json, "token");
    // An empty token is refused here, so the caller does not receive a sign-in result without a
    // token.
    if (!token || token->isEmpty())
        throw SigninApiException(QStringLiteral("signin/verify: malformed response"));
    return *token;
}

} // namespace tav
