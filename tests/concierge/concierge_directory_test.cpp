// The concierge directory's constant data and helpers: the look-ups and their
// fallbacks, the data's invariants, the availability on a manual clock in a
// fixed time zone, prices and date-times in the four languages.
#include "features/concierge/data/concierge_directory.h"
#include "l10n/app_localizations.h"
#include "support/fixed_time_zone.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

using namespace tav;
using namespace Qt::StringLiterals;

namespace {

// Checks the look-ups, the demonstration data and the texts made from prices and dates. The
// fixture holds the time zone fixed while a test runs, and clockAt turns a local date and time
// into the clock that the availability is built from. The invariants walk the data itself: the
// loop over the profiles gathers the initials that the later loop over the testimonials needs, so
// their order matters.
const QString base = u"https://portraits.test"_s;

const AppLocalizations& en() { return lookupAppLocalizations(u"en"); }

// Runs the tests in New York's zone (five hours behind UTC in winter), so that
// a local evening is already the next day in UTC.
class ConciergeDirectoryTest : public ::testing::Test {
protected:
    // A manual clock at a local date and time of the zone above.
    static ManualClock clockAt(const QString& localIso)
    {
        // The text carries no offset, so Qt reads it as local time and the instant depends on the
        // zone in force. This must therefore run while the fixture is alive: 2026-03-06T23:30:00
        // becomes 04:30 UTC on the 7th.
        const QDateTime local = QDateTime::fromString(localIso, Qt::ISODate);
        return ManualClock(local.toMSecsSinceEpoch());
    }

private:
    test::FixedTimeZone m_zone{"America/New_York"};
};

QStringList idsOf(const QList<ConciergeTestimonialData>& list)
{
    QStringList out;
    for (const auto& t : list)
        out.append(t.id);
    return out;
}

} // namespace

TEST_F(ConciergeDirectoryTest, LookUpsAndTheirFallbacks)
{
    const ConciergeDirectory live;
    EXPECT_TRUE(live.profiles().isEmpty());
    EXPECT_FALSE(live.bySlug(u"margaux-vaillancourt"_s));
    const auto first = conciergeTestimonialProfile(u"margaux-vaillancourt"_s, base);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, conciergeDemoProfiles(base).first());
    EXPECT_EQ(first->pictureAddress, base + u"/margaux-vaillancourt.png"_s);
    EXPECT_FALSE(conciergeTestimonialProfile(u"nobody"_s, base));

    // A directory that holds a profile finds the first with the slug.
    ConciergeProfileData other = *first;
    // Both entries keep the same slug and differ only in this name, which tells below which of
    // them was found.
    other.displayName = u"Second"_s;
    const ConciergeDirectory filled({*first, other});
    EXPECT_EQ(filled.bySlug(u"margaux-vaillancourt"_s)->displayName, first->displayName);

    EXPECT_EQ(idsOf(testimonialsForConcierge(u"margaux-vaillancourt"_s)),
              QStringList({u"t-mv-1"_s, u"t-mv-2"_s, u"t-mv-3"_s}));
    EXPECT_TRUE(testimonialsForConcierge(u"nobody"_s).isEmpty());

    // A known id, an unknown one and a null string. The names fall back to the private tier, while
    // the price and the duration further down give nothing for an unknown id.
    for (const QString& id : {u"private"_s, u"gold"_s, QString()}) {
        EXPECT_EQ(conciergeTierShort(en(), id), u"Private"_s) << id.toStdString();
        EXPECT_EQ(conciergeTierFull(en(), id), u"Concierge Private"_s) << id.toStdString();
    }
    EXPECT_EQ(conciergeTierShort(en(), u"setup"_s), u"Setup"_s);
    EXPECT_EQ(conciergeTierFull(lookupAppLocalizations(u"fr"), u"plus"_s), u"Concierge Plus"_s);
    EXPECT_EQ(conciergeTierPrice(u"plus"_s).value_or(-1), 2400);
    EXPECT_EQ(conciergeTierCadence(u"private"_s).value_or(QString()), u"starts_at"_s);
    EXPECT_FALSE(conciergeTierPrice(u"gold"_s));
    EXPECT_FALSE(conciergeTierDurationMinutes(u"gold"_s));

    // An unlisted code still gives an entry to show: the globe as its flag and the code in
    // capitals as its name.
    EXPECT_EQ(conciergeLanguageMeta(u"it"_s), (ConciergeLanguage{u"it"_s, u"🌐"_s, u"IT"_s}));
    EXPECT_EQ(conciergeLanguageMeta(u"ar"_s).nativeName, u"العربية"_s);

    EXPECT_EQ(conciergeRegionLabel(en(), u"UK"_s), u"United Kingdom"_s);
    EXPECT_EQ(conciergeRegionLabel(en(), u"Atlantis"_s), u"Atlantis"_s);
    EXPECT_EQ(conciergeSpecialtyLabel(en(), u"cross_border"_s), u"Cross-border"_s);
    EXPECT_EQ(conciergeSpecialtyLabel(en(), u"alchemy"_s), u"alchemy"_s);

    EXPECT_EQ(conciergeTestimonialBody(en(), u"t-zz-9"_s, u"fallback"_s), u"fallback"_s);
    // The expected text is fetched by its own key, which shows how the id t-xz-2 is matched to
    // conciergeTestimonialXz2. Getting the fallback here would mean that the id was not found.
    EXPECT_EQ(conciergeTestimonialBody(lookupAppLocalizations(u"es"), u"t-xz-2"_s, u"fallback"_s),
              lookupAppLocalizations(u"es").text(u"conciergeTestimonialXz2"_s));

    ConciergeProfileData stranger = *first;
    // The translations go by slug, so changing it alone leaves nothing to translate and the copy
    // equals its source.
    stranger.slug = u"someone-else"_s;
    EXPECT_EQ(stranger.localized(lookupAppLocalizations(u"fr")), stranger);
    const ConciergeProfileData french = first->localized(lookupAppLocalizations(u"fr"));
    EXPECT_EQ(french.city, u"Montréal, Québec"_s);
    EXPECT_EQ(french.displayName, first->displayName);
    EXPECT_EQ(first->localized(en()), *first);
}

TEST_F(ConciergeDirectoryTest, DataInvariants)
{
    const QList<ConciergeProfileData> profiles = conciergeDemoProfiles(base);
    ASSERT_EQ(profiles.size(), 8);
    ASSERT_EQ(conciergeTestimonials().size(), 17);
    const QStringList tierOrder = conciergeTierIds();
    // English is left out because the data is itself in English, and the checks for a differing
    // text would fail.
    const AppLocalizations* others[] = {&lookupAppLocalizations(u"fr"), &lookupAppLocalizations(u"es"),
                                        &lookupAppLocalizations(u"ar")};

    QHash<QString, QString> initialsBySlug;
    for (const ConciergeProfileData& p : profiles) {
        SCOPED_TRACE(p.slug.toStdString());
        EXPECT_TRUE(QRegularExpression(u"^[a-z]+(-[a-z]+)*$"_s).match(p.slug).hasMatch());
        // Given name and first family name; a title is left out.
        QStringList words = p.displayName.split(u' ');
        // Has to go before the words are indexed, or the title's letter would be taken for the
        // given name's initial.
        words.removeAll(u"Maître"_s);
        EXPECT_EQ(p.initials, QString(words.at(0).front()) + words.at(1).front());
        initialsBySlug.insert(p.slug, p.initials.toLower());
        // Starting at -1 and asking for strictly more checks three things: the tiers keep the
        // common order, none is repeated, and an unknown one fails even in first place, because
        // indexOf gives -1 for it.
        int last = -1;
        for (const QString& tier : p.tierIds) {
            EXPECT_GT(tierOrder.indexOf(tier), last) << tier.toStdString();
            last = tierOrder.indexOf(tier);
        }
        for (const QString& key : p.specialtyKeys)
            EXPECT_TRUE(conciergeSpecialtyKeys().contains(key)) << key.toStdString();
        // The globe belongs to the fallback entry, so another flag shows that the code is listed.
        for (const QString& code : p.languageCodes)
            EXPECT_NE(conciergeLanguageMeta(code).flag, u"🌐"_s) << code.toStdString();
        EXPECT_TRUE(conciergeRegionKeys().contains(p.regionKey));
        EXPECT_EQ(p.credentials.size(), 3);
        for (const AppLocalizations* messages : others) {
            const ConciergeProfileData l = p.localized(*messages);
            EXPECT_NE(l.headline, p.headline) << messages->localeName().toStdString();
            EXPECT_NE(l.biography, p.biography) << messages->localeName().toStdString();
            EXPECT_NE(l.tagline, p.tagline) << messages->localeName().toStdString();
            EXPECT_FALSE(l.city.isEmpty());
        }
    }

    QHash<QString, int> running;
    for (const ConciergeTestimonialData& t : conciergeTestimonials()) {
        SCOPED_TRACE(t.id.toStdString());
        ASSERT_TRUE(initialsBySlug.contains(t.conciergeSlug));
        // A slug's first use inserts 0, so the count runs 1, 2, 3 in list order. With the initials
        // mv the ids must be t-mv-1, t-mv-2 and t-mv-3, without a gap or a swap.
        const int number = ++running[t.conciergeSlug];
        EXPECT_EQ(t.id, u"t-%1-%2"_s.arg(initialsBySlug.value(t.conciergeSlug)).arg(number));
        EXPECT_GE(t.rating, 1);
        EXPECT_LE(t.rating, 5);
        // The fallback is a question mark so that an id without a text shows as a difference;
        // passing the body would hide it.
        EXPECT_EQ(conciergeTestimonialBody(en(), t.id, u"?"_s), t.body);
        for (const AppLocalizations* messages : others) {
            // Here the body is the fallback, so a missing translation gives it back and the
            // comparison below fails.
            const QString body = conciergeTestimonialBody(*messages, t.id, t.body);
            EXPECT_NE(body, t.body) << messages->localeName().toStdString();
        }
    }
}

TEST_F(ConciergeDirectoryTest, AvailabilityFollowsTheLocalDay)
{
    static const QStringList times = {u"09:00"_s, u"10:30"_s, u"14:00"_s, u"15:30"_s, u"17:00"_s};
    const ConciergeProfileData profile = conciergeDemoProfiles(base).first();

    // The day counts fit thirty calendar days from the start day, weekends left out. Saturday 7
    // March reaches 5 April, four working weeks or 20 days; Monday the 9th reaches 7 April, 22
    // days; Friday the 6th reaches 4 April, 21 days. Taking the day in UTC would lose that Friday.
    const struct {
        const char* start; // local time
        int days;
        const char* first;
    } cases[] = {
        {"2026-03-07T10:00:00", 20, "2026-03-09"}, // a Saturday
        {"2026-03-09T08:00:00", 22, "2026-03-09"}, // a Monday
        {"2026-03-06T23:30:00", 21, "2026-03-06"}, // a Friday night, Saturday in UTC
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const ManualClock clock = clockAt(QString::fromLatin1(c.start));
        const QList<ConciergeDay> days = buildConciergeAvailability(profile, clock);
        ASSERT_EQ(days.size(), c.days);
        EXPECT_EQ(days.first().date, QString::fromLatin1(c.first));
        for (const ConciergeDay& day : days) {
            const QDate date = QDate::fromString(day.date, Qt::ISODate);
            EXPECT_LT(date.dayOfWeek(), int(Qt::Saturday)) << day.date.toStdString();
            EXPECT_GE(day.times.size(), 2);
            EXPECT_LE(day.times.size(), 4);
            for (qsizetype i = 0; i < day.times.size(); ++i) {
                EXPECT_TRUE(times.contains(day.times.at(i))) << day.times.at(i).toStdString();
                // The hours have two digits, so the order of the texts is the order of the times;
                // strictly less also rules out a repeat.
                if (i > 0)
                    EXPECT_LT(day.times.at(i - 1), day.times.at(i));
            }
        }
        // Later on the same day, the same days and times.
        ManualClock later = clockAt(QString::fromLatin1(c.start));
        // Ten minutes keep even the 23:30 case on its own local date, at 23:40.
        later.advanceMs(10 * 60 * 1000);
        EXPECT_EQ(buildConciergeAvailability(profile, later), days);
    }

    // The seed is the slug's code units summed modulo 997: "margaux-vaillancourt"
    // sums to 2102, seed 108; on a Monday (offset 0) v = 108, two slots at
    // indexes 3 and 4.
    const QList<ConciergeDay> monday = buildConciergeAvailability(profile, clockAt(u"2026-03-09T08:00:00"_s));
    EXPECT_EQ(monday.first().times, QStringList({u"15:30"_s, u"17:00"_s}));
}

TEST_F(ConciergeDirectoryTest, PricesInTheFourLanguages)
{
    const struct {
        const char* language;
        int amount;
        QString expected;
    } cases[] = {
        {"en", 799, u"$799"_s},
        {"en", 2400, u"$2,400"_s},
        {"en", 5000, u"$5,000"_s},
        {"en", 0, u"$0"_s},
        {"fr", 2400, u"2\u202f400\u00a0$"_s},
        {"es", 5000, u"5000\u00a0$"_s},
        {"ar", 2400, u"٢٬٤٠٠\u00a0$"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatConciergePrice(c.amount, QString::fromLatin1(c.language)), c.expected)
            << c.language << " " << c.amount;

    // A formatter that gives an empty text. The result is then a dollar sign before the number in
    // the default locale, not in the French asked for.
    const auto failing = [](int, const QString&) { return QString(); };
    EXPECT_EQ(formatConciergePriceWith(2400, u"fr"_s, failing), u"$"_s + QLocale().toString(2400));
}

TEST_F(ConciergeDirectoryTest, DateTimesInTheFourLanguages)
{
    // Without an offset the time is read in the fixture's zone and stays 9:00; the next text ends
    // in Z and is moved to that zone.
    const QString local = u"2026-03-02T09:00:00.000"_s;
    const QString utc = u"2026-03-02T09:00:00Z"_s; // 04:00 in New York
    const struct {
        const char* language;
        QString iso;
        QString expected;
    } cases[] = {
        {"en", QString(), QString()},
        {"fr", u"soon"_s, u"soon"_s},
        {"en", local, u"March 2, 2026, 9:00 AM"_s},
        {"en", utc, u"March 2, 2026, 4:00 AM"_s},
        {"fr", local, u"2 mars 2026, 09:00"_s},
        {"fr", utc, u"2 mars 2026, 04:00"_s},
        {"es", local, u"2 de marzo de 2026, 9:00"_s},
        {"es", utc, u"2 de marzo de 2026, 4:00"_s},
        {"ar", local, u"٢ مارس ٢٠٢٦, ٩:٠٠ ص"_s},
        {"ar", utc, u"٢ مارس ٢٠٢٦, ٤:٠٠ ص"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatConciergeDateTime(c.iso, QString::fromLatin1(c.language)), c.expected)
            << c.language << " " << c.iso.toStdString();
}
