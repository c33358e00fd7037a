#pragma once

#include "core/tav_exception.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tav {

// A stored entry payload that does not have the expected shape.
using EntryPayloadException = NamedException<"EntryPayloadException">;

// A date and time of day without a zone, to the microsecond. QDateTime stops at
// milliseconds, and stored entry times keep microseconds.
class LocalDateTime {
public:
    LocalDateTime() = default;
    LocalDateTime(QDate date, std::int64_t microsOfDay);
    // Components; out-of-range parts give an invalid value.
    static LocalDateTime of(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0, int microsecond = 0);
    // The wall-clock time of the local zone at an instant.
    static LocalDateTime fromEpochMicros(std::int64_t microsSinceEpoch);

    // ISO-8601: "2025-03-01", "2025-03-01T14:05:09", a blank in place of the
    // "T", any number of fraction digits (beyond six they are cut off), and an
    // optional zone ("Z", "+02:00", "-0500") which converts to local time.
    // Returns nothing for any other text, and for a time with a zone whose local
    // time falls outside the years 1 to 9999.
    static std::optional<LocalDateTime> parseIso(const QString& text);

    // "2025-03-01T14:05:09.120", or "2025-03-01T14:05:09.120457" when the
    // microseconds within the millisecond are not zero.
    QString toIsoString() const;

    bool isValid() const { return m_date.isValid(); }
    QDate date() const { return m_date; }
    std::int64_t microsOfDay() const { return m_micros; }
    int hour() const { return int(m_micros / 3'600'000'000LL); }
    int minute() const { return int(m_micros / 60'000'000LL % 60); }
    int second() const { return int(m_micros / 1'000'000LL % 60); }
    int millisecond() const { return int(m_micros / 1000 % 1000); }
    int microsecond() const { return int(m_micros % 1000); }

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
    friend auto operator<=>(const LocalDateTime& a, const LocalDateTime& b)
    {
        if (auto c = a.m_date.toJulianDay() <=> b.m_date.toJulianDay(); c != 0)
            return c;
        return a.m_micros <=> b.m_micros;
    }

private:
    QDate m_date;
    std::int64_t m_micros = 0;
};

// One sealed attachment of an entry.
struct AttachmentRef {
    QString id;
    QString fileName;
    std::int64_t sizeBytes = 0;
    std::optional<QString> mimeType;

    friend bool operator==(const AttachmentRef&, const AttachmentRef&) = default;
};

// Field values of an entry by field key. Keys keep the order in which they were
// first set, so a stored payload reads back and writes out unchanged.
class EntryData {
public:
    EntryData() = default;
    EntryData(std::initializer_list<std::pair<QString, QString>> values);

    void insert(const QString& key, const QString& value);
    void remove(const QString& key);
    bool contains(const QString& key) const { return m_values.contains(key); }
    // The value under key, or nothing.
    std::optional<QString> get(const QString& key) const;
    // The value under key, or "".
    QString value(const QString& key) const { return m_values.value(key); }
    const QStringList& keys() const { return m_keys; }
    qsizetype size() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }

    friend bool operator==(const EntryData& a, const EntryData& b)
    {
        return a.m_keys == b.m_keys && a.m_values == b.m_values;
    }

private:
    QStringList m_keys;
    QHash<QString, QString> m_values;
};

// One entry of the vault. Values: a select or radio value is the option text; a
// ticked checkbox is "true" and a cleared one ""; entry references are record
// ids joined by ",".
struct VaultEntry {
    QString id;
    QString sectionId;
    QString schemaSlug;
    QString title;
    EntryData data;
    QList<AttachmentRef> attachments;
    bool restrictedPostDeath = false;
    bool destroyOnDeath = false;
    LocalDateTime createdAt;
    LocalDateTime updatedAt;

    // What copyWith may replace; id, section, schema and creation time stay.
    struct Changes {
        std::optional<QString> title = std::nullopt;
        std::optional<EntryData> data = std::nullopt;
        std::optional<QList<AttachmentRef>> attachments = std::nullopt;
        std::optional<bool> restrictedPostDeath = std::nullopt;
        std::optional<bool> destroyOnDeath = std::nullopt;
        std::optional<LocalDateTime> updatedAt = std::nullopt;
    };
    VaultEntry copyWith(const Changes& changes) const;

    friend bool operator==(const VaultEntry&, const VaultEntry&) = default;
};

// The version of the stored form of an entry that this build writes.
inline constexpr int kEntryPayloadVersion = 2;

// The stored form of an entry: UTF-8 JSON with the keys "version",
// "schemaSlug", "title", "data", "attachments", "createdAt", "updatedAt",
// "sectionId", "restrictedPostDeath", "destroyOnDeath" in that order. The
// section and the two flags are sealed with the rest, so where the entry is
// delivered cannot be changed without opening it; the id travels outside it.
QByteArray encodeEntryPayload(const VaultEntry& entry);

// Reads a stored payload into an entry with the given id. "attachments" may be
// missing or null; every "data" value must be a string and both times
// ISO-8601. A payload of version 1 (the one without "version") carries neither
// the section nor the flags: it takes foundIn as its section, and the flags the
// application always gave such an entry: restrictedPostDeath false,
// destroyOnDeath derived from its section and data. Throws
// EntryPayloadException for any other shape and for a version this build
// does not read.
VaultEntry decodeEntryPayload(const QByteArray& payload, const QString& id, const QString& foundIn);

} // namespace tav
