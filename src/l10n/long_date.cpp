/*
 * Turns ISO-8601 texts, dates and times into the forms the pages show in each language. The
 * functions that take a text read it through localTimeOf(), so they agree on the local day and
 * hour, and they hand back a text that does not read. Each form then picks a fixed locale and
 * pattern by language code; a code other than fr, es or ar gets the English form. The forms with a
 * time add timeOfDay() to a date form.
 */
#include "l10n/long_date.h"

#include <QDateTime>
#include <QLocale>

namespace tav {

namespace {

// The local time of an ISO-8601 text; invalid when it does not read.
QDateTime localTimeOf(const QString& iso)
{
    // A text with "Z" or an offset is moved to the system's time zone, which can change its day:
    // "2025-03-05T23:30:00Z" is 6 March at UTC+1. A text without one is taken as local time
    // already.
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(iso, Qt::ISODate);
    return when.isValid() ? when.toLocalTime() : QDateTime();
}

} // namespace

QString longInviteDate(const QString& iso, const QString& locale)
{
    const QDateTime when = localTimeOf(iso);
    if (!when.isValid())
        return iso;
    const QDate date = when.date();
    if (!date.isValid())
        return iso;
    // The long "yMMMMd" form of each language, as its users write a date.
    if (locale == u"fr")
        return QLocale(QLocale::French, QLocale::France).toString(date, QStringLiteral("d MMMM yyyy"));
    // The quotes keep "de" as a word; unquoted, its d would be replaced by the day number. The
    // result is like "5 de marzo de 2025".
    if (locale == u"es")
        return QLocale(QLocale::Spanish, QLocale::Spain).toString(date, QStringLiteral("d 'de' MMMM 'de' yyyy"));
    if (locale == u"ar")
        return QLocale(QLocale::Arabic, QLocale::Egypt).toString(date, QStringLiteral("d MMMM yyyy"));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("MMMM d, yyyy"));
}

QString longDateAndTime(const QString& iso, const QString& locale)
{
    const QDateTime when = localTimeOf(iso);
    if (!when.isValid())
        return iso;
    // The clock is the language's own, not the system's, since use24Hour is left false. A text
    // with only a date reads as the start of its day, so English shows "12:00 AM" after it.
    const QString time = timeOfDay(when.time(), locale);
    return longInviteDate(iso, locale) + QStringLiteral(", ") + time;
}

QString shortDayDate(const QString& iso, const QString& locale)
{
    const QDateTime when = localTimeOf(iso);
    if (!when.isValid())
        return iso;
    // "EEE d MMM" in each language's own names of days and months.
    const QDate date = when.date();
    if (locale == u"fr")
        return QLocale(QLocale::French, QLocale::France).toString(date, QStringLiteral("ddd d MMM"));
    if (locale == u"es")
        return QLocale(QLocale::Spanish, QLocale::Spain).toString(date, QStringLiteral("ddd d MMM"));
    if (locale == u"ar")
        return QLocale(QLocale::Arabic, QLocale::Egypt).toString(date, QStringLiteral("ddd d MMM"));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("ddd d MMM"));
}

bool readsAsIsoDate(const QString& iso) { return localTimeOf(iso).isValid(); }

QString mediumMonthDay(QDate date, const QString& locale)
{
    if (!date.isValid())
        return {};
    // Unlike shortDayDate(), Spanish and Arabic put a comma after the weekday, Arabic its own
    // comma sign, and English puts the month before the day.
    if (locale == u"fr")
        return QLocale(QLocale::French, QLocale::France).toString(date, QStringLiteral("ddd d MMM"));
    if (locale == u"es")
        return QLocale(QLocale::Spanish, QLocale::Spain).toString(date, QStringLiteral("ddd, d MMM"));
    if (locale == u"ar")
        return QLocale(QLocale::Arabic, QLocale::Egypt).toString(date, QStringLiteral("ddd، d MMM"));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("ddd, MMM d"));
}

QString timeOfDay(QTime time, const QString& locale, bool use24Hour)
{
    if (!time.isValid())
        return {};
    // French and Spanish already count 24 hours, so use24Hour changes nothing for them. HH pads
    // the hour and H does not: five past nine is "09:05" in French and "9:05" in Spanish.
    if (locale == u"fr")
        return QLocale(QLocale::French, QLocale::France).toString(time, QStringLiteral("HH:mm"));
    if (locale == u"es")
        return QLocale(QLocale::Spanish, QLocale::Spain).toString(time, QStringLiteral("H:mm"));
    // AP also makes h count from 1 to 12, so 00:05 shows as 12:05 with the morning mark and 21:05
    // as 9:05 with the evening one.
    if (locale == u"ar")
        return QLocale(QLocale::Arabic, QLocale::Egypt).toString(time, use24Hour ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(time, use24Hour ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
}

bool systemUses24HourClock()
{
    const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    // A twelve-hour format carries an AM/PM mark written with an a in either case, as in "h:mm
    // AP"; "HH:mm" has none.
    return !format.contains(u'a', Qt::CaseInsensitive);
}

QString formatReviewDate(const QString& iso, const QString& locale)
{
    if (iso.isEmpty())
        return {};
    const QDateTime when = localTimeOf(iso);
    if (!when.isValid())
        return iso;
    // The medium month-day form with the weekday ("MMMEd") and the clock of
    // each language ("jm").
    return mediumMonthDay(when.date(), locale) + QStringLiteral(", ") + timeOfDay(when.time(), locale);
}

} // namespace tav
