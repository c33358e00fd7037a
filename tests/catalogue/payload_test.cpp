// The stored form of an entry: key order, times to the microsecond, and the
// shapes a reader refuses.

#include "vaultdata/models.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

// Brings the awkward cases together in one entry: text outside ASCII, an empty value, an
// attachment with no bytes and no MIME type, and one time with microseconds beside one without.
// kGolden spells out the same entry, so the two must be changed together.
VaultEntry sampleEntry()
{
    VaultEntry entry;
    entry.id = QStringLiteral("3f1c2a9e-0b7d-4c51-9a63-5e2f8d4b7c10");
    entry.sectionId = QStringLiteral("home-possessions");
    entry.schemaSlug = QStringLiteral("edit-valuable");
    entry.title = QStringLiteral("Montre « Tank » ☆");
    // The keys are deliberately checked in this order, which is not alphabetical: itemName comes
    // before category. An encoder that sorted its keys would not reproduce kGolden.
    entry.data = {{"itemName", "Montre « Tank » ☆"}, {"category", "Watch"}, {"deliveryPreference", "Destroy"}, {"notes", ""}};
    entry.attachments = {
        {QStringLiteral("a1"), QStringLiteral("front.jpg"), 123456, QStringLiteral("image/jpeg")},
        {QStringLiteral("a2"), QStringLiteral("notes.bin"), 0, std::nullopt},
    };
    entry.destroyOnDeath = true;
    // The last two arguments are milliseconds and microseconds: 120 and 457 are written as
    // ".120457". The updatedAt below has 0 microseconds and is written with three digits, ".120".
    entry.createdAt = LocalDateTime::of(2025, 3, 1, 14, 5, 9, 120, 457);
    entry.updatedAt = LocalDateTime::of(2025, 3, 1, 14, 5, 9, 120, 0);
    return entry;
}

// The adjacent raw strings join into one line of JSON with no whitespace between them. It is
// compared byte for byte, so key order, the explicit null for a missing MIME type and the number
// of fraction digits are all part of the format.
const char* kGolden =
    R"({"version":2,"schemaSlug":"edit-valuable","title":"Montre « Tank » ☆","data":{"itemName":"Montre « Tank » ☆",)"
    R"("category":"Watch","deliveryPreference":"Destroy","notes":""},"attachments":[{"id":"a1","fileName":"front.jpg",)"
    R"("sizeBytes":123456,"mimeType":"image/jpeg"},{"id":"a2","fileName":"notes.bin","sizeBytes":0,"mimeType":null}],)"
    R"("createdAt":"2025-03-01T14:05:09.120457","updatedAt":"2025-03-01T14:05:09.120",)"
    R"("sectionId":"home-possessions","restrictedPostDeath":false,"destroyOnDeath":true})";

// A payload as builds before the section and flags were sealed wrote it.
QByteArray payloadWith(const char* dataJson, const char* attachmentsJson = R"(,"attachments":[])")
{
    // Has no version key, which is what marks the old form. Both arguments are pasted in as raw
    // JSON, so a case can supply a wrong type. attachmentsJson brings its own leading comma, and
    // passing "" leaves the key out altogether.
    return QByteArray(R"({"schemaSlug":"edit-memory-entry","title":"T","data":)") + dataJson + attachmentsJson
        + R"(,"createdAt":"2025-03-01T14:05:09.120","updatedAt":"2025-03-01T14:05:09.120"})";
}

// A payload of the current version: its head, then the given section and flags.
QByteArray sealedWith(const char* versionJson, const char* deliveryJson)
{
    // versionJson must end with a comma and deliveryJson must begin with one; otherwise the text
    // is not valid JSON and a case would be refused for the wrong reason.
    return QByteArray("{") + versionJson
        + R"("schemaSlug":"s","title":"t","data":{},"createdAt":"2025-03-01T14:05:09","updatedAt":"2025-03-01T14:05:09")"
        + deliveryJson + "}";
}

} // namespace

TEST(EntryPayload, WritesKeysInOrderWithMicroseconds)
{
    EXPECT_EQ(encodeEntryPayload(sampleEntry()), QByteArray(kGolden));
}

// The entry is decoded as if found in "to-be-destroyed" while the payload says "home-possessions".
// Equality with the original shows that the stored section wins over the place where it was found.
TEST(EntryPayload, ReadsBackWhatItWroteWhereverItIsFound)
{
    const VaultEntry original = sampleEntry();
    const VaultEntry read = decodeEntryPayload(QByteArray(kGolden), original.id, QStringLiteral("to-be-destroyed"));
    EXPECT_EQ(read, original);
    EXPECT_EQ(read.data.keys(), (QStringList{"itemName", "category", "deliveryPreference", "notes"}));
    EXPECT_EQ(read.createdAt.microsecond(), 457);
    // Encoding the decoded entry must give the same bytes again, so reading and saving an
    // unchanged entry does not alter its stored form.
    EXPECT_EQ(encodeEntryPayload(read), QByteArray(kGolden));
}

TEST(EntryPayload, AnOldPayloadTakesTheSectionItIsFoundInAndTheFlagsDerivedFromIt)
{
    struct Case {
        const char* data;
        const char* foundIn;
        bool destroyOnDeath;
    };
    // An old payload is marked for destruction either by its own preference or by the section it
    // lies in: "Transfer" gives false in home-possessions but true in to-be-destroyed. Missing
    // preferences count as no wish to destroy.
    const Case cases[] = {
        {R"({"deliveryPreference":"Transfer"})", "home-possessions", false},
        {R"({"deliveryPreference":"Destroy"})", "home-possessions", true},
        {R"({"deliveryPreference":"Transfer"})", "to-be-destroyed", true},
        {R"({})", "my-identity", false},
    };
    for (const Case& c : cases) {
        const VaultEntry entry = decodeEntryPayload(payloadWith(c.data), "id", QLatin1String(c.foundIn));
        EXPECT_EQ(entry.sectionId, QLatin1String(c.foundIn)) << c.data << c.foundIn;
        EXPECT_FALSE(entry.restrictedPostDeath) << c.data << c.foundIn;
        EXPECT_EQ(entry.destroyOnDeath, c.destroyOnDeath) << c.data << c.foundIn;
    }
    // Written again, it carries them.
    const VaultEntry old = decodeEntryPayload(payloadWith(R"({"deliveryPreference":"Destroy"})"), "id", "home-possessions");
    // The second decode names a different section on purpose. Once encoded, the payload holds
    // home-possessions itself, so the result equals the old entry and the new location has no
    // effect.
    EXPECT_EQ(decodeEntryPayload(encodeEntryPayload(old), "id", "to-be-destroyed"), old);
}

TEST(EntryPayload, ToleratesMissingOrNullAttachmentsAndFractionalSizes)
{
    EXPECT_TRUE(decodeEntryPayload(payloadWith(R"({"story":"x"})", ""), "id", "s").attachments.isEmpty());
    EXPECT_TRUE(decodeEntryPayload(payloadWith(R"({})", R"(,"attachments":null)"), "id", "s").attachments.isEmpty());
    // A size written as 12.0 is a whole number and is read as 12. The attachment also has no
    // mimeType key, which reads the same as an explicit null.
    const VaultEntry entry = decodeEntryPayload(
        payloadWith("{}", R"(,"attachments":[{"id":"a","fileName":"f","sizeBytes":12.0}])"), "id", "s");
    ASSERT_EQ(entry.attachments.size(), 1);
    EXPECT_EQ(entry.attachments[0].sizeBytes, 12);
    EXPECT_FALSE(entry.attachments[0].mimeType.has_value());
}

// Each payload must end in EntryPayloadException, not in a partly filled entry or some other
// exception type.
TEST(EntryPayload, RefusesWrongShapes)
{
    // Values in data must be strings, so numbers, nulls and lists are refused. The size
    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold. The last cases
    // show that a payload with a version gets no leniency: 0 and 3 are refused, and version 2 must
    // bring its section and both flags in the right types, where an old payload has them derived.
    const std::pair<const char*, QByteArray> cases[] = {
        {"number in data", payloadWith(R"({"story":"x","year":1992})")},
        {"null in data", payloadWith(R"({"story":null})")},
        {"list in data", payloadWith(R"({"tags":["a"]})")},
        {"data not an object", payloadWith(R"(["story"])")},
        {"attachment without size", payloadWith("{}", R"(,"attachments":[{"id":"a","fileName":"f"}])")},
        {"size as text", payloadWith("{}", R"(,"attachments":[{"id":"a","fileName":"f","sizeBytes":"12"}])")},
        {"size beyond 64 bits", payloadWith("{}", R"(,"attachments":[{"id":"a","fileName":"f","sizeBytes":7.7e23}])")},
        {"size beyond int64", payloadWith("{}", R"(,"attachments":[{"id":"a","fileName":"f","sizeBytes":9223372036854775808}])")},
        {"attachments not a list", payloadWith("{}", R"(,"attachments":{})")},
        {"missing title", R"({"schemaSlug":"s","data":{},"createdAt":"2025-03-01T14:05:09","updatedAt":"2025-03-01T14:05:09"})"},
        {"bad time", R"({"schemaSlug":"s","title":"t","data":{},"createdAt":"yesterday","updatedAt":"2025-03-01T14:05:09"})"},
        {"impossible date", R"({"schemaSlug":"s","title":"t","data":{},"createdAt":"2025-02-30T10:00:00","updatedAt":"2025-03-01T14:05:09"})"},
        {"not JSON", "{\"schemaSlug\":"},
        {"not an object", "[1,2]"},
        {"newer version", sealedWith(R"("version":3,)", R"(,"sectionId":"s","restrictedPostDeath":false,"destroyOnDeath":false)")},
        {"version 0", sealedWith(R"("version":0,)", R"(,"sectionId":"s","restrictedPostDeath":false,"destroyOnDeath":false)")},
        {"version as text", sealedWith(R"("version":"2",)", R"(,"sectionId":"s","restrictedPostDeath":false,"destroyOnDeath":false)")},
        {"version 2 without section", sealedWith(R"("version":2,)", R"(,"restrictedPostDeath":false,"destroyOnDeath":false)")},
        {"version 2 without a flag", sealedWith(R"("version":2,)", R"(,"sectionId":"s","restrictedPostDeath":false)")},
        {"flag as text", sealedWith(R"("version":2,)", R"(,"sectionId":"s","restrictedPostDeath":"false","destroyOnDeath":false)")},
        {"section as null", sealedWith(R"("version":2,)", R"(,"sectionId":null,"restrictedPostDeath":false,"destroyOnDeath":false)")},
    };
    // EXPECT_THROW lets the loop go on after a miss, and the text in what tells which payload was
    // accepted.
    for (const auto& [what, payload] : cases)
        EXPECT_THROW(decodeEntryPayload(payload, "id", "s"), EntryPayloadException) << what;
}

TEST(LocalDateTime, ParsesIsoForms)
{
    struct Case {
        const char* text;
        const char* iso; // nullptr when refused
    };
    // Missing parts are filled with zeros, so a bare date means midnight. Fraction digits beyond
    // the sixth are cut off and not rounded: .1204579 becomes .120457, not .120458. Hour 24, month
    // 13 and trailing text are refused outright, not carried over or ignored.
    const Case cases[] = {
        {"2025-03-01T14:05:09.120", "2025-03-01T14:05:09.120"},
        {"2025-03-01T14:05:09.120457", "2025-03-01T14:05:09.120457"},
        {"2025-03-01T14:05:09.1204579", "2025-03-01T14:05:09.120457"},
        {"2025-03-01T14:05:09.5", "2025-03-01T14:05:09.500"},
        {"2025-03-01 14:05:09", "2025-03-01T14:05:09.000"},
        {"2025-03-01T14:05", "2025-03-01T14:05:00.000"},
        {"2025-03-01", "2025-03-01T00:00:00.000"},
        {"20250301T140509", "2025-03-01T14:05:09.000"},
        {"2025-03-01T14:05:09.000001", "2025-03-01T14:05:09.000001"},
        {"2025-13-01T00:00:00", nullptr},
        {"2025-03-01T24:00:00", nullptr},
        {"2025-03-01T14:05:09+25:00", nullptr},
        {"0001-01-01T00:00:00+23:59", nullptr}, // before the year 1 in every local zone
        {"9999-12-31T23:59:00-23:59", nullptr}, // after the year 9999 in every local zone
        {"", nullptr},
        {"2025-03-01T14:05:09.120 trailing", nullptr},
    };
    for (const Case& c : cases) {
        const auto parsed = LocalDateTime::parseIso(QString::fromLatin1(c.text));
        if (!c.iso) {
            EXPECT_FALSE(parsed.has_value()) << c.text;
            // A refused form has no value to format, so the checks below must be skipped.
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << c.text;
        // The output is normalised and need not repeat the input: ".5" comes back as ".500", and
        // six digits appear only when there are microseconds to show.
        EXPECT_EQ(parsed->toIsoString(), QLatin1String(c.iso)) << c.text;
    }
}

// Both texts name one instant, since 16:05:09 at +02:00 is 14:05:09 UTC. The parsed value is local
// time and depends on the zone of the machine, so the test compares it with a converted instant
// and never with a fixed hour.
TEST(LocalDateTime, ZoneDesignatorsGiveLocalTimeOfTheSameInstant)
{
    const auto utc = LocalDateTime::parseIso(QStringLiteral("2025-03-01T14:05:09.120457Z"));
    const auto offset = LocalDateTime::parseIso(QStringLiteral("2025-03-01T16:05:09.120457+02:00"));
    ASSERT_TRUE(utc && offset);
    EXPECT_EQ(*utc, *offset);
    const QDateTime instant(QDate(2025, 3, 1), QTime(14, 5, 9, 120), Qt::UTC);
    // QDateTime stops at milliseconds. The 120 ms come from the QTime, are scaled to microseconds
    // by 1000, and the remaining 457 are added by hand.
    EXPECT_EQ(*utc, LocalDateTime::fromEpochMicros(instant.toMSecsSinceEpoch() * 1000 + 457));
    EXPECT_EQ(utc->microsecond(), 457);
}

TEST(VaultEntry, CopyWithKeepsIdentity)
{
    const VaultEntry entry = sampleEntry();
    // The sample has destroyOnDeath set to true, so passing false shows that an explicit false is
    // applied and not mistaken for a value left out. Members not named here, such as data, keep
    // the values of the original.
    const VaultEntry copy = entry.copyWith({.title = QStringLiteral("New"), .destroyOnDeath = false,
                                            .updatedAt = LocalDateTime::of(2026, 1, 2)});
    EXPECT_EQ(copy.id, entry.id);
    EXPECT_EQ(copy.sectionId, entry.sectionId);
    EXPECT_EQ(copy.schemaSlug, entry.schemaSlug);
    EXPECT_EQ(copy.createdAt, entry.createdAt);
    EXPECT_EQ(copy.data, entry.data);
    EXPECT_EQ(copy.title, QStringLiteral("New"));
    EXPECT_FALSE(copy.destroyOnDeath);
    EXPECT_EQ(copy.updatedAt.toIsoString(), QStringLiteral("2026-01-02T00:00:00.000"));
}
