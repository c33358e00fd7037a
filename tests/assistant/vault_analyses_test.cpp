// The expiry radar, the contradiction checker and the readiness over tables
// of snapshots, in the time zone of Paris (the test's environment), where
// local midnight is not UTC's.
#include "features/assistant/vault_analyses.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

using namespace tav;

namespace {

// Decodes UTF-8, which the Arabic digits and the accented names in the cases below need.
QString u8(const char* text) { return QString::fromUtf8(text); }

// Microseconds since the epoch of a local date and hour.
std::int64_t localMicros(int year, int month, int day, int hour)
{
    // A QDateTime built without a zone is in local time, so the result follows the TZ of the
    // process. Qt counts in milliseconds, hence the factor.
    return QDateTime(QDate(year, month, day), QTime(hour, 0)).toMSecsSinceEpoch() * 1000;
}

EntrySnapshot snapshot(const char* slug, const char* title, std::initializer_list<std::pair<QString, QString>> data)
{
    return {u8(slug), u8(title), EntryData(data)};
}

EntrySnapshot passport(const char* expiry)
{
    return snapshot("edit-identity-document", "Passport", {{QStringLiteral("expiryDate"), u8(expiry)}});
}

// Guards the day counts below. Under UTC, for one, the day of the clock change would have 24 hours
// and count as 1 instead of 0.
TEST(VaultAnalyses, RunInTheZoneTheTestFixed)
{
    EXPECT_EQ(QDateTime::currentDateTime().timeZone().id(), QByteArray("Europe/Paris"))
        << "run through ctest, which sets TZ";
}

// The limits apply to the truncated count, not to the exact distance. From 9 January at noon, 10
// January of the next year is 365.5 days off, counts as 365 and stays. From 15 June at 15:00, 16
// May is 30 days and 15 hours back, counts as -30 and stays, while 15 May counts as -31 and drops
// out.
TEST(ExpiryRadar, CountsWholeDaysToTheDatesLocalMidnightAndKeepsAYearAheadAndAMonthBehind)
{
    // For the trimmed date, 10 January 2027 is 209 days after 15 June 2026, less the 15 hours
    // already gone, so 208. At the clock change, midnight of 29 March to midnight of 30 March is
    // 23 hours and counts as 0; to 31 March it is 47 hours and counts as 1.
    const struct {
        const char* stored;
        std::int64_t now;
        std::optional<int> daysLeft; // none: not reported
    } cases[] = {
        // 364.5 and 365.5 days away at noon; 366.5 is beyond the year.
        {"2027-01-10", localMicros(2026, 1, 10, 12), 364},
        {"2027-01-10", localMicros(2026, 1, 9, 12), 365},
        {"2027-01-10", localMicros(2026, 1, 8, 12), std::nullopt},
        // Truncated toward zero on both sides of now.
        {"2026-06-16", localMicros(2026, 6, 15, 15), 0},
        {"2026-06-15", localMicros(2026, 6, 15, 15), 0},
        {"2026-06-14", localMicros(2026, 6, 15, 15), -1},
        {"2026-05-16", localMicros(2026, 6, 15, 15), -30},
        {"2026-05-15", localMicros(2026, 6, 15, 15), std::nullopt},
        // Only the ISO form reads, once trimmed.
        {"10/01/2027", localMicros(2026, 6, 15, 15), std::nullopt},
        {"2027-1-10", localMicros(2026, 6, 15, 15), std::nullopt},
        {" 2027-01-10 ", localMicros(2026, 6, 15, 15), 208},
        {"2027-01-10T10:00", localMicros(2026, 6, 15, 15), std::nullopt},
        {"٢٠٢٧-٠١-١٠", localMicros(2026, 6, 15, 15), std::nullopt},
        // Impossible days and months carry over.
        {"2024-02-30", localMicros(2024, 2, 29, 12), 0},  // 1 March
        {"2024-13-01", localMicros(2024, 12, 31, 12), 0}, // 1 January 2025
        {"2024-03-00", localMicros(2024, 2, 28, 12), 0},  // 29 February
        {"2025-00-10", localMicros(2024, 12, 9, 12), 0},  // 10 December 2024
        // Over the clock change of 29 March: the last day has 23 hours.
        {"2026-03-30", localMicros(2026, 3, 29, 0), 0},
        {"2026-03-31", localMicros(2026, 3, 29, 0), 1},
    };
    for (const auto& c : cases) {
        const QList<ExpiryAlert> alerts = scanExpiries({passport(c.stored)}, c.now);
        const std::string what = std::string(c.stored) + " at "
            + QDateTime::fromMSecsSinceEpoch(c.now / 1000).toString(Qt::ISODate).toStdString();
        if (!c.daysLeft) {
            EXPECT_TRUE(alerts.isEmpty()) << what;
            continue;
        }
        // Ends the test on a wrong count, since the next check reads the first alert.
        ASSERT_EQ(alerts.size(), 1) << what;
        // The alert carries the stored text, trimmed but not normalised: 2024-02-30 is counted as
        // 1 March yet reported as it was written.
        EXPECT_EQ(alerts[0], (ExpiryAlert{QStringLiteral("Passport"), u8(c.stored).trimmed(), *c.daysLeft})) << what;
    }
}

// A key qualifies by its name, whatever its case. createdOn holds a date well inside the window
// and still yields nothing, and neither does autoRenewal, whose value is no date.
TEST(ExpiryRadar, ReadsOnlyKeysNamingADueDateAndSortsBySoonest)
{
    const std::int64_t now = localMicros(2026, 6, 15, 9);
    const QList<EntrySnapshot> entries{
        snapshot("edit-digital-asset", "Cloud storage",
                 {{QStringLiteral("subscriptionRenewalDate"), QStringLiteral("2026-09-01")},
                  {QStringLiteral("autoRenewal"), QStringLiteral("true")},
                  {QStringLiteral("createdOn"), QStringLiteral("2026-06-20")}}),
        snapshot("edit-vehicle", "Car",
                 {{QStringLiteral("REGISTRATIONEXPIRY"), QStringLiteral("2026-06-10")},
                  {QStringLiteral("taxDueDate"), QStringLiteral("2026-07-01")}}),
        snapshot("my-identity", "My identity", {{QStringLiteral("primaryIdExpiresOn"), QStringLiteral("2026-06-25")}}),
    };
    // The order runs across entries, so the car's two dates are parted by the identity's. At 9:00
    // on 15 June, 10 June is 5 days and 9 hours back, which truncates to -5, and 25 June is 9 days
    // and 15 hours ahead, which gives 9.
    const QList<ExpiryAlert> expected{
        {QStringLiteral("Car"), QStringLiteral("2026-06-10"), -5},
        {QStringLiteral("My identity"), QStringLiteral("2026-06-25"), 9},
        {QStringLiteral("Car"), QStringLiteral("2026-07-01"), 15},
        {QStringLiteral("Cloud storage"), QStringLiteral("2026-09-01"), 77},
    };
    EXPECT_EQ(scanExpiries(entries, now), expected);
    EXPECT_TRUE(scanExpiries({}, now).isEmpty());
}

TEST(ContradictionChecker, FindsAFactRecordedDifferentlyInTheIdentityAndTheProfile)
{
    const auto identity = [](const char* nationality) {
        return snapshot("my-identity", "Me", {{QStringLiteral("primaryNationality"), u8(nationality)}});
    };
    // The key has a capital here and a small letter in the identity, so each contradiction found
    // between the two also shows that keys match whatever their case.
    const auto profile = [](const char* nationality) {
        return snapshot("edit-personal-profile", "Profile", {{QStringLiteral("PrimaryNationality"), u8(nationality)}});
    };
    const auto nationality = [](QStringList values) { return Contradiction{QStringLiteral("Nationality"), values}; };
    // Values are compared trimmed and lowered, but the first spelling met is the one reported: A,
    // B, a gives A and B. In the last case the profile comes first, so Irish precedes French,
    // while Nationality precedes Email although both entries write an email first.
    const struct {
        const char* what;
        QList<EntrySnapshot> entries;
        QList<Contradiction> found;
    } cases[] = {
        {"case and blanks agree", {identity("French"), profile("french ")}, {}},
        {"two values", {identity("French"), profile("British")}, {nationality({"French", "British"})}},
        {"first seen kept", {identity("A"), profile("B"), profile("a")}, {nationality({"A", "B"})}},
        {"blank values ignored", {identity("French"), profile("  "), profile("")}, {}},
        {"other schemas ignored",
         {identity("French"),
          snapshot("edit-family-member", "Sister", {{QStringLiteral("primaryNationality"), QStringLiteral("Irish")}})},
         {}},
        {"each topic in table order",
         {snapshot("edit-personal-profile", "Profile",
                   {{QStringLiteral("primaryEmail"), QStringLiteral("a@example.org")},
                    {QStringLiteral("primaryNationality"), QStringLiteral("Irish")}}),
          snapshot("my-identity", "Me",
                   {{QStringLiteral("primaryEmail"), QStringLiteral("A@example.org ")},
                    {QStringLiteral("primaryNationality"), QStringLiteral("French")},
                    {QStringLiteral("primaryemail"), QStringLiteral("b@example.org")}})},
         {nationality({"Irish", "French"}),
          Contradiction{QStringLiteral("Email"), {QStringLiteral("a@example.org"), QStringLiteral("b@example.org")}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findContradictions(c.entries), c.found) << c.what;
}

// The signature lowers the values, sorts them and joins them with a bar after the topic, so one
// disagreement keeps one signature when the entries are read in another order.
TEST(ContradictionChecker, SignsTheValuesWhateverTheOrderFound)
{
    const Contradiction one{QStringLiteral("Nationality"), {QStringLiteral("French"), QStringLiteral("British")}};
    const Contradiction other{QStringLiteral("Nationality"), {QStringLiteral("British"), QStringLiteral("French")}};
    EXPECT_EQ(one.signature(), QStringLiteral("Nationality:british|french"));
    EXPECT_EQ(other.signature(), one.signature());
    // Code-unit order: capitals before small letters never matter once
    // lowered, but "é" sorts after "z".
    const Contradiction accents{QStringLiteral("Nationality"), {u8("Émirienne"), QStringLiteral("Zambienne")}};
    EXPECT_EQ(accents.signature(), u8("Nationality:zambienne|émirienne"));
}

TEST(VaultReadinessFigure, BlendsTheIdentityWithTheShareOfSectionsHoldingAnEntry)
{
    // The mean of two shares: 3 of 8 sections is 0.375, and half of 0.375 + 1.0 is 0.6875.
    EXPECT_DOUBLE_EQ(computeVaultReadiness(3, 8, 1.0).overall, 0.6875);
    // With no sections at all the share counts as zero instead of dividing by zero, which leaves
    // half of 0.4.
    EXPECT_DOUBLE_EQ(computeVaultReadiness(0, 0, 0.4).overall, 0.2);
    EXPECT_DOUBLE_EQ(computeVaultReadiness(0, 8, 0.0).overall, 0.0);
    EXPECT_DOUBLE_EQ(computeVaultReadiness(8, 8, 1.0).overall, 1.0);
}

} // namespace
