#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace tav {

// What happened, as the notification service names it on the wire.
enum class LiveNotificationKind {
    deathReported,
    deathRejected,
    deathApproved,
    inheritanceReceived,
    lawyerConnectionRequested,
    lawyerConnectionRejected,
    lawyerConnectionAccepted,
    lawyerConnectionCanceled,
    lawyerRejected,
    lawyerApproved,
    lawyerKycFeePaymentFailed,
    unknown,
};

enum class LiveNotificationCategory { account, system };

// The wire strings, exact and case-sensitive. Any other text, and none, reads
// as `unknown` (a kind) or `system` (a category).
const char* wireOf(LiveNotificationKind kind);
const char* wireOf(LiveNotificationCategory category);
LiveNotificationKind liveNotificationKindFromWire(const std::optional<std::string>& wire);
LiveNotificationCategory liveNotificationCategoryFromWire(const std::optional<std::string>& wire);

// A notification object that does not decode: a member of the wrong JSON type
// or missing ("id"), or a value out of range. Deliberately not a
// TavException: the feed tells these apart from the transport's failures
// (TavException: the service's statuses, the HTTPS client's failures, JSON
// that does not parse, bytes that are not UTF-8), which end what they hit,
// while a notification that does not decode is skipped.
class NotificationDecodeError : public std::exception {
public:
    enum class Kind { type, range };
    NotificationDecodeError(Kind kind, const QString& message);
    Kind kind() const { return m_kind; }
    const char* what() const noexcept override { return m_what.c_str(); }
    QString text() const { return QString::fromStdString(m_what); }

private:
    Kind m_kind;
    std::string m_what;
};

// The filter of a list request: only read or only unread notifications, or all.
struct NotificationFilter {
    std::optional<bool> read;

    // Empty without a filter, so that the request carries no query at all;
    // else the one parameter "read" with "true" or "false".
    QMap<QString, QString> toQueryParameters() const;
};

// One notification of the service. Times are milliseconds since the epoch.
struct LiveNotification {
    std::int64_t id = 0;
    QString userId;
    LiveNotificationKind type = LiveNotificationKind::unknown;
    LiveNotificationCategory category = LiveNotificationCategory::system;
    std::int64_t timeMs = 0;
    std::optional<std::int64_t> readAtMs; // none while unread
    bool important = false;
    bool archived = false;
    nlohmann::ordered_json data = nlohmann::ordered_json::object(); // only "msg" is read

    // The local date-times of timeMs and readAtMs.
    QDateTime time() const;
    std::optional<QDateTime> readAt() const;

    // Reads one notification object: "id" (a number; a fraction is dropped)
    // must be there, every other member may be absent or null and then takes
    // its default; members not known are ignored. Throws
    // NotificationDecodeError for a value that is not an object, a member of
    // another JSON type, an "id" outside 64 bits, or a time outside the
    // date-time range.
    static LiveNotification fromJson(const nlohmann::ordered_json& json);
    // The members in the service's order: id, user_id, read_at, important,
    // archived, type, data, category, time.
    nlohmann::ordered_json toJson() const;
};

// The widest millisecond value a notification's date-times take, either side
// of the epoch (100,000,000 days).
inline constexpr std::int64_t kNotificationTimeLimitMs = 8'640'000'000'000'000;

} // namespace tav
