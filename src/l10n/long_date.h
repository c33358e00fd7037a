#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace tav {

// An ISO-8601 date or time as its local date in the long year-month-day form
// of the language ("March 5, 2025", "5 mars 2025"): a pattern of ours per
// language with the language's month names. The text itself when it does not
// read. The one long date of the application's pages.
QString longInviteDate(const QString& iso, const QString& locale);

// The long date above, ", " and the language's short time of day ("jm":
// "March 2, 2026, 9:00 AM", "2 mars 2026, 09:00"), in local time. The text
// itself when it does not read.
QString longDateAndTime(const QString& iso, const QString& locale);

// A date's abbreviated weekday, day of the month and abbreviated month
// ("EEE d MMM": "Wed 5 Mar", "mer. 5 mars"), a pattern of ours per language
// as above, in local time. The text itself when it does not read. The
// concierge's bookable days.
QString shortDayDate(const QString& iso, const QString& locale);

// Whether a text reads as an ISO-8601 date or date and time (the texts the
// functions above turn into dates).
bool readsAsIsoDate(const QString& iso);

// An ISO-8601 date and time as its local medium date without the year and
// its time of day, in the language's form: "Wed, Mar 5, 10:00 AM",
// "mer. 5 mars, 10:00". A pattern of ours per language, as above. Empty for
// the empty text; the text itself when it does not read. The review pages'
// dates.
QString formatReviewDate(const QString& iso, const QString& locale);

// A date as the language's medium date without the year ("MMMEd"): the
// abbreviated weekday, the day and the abbreviated month ("Sat, Mar 28",
// "sam. 28 mars", "sáb, 28 mar"). A pattern of ours per language.
QString mediumMonthDay(QDate date, const QString& locale);

// A time of day ("jm") in the language's clock: twelve hours in English and
// Arabic ("9:05 PM"), 24 in French ("21:05") and Spanish ("21:05"); with
// use24Hour, 24 hours in every language.
QString timeOfDay(QTime time, const QString& locale, bool use24Hour = false);

// Whether the system's own short time format counts 24 hours. Qt has no
// separate 24-hour switch; the system locale's format is what the system
// settings give it.
bool systemUses24HourClock();

} // namespace tav
