/*
 * Turns vault entries into their stored JSON and back, and implements the time and field types an
 * entry is made of. Encoding writes the current payload version, while decoding also takes version
 * 1 and fills in what that form lacks, so an old entry that is read and written again comes out in
 * the new form. Times pass through toIsoString() and parseIso(), which must stay able to read each
 * other. Field order is carried from EntryData through the ordered JSON type and back. The small
 * member helpers check presence and kind and report a mismatch as EntryPayloadException.
 */
#include "vaultdata/models.h"

#include "vaultdata/entry_schemas.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace tav {

namespace {

constexpr std::int64_t kMicrosPerDay = 86'400'000'000LL;

// Rounds towards minus infinity, where the built-in division rounds towards zero. floorDiv(-1,
// 1000) has quotient 0, remainder -1 and differing signs, so it gives -1; this keeps the rest in
// fromEpochMicros() between 0 and 999 for instants before 1970.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Fills with zeros on the left up to the width, so pad(57, 3) is "057"; a longer number is not
// cut.
QString pad(std::int64_t value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

} // namespace

// A time outside one day is not carried over into the next date. It clears the date instead, and
// isValid() looks only at the date.
LocalDateTime::LocalDateTime(QDate date, std::int64_t microsOfDay) : m_date(date), m_micros(microsOfDay)
{
    if (microsOfDay < 0 || microsOfDay >= kMicrosPerDay)
        m_date = QDate();
}

LocalDateTime LocalDateTime::of(int year, int month, int day, int hour, int minute, int second, int millisecond,
                                int microsecond)
{
    // QDate accepts negative years, so the year is also bounded below to keep it at the four
    // digits that toIsoString() writes and parseIso() reads. Second 60 is refused, which rules out
    // leap seconds.
    const QDate date(year, month, day);
    const bool timeOk = hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60
        && millisecond >= 0 && millisecond < 1000 && microsecond >= 0 && microsecond < 1000;
    if (!date.isValid() || !timeOk || year < 0 || year > 9999)
        return {};
    // The hour is widened first so that the whole sum is done in 64 bits. 14:05:09.120457 is
    // 50,709 seconds and gives 50,709,120,457.
    const std::int64_t micros = ((std::int64_t(hour) * 60 + minute) * 60 + second) * 1'000'000LL
        + std::int64_t(millisecond) * 1000 + microsecond;
    return LocalDateTime(date, micros);
}

LocalDateTime LocalDateTime::fromEpochMicros(std::int64_t microsSinceEpoch)
{
    // QDateTime holds only milliseconds, so the microseconds below them are split off here and
    // added back after the zone conversion. For -1 the parts are -1 ms and 999 µs, which add up to
    // -1 again.
    const std::int64_t ms = floorDiv(microsSinceEpoch, 1000);
    const std::int64_t restMicros = microsSinceEpoch - ms * 1000;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    const std::int64_t micros = std::int64_t(local.time().msecsSinceStartOfDay()) * 1000 + restMicros;
    return LocalDateTime(local.date(), micros);
}

std::optional<LocalDateTime> LocalDateTime::parseIso(const QString& text)
{
    // Groups 1 to 6 are the date and time parts, 7 the fraction, 8 the whole zone, 9 its sign, and
    // 10 and 11 its hours and minutes. The zone sits inside the optional time part, so a bare date
    // cannot carry one. Dashes and colons may be left out, as in "20250301T1405".
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-?(\\d\\d)-?(\\d\\d)(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
        "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // A group that took no part in the match captures nothing and counts as 0, so a date alone
    // means midnight.
    auto number = [&](int group) { return m.captured(group).isEmpty() ? 0 : m.captured(group).toInt(); };
    // The digits are decimal places, so they are filled up on the right: "5" becomes "500000",
    // which is 500 ms and not 5 µs. Cutting to six digits first also keeps toInt() from
    // overflowing.
    QString fraction = m.captured(7).left(6);
    while (fraction.size() < 6)
        fraction.append(QLatin1Char('0'));
    const int fractionMicros = fraction.toInt();
    const LocalDateTime value = of(number(1), number(2), number(3), number(4), number(5), number(6),
                                   fractionMicros / 1000, fractionMicros % 1000);
    // The pattern checks only the number of digits; of() is what rejects values such as month 13
    // or hour 24.
    if (!value.isValid())
        return std::nullopt;
    // Without a zone the text already is wall-clock time and is kept as written.
    if (m.captured(8).isEmpty())
        return value;

    // A zone designator names an instant: convert it to local wall-clock time.
    int offsetMinutes = 0;
    // With "Z" the sign group is empty and the offset stays 0.
    if (!m.captured(9).isEmpty()) {
        if (number(10) > 23 || number(11) > 59)
            return std::nullopt;
        offsetMinutes = (number(10) * 60 + number(11)) * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    // The parts are first counted as if they were UTC, then the offset is taken away:
    // 14:05:09+02:00 is 12:05:09 UTC. Doing this on the microsecond count lets the result cross
    // midnight, as 01:00+02:00 does, with no date handling here.
    const QDateTime utcMidnight(value.date(), QTime(0, 0), Qt::UTC);
    const std::int64_t epochMicros = utcMidnight.toMSecsSinceEpoch() * 1000 + value.microsOfDay()
        - std::int64_t(offsetMinutes) * 60'000'000LL;
    // Near the ends of the years 1 to 9999 the local time may fall outside them,
    // where toIsoString() could not write it in a form that reads back.
    const LocalDateTime local = fromEpochMicros(epochMicros);
    // fromEpochMicros() does not go through of(), so the year range has to be checked again after
    // the shift.
    if (local.date().year() < 1 || local.date().year() > 9999)
        return std::nullopt;
    return local;
}

QString LocalDateTime::toIsoString() const
{
    if (!isValid())
        return {};
    QString text = pad(m_date.year(), 4) + QLatin1Char('-') + pad(m_date.month(), 2) + QLatin1Char('-')
        + pad(m_date.day(), 2) + QLatin1Char('T') + pad(hour(), 2) + QLatin1Char(':') + pad(minute(), 2)
        + QLatin1Char(':') + pad(second(), 2) + QLatin1Char('.') + pad(millisecond(), 3);
    // The three extra digits directly follow the milliseconds, so the fraction has three or six
    // digits: 120 ms and 457 µs give ".120457".
    if (microsecond() != 0)
        text += pad(microsecond(), 3);
    return text;
}

EntryData::EntryData(std::initializer_list<std::pair<QString, QString>> values)
{
    // For a repeated key the last value wins, at the position of the first.
    for (const auto& [key, value] : values)
        insert(key, value);
}

void EntryData::insert(const QString& key, const QString& value)
{
    // The key list and the hash must hold the same keys. The test has to come before the hash
    // insert, which would make every key look known; a key set again keeps its old position.
    if (!m_values.contains(key))
        m_keys.append(key);
    m_values.insert(key, value);
}

void EntryData::remove(const QString& key)
{
    // The list is searched only if the hash held the key. A key removed and inserted again moves
    // to the end.
    if (m_values.remove(key) > 0)
        m_keys.removeOne(key);
}

std::optional<QString> EntryData::get(const QString& key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

VaultEntry VaultEntry::copyWith(const Changes& changes) const
{
    // Starts from a full copy and replaces only the members that are set, so a flag set to false
    // differs from one left out. The update time is not advanced here; the caller passes it in
    // changes.
    VaultEntry copy = *this;
    if (changes.title)
        copy.title = *changes.title;
    if (changes.data)
        copy.data = *changes.data;
    if (changes.attachments)
        copy.attachments = *changes.attachments;
    if (changes.restrictedPostDeath)
        copy.restrictedPostDeath = *changes.restrictedPostDeath;
    if (changes.destroyOnDeath)
        copy.destroyOnDeath = *changes.destroyOnDeath;
    if (changes.updatedAt)
        copy.updatedAt = *changes.updatedAt;
    return copy;
}

namespace {

using OrderedJson = nlohmann::ordered_json;

std::string utf8(const QString& text) { return text.toStdString(); }
QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The reference points into the object, which must outlive it. A member that is null counts as
// present and is left to the caller's kind check.
const OrderedJson& member(const OrderedJson& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
        throw EntryPayloadException(QStringLiteral("missing \"%1\"").arg(QLatin1String(key)));
    return *it;
}

QString stringMember(const OrderedJson& object, const char* key)
{
    const OrderedJson& value = member(object, key);
    if (!value.is_string())
        throw EntryPayloadException(QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key)));
    return fromUtf8(value.get_ref<const std::string&>());
}

bool flagMember(const OrderedJson& object, const char* key)
{
    const OrderedJson& value = member(object, key);
    if (!value.is_boolean())
        throw EntryPayloadException(QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key)));
    return value.get<bool>();
}

// The version of a stored payload: 1 when it has no "version".
int payloadVersion(const OrderedJson& object)
{
    const auto it = object.find("version");
    if (it == object.end())
        return 1;
    // An unsigned number above the signed 64-bit range turns negative in the conversion and so
    // fails the lower bound. A float such as 2.0 is refused too. dump() lets the message show a
    // value of any kind.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 1 || it->get<std::int64_t>() > kEntryPayloadVersion)
        throw EntryPayloadException(QStringLiteral("version %1 is not one this build reads")
                                        .arg(QString::fromStdString(it->dump())));
    return int(it->get<std::int64_t>());
}

LocalDateTime timeMember(const OrderedJson& object, const char* key)
{
    const QString text = stringMember(object, key);
    const auto parsed = LocalDateTime::parseIso(text);
    if (!parsed)
        throw EntryPayloadException(QStringLiteral("\"%1\" is not an ISO-8601 time: %2").arg(QLatin1String(key), text));
    return *parsed;
}

AttachmentRef attachmentFromJson(const OrderedJson& json)
{
    if (!json.is_object())
        throw EntryPayloadException(QStringLiteral("an attachment is not an object"));
    AttachmentRef ref;
    ref.id = stringMember(json, "id");
    ref.fileName = stringMember(json, "fileName");
    // Unsigned numbers must be tested first, because is_number_integer() is true for them as well.
    // The limit for floats lies just below 2^63, about 9.223e18, so the later cast cannot
    // overflow.
    const OrderedJson& size = member(json, "sizeBytes");
    if (!size.is_number())
        throw EntryPayloadException(QStringLiteral("\"sizeBytes\" is not a number"));
    // A fraction is cut off; a size no 64-bit integer holds is refused rather than wrapped.
    const bool inRange = size.is_number_unsigned()
        ? size.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max())
        : size.is_number_integer() || std::abs(size.get<double>()) < 9.2e18;
    if (!inRange)
        throw EntryPayloadException(QStringLiteral("\"sizeBytes\" is out of range"));
    ref.sizeBytes = size.is_number_float() ? std::int64_t(size.get<double>()) : size.get<std::int64_t>();
    // Missing and null both leave mimeType unset; the encoder writes null for that case.
    const auto mime = json.find("mimeType");
    if (mime != json.end() && !mime->is_null()) {
        if (!mime->is_string())
            throw EntryPayloadException(QStringLiteral("\"mimeType\" is not a string"));
        ref.mimeType = fromUtf8(mime->get_ref<const std::string&>());
    }
    return ref;
}

} // namespace

QByteArray encodeEntryPayload(const VaultEntry& entry)
{
    OrderedJson data = OrderedJson::object();
    // keys() gives the order of first setting, and the ordered JSON object keeps it. Walking the
    // hash directly would lose it.
    for (const QString& key : entry.data.keys())
        data[utf8(key)] = utf8(entry.data.value(key));
    OrderedJson attachments = OrderedJson::array();
    for (const AttachmentRef& ref : entry.attachments) {
        OrderedJson item = OrderedJson::object();
        item["id"] = utf8(ref.id);
        item["fileName"] = utf8(ref.fileName);
        item["sizeBytes"] = ref.sizeBytes;
        // Both branches are wrapped in the JSON type because a string and nullptr share no common
        // type.
        item["mimeType"] = ref.mimeType ? OrderedJson(utf8(*ref.mimeType)) : OrderedJson(nullptr);
        attachments.push_back(std::move(item));
    }
    // The order of these assignments is the order of the keys in the output.
    OrderedJson payload = OrderedJson::object();
    payload["version"] = kEntryPayloadVersion;
    payload["schemaSlug"] = utf8(entry.schemaSlug);
    payload["title"] = utf8(entry.title);
    payload["data"] = std::move(data);
    payload["attachments"] = std::move(attachments);
    payload["createdAt"] = utf8(entry.createdAt.toIsoString());
    payload["updatedAt"] = utf8(entry.updatedAt.toIsoString());
    payload["sectionId"] = utf8(entry.sectionId);
    payload["restrictedPostDeath"] = entry.restrictedPostDeath;
    payload["destroyOnDeath"] = entry.destroyOnDeath;
    return QByteArray::fromStdString(payload.dump());
}

VaultEntry decodeEntryPayload(const QByteArray& payload, const QString& id, const QString& foundIn)
{
    // With exceptions turned off, malformed text yields a discarded value, which is then reported
    // as this module's own exception.
    const OrderedJson json = OrderedJson::parse(payload.constBegin(), payload.constEnd(), nullptr, false);
    if (json.is_discarded())
        throw EntryPayloadException(QStringLiteral("not valid JSON"));
    if (!json.is_object())
        throw EntryPayloadException(QStringLiteral("not a JSON object"));

    // Read before the other members, so a payload of a newer version fails because of its version
    // and not because of some changed member.
    const int version = payloadVersion(json);
    VaultEntry entry;
    entry.id = id;
    entry.schemaSlug = stringMember(json, "schemaSlug");
    entry.title = stringMember(json, "title");

    const OrderedJson& data = member(json, "data");
    if (!data.is_object())
        throw EntryPayloadException(QStringLiteral("\"data\" is not an object"));
    // Items come in stored order, and insert() keeps that order for the next encoding.
    for (const auto& [key, value] : data.items()) {
        if (!value.is_string())
            throw EntryPayloadException(QStringLiteral("\"data\" value of \"%1\" is not a string").arg(fromUtf8(key)));
        entry.data.insert(fromUtf8(key), fromUtf8(value.get_ref<const std::string&>()));
    }

    const auto attachments = json.find("attachments");
    if (attachments != json.end() && !attachments->is_null()) {
        if (!attachments->is_array())
            throw EntryPayloadException(QStringLiteral("\"attachments\" is not a list"));
        for (const OrderedJson& item : *attachments)
            entry.attachments.append(attachmentFromJson(item));
    }
    entry.createdAt = timeMember(json, "createdAt");
    entry.updatedAt = timeMember(json, "updatedAt");
    // deriveDestroyOnDeath() reads entry.data, so this must stay after the loop that fills it.
    // From version 2 on, foundIn is not used: the section and flags come from the payload and must
    // all be present.
    if (version == 1) {
        entry.sectionId = foundIn;
        entry.restrictedPostDeath = false;
        entry.destroyOnDeath = deriveDestroyOnDeath(foundIn, entry.data);
    } else {
        entry.sectionId = stringMember(json, "sectionId");
        entry.restrictedPostDeath = flagMember(json, "restrictedPostDeath");
        entry.destroyOnDeath = flagMember(json, "destroyOnDeath");
    }
    return entry;
}

} // namespace tav
