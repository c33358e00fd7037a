#pragma once

#include "l10n/app_localizations.h"
#include "vaultdata/entry_schema.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace tav {

class Clock;

// How each kind of field keeps its value as the one text the entry form
// stores. The form holds no key for a field without a value, so every
// function that produces a text gives "" for "no value".

// The label an option is shown with: the display label at the option's first
// position among the options when there is one there, else the option itself.
// What is stored is always the option.
QString optionDisplayLabel(const FieldDef& field, const QString& option);

// A list kept as its pieces joined with ",": reading drops empty pieces;
// toggling takes every occurrence of a piece out, or adds it at the end.
QStringList readCommaList(const QString& stored);
QString toggleCommaList(const QString& stored, const QString& piece);

// Multi-select: the chosen options in the order they were chosen.
inline QStringList readMultiSelect(const QString& stored) { return readCommaList(stored); }
inline QString toggleMultiSelect(const QString& stored, const QString& option) { return toggleCommaList(stored, option); }

// Radio: tapping the chosen option clears the value; any other stores it.
QString tapRadio(const QString& stored, const QString& option);

// Checkbox: "true" when on; no value when off.
inline const QString kCheckboxOn = QStringLiteral("true");
inline bool isCheckboxOn(const QString& stored) { return stored == kCheckboxOn; }
inline QString checkboxText(bool on) { return on ? kCheckboxOn : QString(); }

// Array: the items split at "|", none for an empty text; writing keeps the
// items that are not empty, joined with "|".
QStringList readArrayItems(const QString& stored);
QString writeArrayItems(const QStringList& items);

// A sub-field of a nested object as its own field of the form: under the
// parent's key, ".", its key; with its label, type, placeholder, required
// mark, options, option labels, help text and sensitivity; no sub-fields,
// several files allowed and 50 MB per file; nothing else.
FieldDef namespacedField(const FieldDef& parent, const FieldDef& sub);

// Dates: stored as "YYYY-MM-DD", the year padded to four digits, month and day
// to two.
QString formatStoredDate(QDate date);
// A stored text as a date: an ISO 8601 date, alone or followed by a time;
// nothing for any other text.
std::optional<QDate> readStoredDate(const QString& stored);

// The range of the date picker: from 1 January 1900 to 1 January of the year
// `yearsAhead` (50 unless told) years after today's.
struct DateRange {
    QDate first;
    QDate last;
    QDate clamp(QDate date) const { return date < first ? first : date > last ? last : date; }
    bool contains(QDate date) const { return date.isValid() && date >= first && date <= last; }
};
DateRange datePickerRange(QDate today, int yearsAhead = 50);
// Today in the local time zone, by the clock.
QDate localDate(const Clock& clock);
// Where the picker opens: the stored date, or today when the text is not a
// date, brought into the range (a stored date before 1900 opens on its first
// day, one after the range on its last).
QDate datePickerInitialDate(const QString& stored, QDate today);

// A date as typed into a date field, read in the form the field shows:
// "YYYY-MM-DD", the year in four digits, the month and the day in one or two
// (a day of a lone "0" is still being typed), digits of any script, spaces
// around it ignored. An empty text is no date and no error. Otherwise either the date,
// or the validation code of what is wrong, the first that applies:
// dateIncomplete (the start of such a text: "2024", "2024-03-", "2024-03-0"),
// dateFormat (any other text), dateOutOfRange (outside `range`, the year
// first: "1850-02-30" is out of range), dateNotReal (no such day in the
// calendar: "2023-02-29", "2024-04-31", "2024-13-01", "2024-0-5").
struct TypedDate {
    std::optional<QDate> date;
    QString error;
};
TypedDate readTypedDate(const QString& text, const DateRange& range);

// The message a field shows for a validation code of the entry form: for
// "fieldRequired" the field's displayed label followed by " is required",
// the fixed message of the other known codes, and any other code as itself.
QString fieldErrorMessage(const AppLocalizations& messages, const QString& code, const QString& label);

} // namespace tav
