/*
 * Reads claims and expiry from a JWT and keeps the current session as one variant, locked or
 * unlocked. unlock(), lock() and signOut() all go through replace(), which sets the state and then
 * signals. Expiry is noticed when the token is asked for, not by a timer: currentToken() locks an
 * expired session before it answers. Transports reach that check through the getter made at the
 * end.
 */
#include "session/vault_session.h"

#include <QPointer>
#include <QStringDecoder>

#include <nlohmann/json.hpp>

namespace tav {

namespace {

// The range of seconds a date can hold here: that of ECMAScript dates.
constexpr std::int64_t kMaxEpochSeconds = 8'640'000'000'000LL;

// One segment of a JWT as JSON: base64url with the padding added where
// missing, then UTF-8, then JSON. Nothing for a format error.
std::optional<nlohmann::json> decodeSegment(const QString& segment)
{
    // toLatin1() may drop or replace characters it cannot hold; the size test catches the first,
    // the strict base64 decoding a replacement such as '?'.
    QByteArray encoded = segment.toLatin1();
    if (segment.size() != encoded.size())
        return std::nullopt;
    while (encoded.size() % 4 != 0)
        encoded.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(
        encoded, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call. The text serves this check alone; the parser reads the bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = utf8(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    const QByteArray& bytes = decoded.decoded;
    nlohmann::json json = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr,
                                                /*allow_exceptions=*/false);
    if (json.is_discarded())
        return std::nullopt;
    return json;
}

// The three segments of a token, or nothing.
std::optional<QStringList> segmentsOf(const QString& token)
{
    QStringList parts = token.split(u'.');
    if (parts.size() != 3)
        return std::nullopt;
    return parts;
}

// An integer "exp" as a UTC time; nothing for any other JSON value or one no
// date can hold.
std::optional<QDateTime> expiryOf(const nlohmann::json& payload)
{
    const auto it = payload.find("exp");
    if (it == payload.end() || !it->is_number_integer())
        return std::nullopt;
    std::int64_t seconds = 0;
    // The bound is tested while the value is still unsigned: 2^63 or more would turn negative in
    // the cast and could pass for an early date.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > std::uint64_t(kMaxEpochSeconds))
            return std::nullopt;
        seconds = std::int64_t(value);
    } else {
        seconds = it->get<std::int64_t>();
    }
    if (seconds > kMaxEpochSeconds || seconds < -kMaxEpochSeconds)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

} // namespace

bool VaultSessionUnlocked::isExpired(const Clock& clock) const
{
    return expiresAt && clock.now() >= *expiresAt;
}

SessionClaims decodeSessionClaims(const QString& token)
{
    const auto segments = segmentsOf(token);
    if (!segments)
        return {};
    // Unlike decodeJwtExpiry(), this demands the EdDSA header, so another "alg" leaves the claims
    // empty while unlock() can still find an expiry.
    const auto header = decodeSegment(segments->at(0));
    if (!header || !header->is_object())
        return {};
    const auto alg = header->find("alg");
    if (alg == header->end() || !alg->is_string() || alg->get<std::string>() != "EdDSA")
        return {};
    const auto payload = decodeSegment(segments->at(1));
    if (!payload || !payload->is_object())
        return {};
    SessionClaims claims;
    const auto sub = payload->find("sub");
    if (sub != payload->end() && sub->is_string())
        claims.sub = QString::fromStdString(sub->get<std::string>());
    claims.exp = expiryOf(*payload);
    return claims;
}

std::optional<QDateTime> decodeJwtExpiry(const QString& token)
{
    const auto segments = segmentsOf(token);
    if (!segments)
        return std::nullopt;
    const auto payload = decodeSegment(segments->at(1));
    if (!payload || !payload->is_object())
        return std::nullopt;
    return expiryOf(*payload);
}

VaultSessionController::VaultSessionController(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

bool VaultSessionController::isExpiredLock() const
{
    const auto* locked = std::get_if<VaultSessionLocked>(&m_state);
    return locked && locked->expired;
}

// The state is replaced before the signal, so a slot that reads the session sees the new one.
// Pointers from unlocked() do not survive this call.
void VaultSessionController::replace(VaultSessionState state)
{
    // The previous key set goes with the old state; its secret keys are wiped
    // once no repository or pipeline holds them any more.
    m_state = std::move(state);
    Q_EMIT changed();
}

void VaultSessionController::unlock(QString userId, QString token, OwnerKeys keys, std::optional<QDateTime> expiresAt)
{
    // The token is decoded twice before it is moved into the session; moving it earlier would
    // leave nothing to read. A given expiry wins over the token's, so expiresAt can differ from
    // claims.exp.
    VaultSessionUnlocked session;
    session.claims = decodeSessionClaims(token);
    session.expiresAt = expiresAt ? expiresAt : decodeJwtExpiry(token);
    session.userId = std::move(userId);
    session.token = std::move(token);
    session.keys = std::move(keys);
    replace(std::move(session));
}

VaultSessionLocked VaultSessionController::lock()
{
    replace(VaultSessionLocked{true});
    return VaultSessionLocked{true};
}

void VaultSessionController::signOut() { replace(VaultSessionLocked{false}); }

std::optional<QString> VaultSessionController::currentToken()
{
    const VaultSessionUnlocked* session = unlocked();
    if (!session)
        return std::nullopt;
    // Asking for the token can change the state: lock() emits changed() within this call, and
    // `session` must not be used after it.
    if (session->isExpired(m_clock)) {
        lock();
        return std::nullopt;
    }
    return session->token;
}

QCoro::Task<std::optional<QString>> VaultSessionController::token() { co_return currentToken(); }

namespace {

QCoro::Task<std::optional<QString>> noToken() { co_return std::nullopt; }

} // namespace

std::function<QCoro::Task<std::optional<QString>>()> sessionTokenGetter(VaultSessionController& session)
{
    QPointer<VaultSessionController> guarded = &session;
    // The lambda is no coroutine itself; it hands on the task of one, so no suspended frame
    // depends on its capture.
    return [guarded]() -> QCoro::Task<std::optional<QString>> { return guarded ? guarded->token() : noToken(); };
}

} // namespace tav
