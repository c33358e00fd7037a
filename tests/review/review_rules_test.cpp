// The review rules: tokens and invitation ids, which entries a scope admits,
// which field keys a reviewer never sees, the effective status on a manual
// clock (and the dashboard's review figures by the same rule), the scope
// labels in four languages.
#include "features/dashboard/dashboard_cards.h"
#include "features/review/data/review_rules.h"
#include "l10n/app_localizations.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

using namespace tav;

namespace {

// Members go in the order listed, which the stripping test relies on when it compares key order.
// Assignment is by key, so a key given twice would end with the later value.
OrderedJson fieldsOf(std::initializer_list<std::pair<const char*, OrderedJson>> members)
{
    OrderedJson out = OrderedJson::object();
    for (const auto& [key, value] : members)
        out[key] = value;
    return out;
}

// Returns the keys in iteration order, so comparing the list checks their order as well as which
// ones are there.
QStringList keysOf(const OrderedJson& object)
{
    QStringList out;
    for (const auto& item : object.items())
        out.append(QString::fromStdString(item.key()));
    return out;
}

} // namespace

// The default source is used here. Two draws of 32 random bytes practically never coincide, so an
// equal pair means that the source repeats itself.
TEST(ReviewToken, SixtyFourLowerCaseHexDigitsThatDifferEachTime)
{
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    const QString first = generateReviewToken();
    const QString second = generateReviewToken();
    EXPECT_TRUE(hex.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(hex.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
}

// A fixed byte source replaces the random one, so the text and the id can be compared exactly.
TEST(ReviewToken, BytesInTheOrderDrawnWithTheirLeadingZerosAndTheIdFromTheFirstTwelve)
{
    // Filled in by the source below, so that the requested count can be checked after the call.
    int asked = 0;
    const QString token = generateReviewToken([&](int count) {
        asked = count;
        // The rest stays 0x11. The four bytes set next show the padding and the digit order: 00
        // and 0f need their leading zero, and a0 would read 0a if its halves were swapped.
        QByteArray bytes(count, char(0x11));
        bytes[0] = char(0x00);
        bytes[1] = char(0x0F);
        bytes[2] = char(0xA0);
        bytes[3] = char(0xFF);
        return bytes;
    });
    // 32 bytes at two digits each give the 64 characters. An unpadded byte would make the text
    // shorter.
    EXPECT_EQ(asked, 32);
    EXPECT_EQ(token.size(), 64);
    EXPECT_TRUE(token.startsWith(u"000fa0ff1111")) << token.toStdString();
    // The id is "inv_" plus the first twelve token characters, which are the six bytes 00 0f a0 ff
    // 11 11. That makes 4 + 12 = 16 characters.
    EXPECT_EQ(reviewInvitationId(token), QStringLiteral("inv_000fa0ff1111"));
    EXPECT_EQ(reviewInvitationId(token).size(), 16);
}

// Rows that expect no match pass the full scope list where the entry itself is at fault, so the
// refusal can't come from a scope left out.
TEST(ReviewScope, WhichEntriesEachScopeAdmits)
{
    // The full list also serves as the scope of several rows below. The assertion stops the test
    // if it changes, because a shortened list could make those rows pass for the wrong reason.
    const QStringList all = reviewScopeKeys();
    ASSERT_EQ(all, (QStringList{QStringLiteral("will"), QStringLiteral("trust"), QStringLiteral("insurance"),
                                QStringLiteral("real_estate"), QStringLiteral("financial"), QStringLiteral("business"),
                                QStringLiteral("digital_assets")}));
    // A scope matches through the document type or through the section. The type ignores case and
    // may match inside a word, as in "Accounting memo". The section id must be identical, so
    // "Home-Possessions" fails. "Operating agreement" under partners fits business but not
    // financial, so there the section decides. The number 7 is read as the text "7", which no
    // scope matches. One valid key is enough, even beside an unknown one.
    const struct {
        const char* what;
        const char* section;
        OrderedJson fields;
        QStringList scope;
        bool admitted;
    } cases[] = {
        {"case is ignored", "legal-financial-documents", fieldsOf({{"documentType", "Last WILL and testament"}}),
         {QStringLiteral("will")}, true},
        {"trust", "legal-financial-documents", fieldsOf({{"documentType", "Trustee appointment"}}),
         {QStringLiteral("trust")}, true},
        {"a keyword inside a longer word", "legal-financial-documents",
         fieldsOf({{"documentType", "Accounting memo"}}), {QStringLiteral("financial")}, true},
        {"a business section", "partners", fieldsOf({{"documentType", "Operating agreement"}}),
         {QStringLiteral("business")}, true},
        {"the wrong section", "partners", fieldsOf({{"documentType", "Operating agreement"}}),
         {QStringLiteral("financial")}, false},
        {"a whole section", "home-possessions", OrderedJson::object(), {QStringLiteral("real_estate")}, true},
        {"no document type", "legal-financial-documents", OrderedJson::object(), all, false},
        {"a null document type", "legal-financial-documents", fieldsOf({{"documentType", nullptr}}), all, false},
        {"an empty scope", "home-possessions", OrderedJson::object(), {}, false},
        {"an unknown key beside a valid one", "home-possessions", OrderedJson::object(),
         {QStringLiteral("bogus"), QStringLiteral("real_estate")}, true},
        {"an unknown key alone", "home-possessions", OrderedJson::object(), {QStringLiteral("bogus")}, false},
        {"a number as its text", "legal-financial-documents", fieldsOf({{"documentType", 7}}), all, false},
        {"section ids compare exactly", "Home-Possessions", OrderedJson::object(), all, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entryMatchesReviewScope(QString::fromLatin1(c.section), c.fields, c.scope), c.admitted) << c.what;
}

// The first loop lists keys that are withheld, the second the near misses that pass.
TEST(ReviewSecrets, KeysWithheldAndKeysPassing)
{
    // Case is ignored and most of these words match inside a longer key, so "secretaryName" is
    // withheld because it contains "secret". The two words of a phrase key may be joined directly
    // or by an underscore.
    for (const char* key : {"Password", "wifiPassword", "PIN", "pin", "recovery_phrase", "RecoveryPhrase", "seedphrase",
                            "private-key", "clientSecret", "secretaryName", "_internal"})
        EXPECT_TRUE(isSecretReviewField(QString::fromLatin1(key))) << key;
    // "pin" has to be the whole key: "pinCode" and "pin " pass, and so does "pin" with a line
    // break after it. The expected value is true for "_" alone, because a leading underscore
    // withholds a key while one further in, as in "a_b", does not.
    for (const char* key : {"pinCode", "pin ", "pin\n", "passcode", "a_b", "Notes", "recovery\nphrase", "_"})
        EXPECT_EQ(isSecretReviewField(QString::fromLatin1(key)), QLatin1String(key) == u"_") << key;
}

// Stripping looks at the top-level keys and returns a new object, with the remaining members in
// their old order.
TEST(ReviewSecrets, StrippingKeepsOrderAndValuesAndLeavesTheInputAlone)
{
    // The inner "password" must survive, because a nested value is carried over whole.
    const OrderedJson nested = fieldsOf({{"password", "inner values pass"}, {"list", OrderedJson::array({1, 2})}});
    const OrderedJson fields = fieldsOf({{"zeta", 1}, {"Password", "x"}, {"Notes", nested}, {"_internal", true},
                                         {"alpha", "a"}, {"pin", "1234"}});
    // A copy taken before the call, to show afterwards that the argument was not changed.
    const OrderedJson before = fields;
    const OrderedJson stripped = stripReviewSecrets(fields);
    EXPECT_EQ(keysOf(stripped), (QStringList{QStringLiteral("zeta"), QStringLiteral("Notes"), QStringLiteral("alpha")}));
    EXPECT_EQ(stripped["Notes"], nested);
    EXPECT_EQ(fields, before);
    // Input that is not an object has no members to keep and gives an empty result.
    EXPECT_TRUE(stripReviewSecrets(OrderedJson::array()).empty());
}

namespace {

// The status table on a manual clock: stored status, expiry, effective status.
struct StatusCase {
    // Printed when a row fails, since the loops give no other hint of which row it was.
    const char* what;
    QString status;
    // ISO text. An empty or unreadable one sets no limit, and the stored status stands.
    QString expiresAt;
    QString effective;
};

// The expiries are worked out from the clock as it stands at the call. Callers must evaluate the
// rows at the same time, or the one-second and one-millisecond margins no longer hold.
QList<StatusCase> statusTable(const ManualClock& clock)
{
    // Turns an offset from now into UTC text with milliseconds and a closing Z. The last row
    // depends on that Z being the final character.
    const auto iso = [&](std::int64_t deltaMs) {
        return QDateTime::fromMSecsSinceEpoch(clock.nowMs() + deltaMs, Qt::UTC).toString(Qt::ISODateWithMs);
    };
    // The LL suffix keeps the product in 64 bits: 365 days are 31,536,000,000 ms, too many for a
    // 32-bit int.
    const std::int64_t year = 365LL * 86'400'000;
    // Revoked and expired stay as stored even with a year left. In the last row iso(-1) ends in
    // 19.999Z, and swapping the Z for 999Z gives 19.999999Z. Cut to milliseconds that is 1 ms ago
    // and expired, whereas rounding up would reach the present moment and leave it pending.
    return {
        {"revoked before its expiry", QStringLiteral("revoked"), iso(year), QStringLiteral("revoked")},
        {"accepted, expired a second ago", QStringLiteral("accepted"), iso(-1000), QStringLiteral("expired")},
        {"accepted, expiring in a second", QStringLiteral("accepted"), iso(1000), QStringLiteral("accepted")},
        {"a stored expired one", QStringLiteral("expired"), iso(year), QStringLiteral("expired")},
        {"pending, no expiry", QStringLiteral("pending"), QString(), QStringLiteral("pending")},
        {"accepted, an expiry that does not read", QStringLiteral("accepted"), QStringLiteral("soon"),
         QStringLiteral("accepted")},
        {"pending, expired a millisecond ago with microseconds", QStringLiteral("pending"),
         iso(-1).chopped(1) + QStringLiteral("999Z"), QStringLiteral("expired")},
    };
}

} // namespace

TEST(ReviewStatus, TheEffectiveStatusOnTheClock)
{
    ManualClock clock(1'700'000'000'000); // 2023-11-14T22:13:20Z
    for (const StatusCase& c : statusTable(clock))
        EXPECT_EQ(effectiveReviewStatus(c.status, c.expiresAt, clock.nowMs()), c.effective)
            << c.what << " " << c.expiresAt.toStdString();
}

// 10:00 at +02:00 is 08:00 UTC, so dropping the offset would move the limit by two hours.
TEST(ReviewStatus, AnExpiryWithAnOffsetIsAnInstant)
{
    const QString expiry = QStringLiteral("2026-03-01T10:00:00+02:00");
    const std::int64_t instant = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch();
    EXPECT_EQ(effectiveReviewStatus(QStringLiteral("pending"), expiry, instant - 1), QStringLiteral("pending"));
    // The expiry instant itself still counts as valid. The status turns one millisecond later.
    EXPECT_EQ(effectiveReviewStatus(QStringLiteral("pending"), expiry, instant), QStringLiteral("pending"));
    EXPECT_EQ(effectiveReviewStatus(QStringLiteral("pending"), expiry, instant + 1), QStringLiteral("expired"));
}

TEST(ReviewStatus, AnExpiryReadsAsTheGeneralParserReadsIt)
{
    // The store's own form is read by a short path; every text must come out
    // as the general ISO parser reads it (after the cut to milliseconds).
    const auto general = [](const QString& text) -> std::optional<std::int64_t> {
        QString cut = text;
        // Keeps three fraction digits and drops the rest, so .123456Z becomes .123Z. Shorter
        // fractions such as .5Z don't match and stay as they are.
        cut.replace(QRegularExpression(QStringLiteral("(\\.\\d{3})\\d+")), QStringLiteral("\\1"));
        const QDateTime at = QDateTime::fromString(cut, Qt::ISODateWithMs);
        // Unreadable text gives no value, so both readers must also agree on what they reject.
        return at.isValid() ? std::optional(at.toMSecsSinceEpoch()) : std::nullopt;
    };
    // 1969-12-31T23:59:59.999Z is -1 ms, a real value that must not be taken for a failure. The
    // text without a zone is read as local time, so comparing with the parser instead of a fixed
    // number keeps the test independent of the machine's zone.
    const QStringList texts{
        QStringLiteral("2026-03-01T10:00:00.000Z"),     QStringLiteral("2026-03-01T10:00:00Z"),
        QStringLiteral("2026-03-01T10:00:00.5Z"),       QStringLiteral("2026-03-01T10:00:00.25Z"),
        QStringLiteral("2026-03-01T10:00:00.123456Z"),  QStringLiteral("1969-12-31T23:59:59.999Z"),
        QStringLiteral("2024-02-29T23:59:59.999999Z"),  QStringLiteral("2023-02-29T10:00:00.000Z"),
        QStringLiteral("2026-13-01T10:00:00.000Z"),     QStringLiteral("2026-03-01T24:00:00.000Z"),
        QStringLiteral("2026-03-01T10:60:00.000Z"),     QStringLiteral("2026-03-01T10:00:00.Z"),
        QStringLiteral("2026-03-01T10:00:00.1x3Z"),     QStringLiteral("2026-03-01 10:00:00.000Z"),
        QStringLiteral("2026-03-01T10:00:00.000+02:00"), QStringLiteral("2026-03-01T10:00:00"),
        QStringLiteral("soon"),                         QString(),
    };
    for (const QString& text : texts)
        EXPECT_EQ(reviewExpiryMs(text), general(text)) << text.toStdString();
}

TEST(ReviewStatus, TheDashboardCountsActiveInvitationsByTheSameRule)
{
    ManualClock clock(1'700'000'000'000);
    for (const StatusCase& c : statusTable(clock)) {
        DemoReviewInvitation invitation;
        invitation.id = QStringLiteral("inv_1");
        invitation.status = c.status;
        invitation.expiresAt = c.expiresAt;
        // A new list for each row, so the count can be no more than one.
        DemoList<DemoReviewInvitation> invitations;
        invitations.append(invitation);
        const ReviewCounts counts = countReviews(invitations, {}, clock.nowMs());
        // The expectation comes from the effective status, not the stored one: the row stored as
        // accepted that ran out a second ago is judged as expired.
        EXPECT_EQ(counts.active, isActiveReviewStatus(c.effective) ? 1 : 0) << c.what;
    }
}

TEST(ReviewLabels, EachFunctionInFourLanguagesAndUnknownKeysAsThey)
{
    // Each column belongs to a different function and a different scope key: label to insurance,
    // hint to real_estate, portal to digital_assets.
    const struct {
        const char* locale;
        const char* label;
        const char* hint;
        const char* portal;
    } cases[] = {
        {"en", "Insurance policies", "Properties and deeds", "Digital assets"},
        {"fr", "Polices d'assurance", "Biens et actes de propriété", "Actifs numériques"},
        {"es", "Pólizas de seguro", "Propiedades y escrituras", "Activos digitales"},
        {"ar", "وثائق التأمين", "الممتلكات وسندات الملكية", "الأصول الرقمية"},
    };
    for (const auto& c : cases) {
        const AppLocalizations& m = lookupAppLocalizations(QString::fromLatin1(c.locale));
        EXPECT_EQ(reviewScopeLabel(m, QStringLiteral("insurance")), QString::fromUtf8(c.label)) << c.locale;
        EXPECT_EQ(reviewScopeHint(m, QStringLiteral("real_estate")), QString::fromUtf8(c.hint)) << c.locale;
        EXPECT_EQ(reviewPortalScopeLabel(m, QStringLiteral("digital_assets")), QString::fromUtf8(c.portal)) << c.locale;
        // An unknown key comes back unchanged in every language, so a scope without a translation
        // still shows some text.
        EXPECT_EQ(reviewScopeLabel(m, QStringLiteral("bogus")), QStringLiteral("bogus"));
        EXPECT_EQ(reviewScopeHint(m, QStringLiteral("bogus")), QStringLiteral("bogus"));
        EXPECT_EQ(reviewPortalScopeLabel(m, QStringLiteral("bogus")), QStringLiteral("bogus"));
    }
}
