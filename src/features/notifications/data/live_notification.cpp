/*
 * Turns a notification's JSON object into a LiveNotification and back. Decoding fetches each
 * member through memberOf, which treats null as absent, and the typed readers above fromJson then
 * apply a default or throw NotificationDecodeError at the first fault, so a caller gets a whole
 * notification or none. Numbers pass through integerPart, which keeps 64-bit ids exact. The kKinds
 * table serves both directions for the kind strings.
 */
#include "features/notifications/data/live_notification.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

// Read in both directions, so a new kind needs one row here and a larger array length. A length
// above the number of rows would leave a null string pointer at the end, which the comparison in
// liveNotificationKindFromWire would read.
constexpr std::array<std::pair<LiveNotificationKind, const char*>, 12> kKinds{{
    {LiveNotificationKind::deathReported, "DEATH_REPORTED"},
    {LiveNotificationKind::deathRejected, "DEATH_REJECTED"},
    {LiveNotificationKind::deathApproved, "DEATH_APPROVED"},
    {LiveNotificationKind::inheritanceReceived, "INHERITANCE_RECEIVED"},
    {LiveNotificationKind::lawyerConnectionRequested, "LAWYER_CONNECTION_REQUESTED"},
    {LiveNotificationKind::lawyerConnectionRejected, "LAWYER_CONNECTION_REJECTED"},
    {LiveNotificationKind::lawyerConnectionAccepted, "LAWYER_CONNECTION_ACCEPTED"},
    {LiveNotificationKind::lawyerConnectionCanceled, "LAWYER_CONNECTION_CANCELED"},
    {LiveNotificationKind::lawyerRejected, "LAWYER_REJECTED"},
    {LiveNotificationKind::lawyerApproved, "LAWYER_APPROVED"},
    {LiveNotificationKind::lawyerKycFeePaymentFailed, "LAWYER_KYC_FEE_PAYMENT_FAILED"},
    {LiveNotificationKind::unknown, "UNKNOWN"},
}};

NotificationDecodeError typeError(const char* key, const char* expected)
{
    return NotificationDecodeError(NotificationDecodeError::Kind::type,
                                   QStringLiteral("\"%1\" is not %2").arg(QLatin1String(key), QLatin1String(expected)));
}

NotificationDecodeError rangeError(const char* key, const Json& value)
{
    // dump() gives the number as JSON text, so the message shows the offending value whatever kind
    // of number it is.
    return NotificationDecodeError(NotificationDecodeError::Kind::range,
                                   QStringLiteral("\"%1\" %2 is out of range").arg(QLatin1String(key),
                                                                                    QString::fromStdString(value.dump())));
}

// The member, or nothing when it is absent or null.
const Json* memberOf(const Json& object, const char* key)
{
    // The returned pointer refers into the object and holds only while that object lives
    // unchanged.
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The integer part of a JSON number, exactly: an integer is never passed
// through a double. Nothing when it lies outside [-limit, limit] (the limit
// at most the 64-bit range).
std::optional<std::int64_t> integerPart(const Json& number, std::int64_t lowest, std::int64_t highest)
{
    // nlohmann's is_number_integer() is true for unsigned numbers too, so they are excluded here
    // and handled next.
    if (number.is_number_integer() && !number.is_number_unsigned()) {
        const auto value = number.get<std::int64_t>();
        return value >= lowest && value <= highest ? std::optional(value) : std::nullopt;
    }
    if (number.is_number_unsigned()) {
        const auto value = number.get<std::uint64_t>();
        // Compared as unsigned, before the cast: 9223372036854775808 is one above the signed
        // maximum and gives nothing instead of turning negative. The lowest bound needs no test,
        // because both callers pass a negative one.
        return value <= static_cast<std::uint64_t>(highest) ? std::optional(static_cast<std::int64_t>(value))
                                                            : std::nullopt;
    }
    // Rounds towards zero: 12.9 gives 12 and -12.9 gives -12. The range test below is written as a
    // negation so that a NaN, for which every comparison is false, is refused as well.
    const double whole = std::trunc(number.get<double>());
    // 2^63 is exact as a double; every double below it and at or above -2^63
    // converts without overflow.
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0))
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(whole);
    return value >= lowest && value <= highest ? std::optional(value) : std::nullopt;
}

// Absent or null gives nothing, and the caller picks the default; a present value of another type
// throws and is never converted.
std::optional<std::string> textMember(const Json& object, const char* key)
{
    const Json* member = memberOf(object, key);
    if (!member)
        return std::nullopt;
    if (!member->is_string())
        throw typeError(key, "a string");
    return member->get<std::string>();
}

bool flagMember(const Json& object, const char* key)
{
    const Json* member = memberOf(object, key);
    if (!member)
        return false;
    if (!member->is_boolean())
        throw typeError(key, "a boolean");
    return member->get<bool>();
}

std::optional<std::int64_t> timeMember(const Json& object, const char* key)
{
    const Json* member = memberOf(object, key);
    if (!member)
        return std::nullopt;
    if (!member->is_number())
        throw typeError(key, "a number");
    // The limit itself is accepted on both sides: 8640000000000000 passes, and 8640000000000001 is
    // a range error.
    const auto ms = integerPart(*member, -kNotificationTimeLimitMs, kNotificationTimeLimitMs);
    if (!ms)
        throw rangeError(key, *member);
    return ms;
}

} // namespace

// The message is stored as a std::string because what() hands out a pointer into it, which must
// last as long as the exception.
NotificationDecodeError::NotificationDecodeError(Kind kind, const QString& message)
    : m_kind(kind), m_what(((kind == Kind::type ? QStringLiteral("TypeError: ") : QStringLiteral("RangeError: ")) + message)
                               .toStdString())
{
}

const char* wireOf(LiveNotificationKind kind)
{
    for (const auto& [value, wire] : kKinds)
        if (value == kind)
            return wire;
    return "UNKNOWN";
}

const char* wireOf(LiveNotificationCategory category)
{
    return category == LiveNotificationCategory::account ? "Account" : "System";
}

LiveNotificationKind liveNotificationKindFromWire(const std::optional<std::string>& wire)
{
    // Text without a row falls through to unknown, and its wording is not kept: an unlisted "FOO"
    // is written back by toJson as "UNKNOWN".
    if (wire)
        for (const auto& [value, text] : kKinds)
            if (*wire == text)
                return value;
    return LiveNotificationKind::unknown;
}

LiveNotificationCategory liveNotificationCategoryFromWire(const std::optional<std::string>& wire)
{
    return wire && *wire == "Account" ? LiveNotificationCategory::account : LiveNotificationCategory::system;
}

QMap<QString, QString> NotificationFilter::toQueryParameters() const
{
    QMap<QString, QString> query;
    // Tests whether a filter is set, not its value: a filter of false still adds read=false.
    if (read)
        query.insert(QStringLiteral("read"), *read ? QStringLiteral("true") : QStringLiteral("false"));
    return query;
}

QDateTime LiveNotification::time() const { return QDateTime::fromMSecsSinceEpoch(timeMs); }

std::optional<QDateTime> LiveNotification::readAt() const
{
    return readAtMs ? std::optional(QDateTime::fromMSecsSinceEpoch(*readAtMs)) : std::nullopt;
}

LiveNotification LiveNotification::fromJson(const Json& json)
{
    if (!json.is_object())
        throw NotificationDecodeError(NotificationDecodeError::Kind::type,
                                      QStringLiteral("a notification is not a JSON object"));
    LiveNotification out;
    const Json* id = memberOf(json, "id");
    if (!id)
        throw NotificationDecodeError(NotificationDecodeError::Kind::type, QStringLiteral("\"id\" is missing"));
    if (!id->is_number())
        throw typeError("id", "a number");
    // An id may use the whole signed 64-bit range, unlike the times, which are held to the
    // date-time limit.
    const auto idValue = integerPart(*id, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    if (!idValue)
        throw rangeError("id", *id);
    out.id = *idValue;
    out.userId = QString::fromStdString(textMember(json, "user_id").value_or(std::string()));
    out.type = liveNotificationKindFromWire(textMember(json, "type"));
    out.category = liveNotificationCategoryFromWire(textMember(json, "category"));
    // An absent time becomes 0, the epoch itself, while an absent read_at below stays empty and so
    // means unread.
    out.timeMs = timeMember(json, "time").value_or(0);
    out.readAtMs = timeMember(json, "read_at");
    out.important = flagMember(json, "important");
    out.archived = flagMember(json, "archived");
    if (const Json* data = memberOf(json, "data")) {
        if (!data->is_object())
            throw typeError("data", "an object");
        // The object is copied whole, members of any name included; without it the empty object
        // from the field's initializer remains.
        out.data = *data;
    }
    return out;
}

Json LiveNotification::toJson() const
{
    // An ordered_json object keeps its keys in insertion order, so the order of these assignments
    // is the order of the output.
    Json out = Json::object();
    out["id"] = id;
    out["user_id"] = userId.toStdString();
    // An unread notification writes an explicit null, which timeMember reads back as no mark. Both
    // branches are wrapped in Json because the conditional needs one common type.
    out["read_at"] = readAtMs ? Json(*readAtMs) : Json(nullptr);
    out["important"] = important;
    out["archived"] = archived;
    out["type"] = wireOf(type);
    out["data"] = data;
    out["category"] = wireOf(category);
    out["time"] = timeMs;
    return out;
}

} // namespace tav
