/*
 * Turns the one text the form stores for a field into the value a control shows, and back. The
 * functions keep no value themselves: a caller passes the stored text in and stores what comes
 * out, with "" standing for no value. Picker dates go through readStoredDate and are then clamped
 * to a DateRange. Typed dates go through readTypedDate instead, whose error codes
 * fieldErrorMessage turns into localized text.
 */
#include "features/entry_editor/field_values.h"

#include "core/clock.h"
#include "features/entry_editor/entry_form_controller.h"

#include <QRegularExpression>

#include <utility>

namespace tav {

QString optionDisplayLabel(const FieldDef& field, const QString& option)
{
    // The label list may be shorter than the options: with three options and two labels the third
    // option is shown as itself. An option no longer in the list gives -1 and is shown as itself
    // too.
    const qsizetype at = field.options.indexOf(option);
    if (at >= 0 && at < field.optionLabels.size())
        return field.optionLabels.at(at);
    return option;
}

// Pieces are not trimmed, so "a, b" reads as "a" and " b". A piece must not hold a comma, or it
// reads back as two.
QStringList readCommaList(const QString& stored) { return stored.split(QLatin1Char(','), Qt::SkipEmptyParts); }

QString toggleCommaList(const QString& stored, const QString& piece)
{
    // Toggling "a" in "a,b,a" gives "b", and toggling "b" after that gives "", the text for no
    // value.
    QStringList pieces = readCommaList(stored);
    if (pieces.contains(piece))
        pieces.removeAll(piece);
    else
        pieces.append(piece);
    return pieces.join(QLatin1Char(','));
}

QString tapRadio(const QString& stored, const QString& option) { return stored == option ? QString() : option; }

QStringList readArrayItems(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    // Empty items are kept here, unlike in a comma list: "a||b" gives three items. Splitting an
    // empty text would give one empty item, which is why that case returns earlier.
    return stored.split(QLatin1Char('|'));
}

QString writeArrayItems(const QStringList& items)
{
    QStringList kept;
    for (const QString& item : items)
        if (!item.isEmpty())
            kept.append(item);
    return kept.join(QLatin1Char('|'));
}

FieldDef namespacedField(const FieldDef& parent, const FieldDef& sub)
{
    FieldDef f;
    f.key = parent.key + QLatin1Char('.') + sub.key;
    f.label = sub.label;
    f.type = sub.type;
    f.placeholder = sub.placeholder;
    f.required = sub.required;
    f.options = sub.options;
    f.optionLabels = sub.optionLabels;
    f.helpText = sub.helpText;
    f.sensitive = sub.sensitive;
    f.multiple = true;
    f.maxSizeMb = 50;
    return f;
}

QString formatStoredDate(QDate date)
{
    // The date must be valid: Qt gives 0 for each part of an invalid one, so the text would be
    // "0000-00-00", which readStoredDate reads as nothing.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

std::optional<QDate> readStoredDate(const QString& stored)
{
    const QString text = stored.trimmed();
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
        // The day is the one written in the text, with no conversion to local time:
        // "2024-03-01T23:30:00Z" is 1 March in every zone.
        if (at.isValid())
            date = at.date();
    }
    if (!date.isValid())
        return std::nullopt;
    return date;
}

DateRange datePickerRange(QDate today, int yearsAhead)
{
    return {QDate(1900, 1, 1), QDate(today.year() + yearsAhead, 1, 1)};
}

QDate localDate(const Clock& clock) { return QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date(); }

QDate datePickerInitialDate(const QString& stored, QDate today)
{
    return datePickerRange(today).clamp(readStoredDate(stored).value_or(today));
}

TypedDate readTypedDate(const QString& text, const DateRange& range)
{
    // The text with every digit as an ASCII one and any other character kept.
    QString ascii;
    // Needed because \d in the patterns below matches ASCII digits only. isDigit takes decimal
    // digits alone, so a "²" stays as it is and fails both patterns.
    for (const QChar c : text.trimmed()) {
        const int digit = c.digitValue();
        ascii.append(c.isDigit() && digit >= 0 ? QChar(u'0' + digit) : c);
    }
    if (ascii.isEmpty())
        return {};
    static const QRegularExpression whole(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    // Matches what can still grow into a full date, such as "20", "2024-" or "2024-03-1". It only
    // chooses between the two error codes; the date itself comes from the first pattern.
    static const QRegularExpression start(QStringLiteral("^\\d{1,4}$|^\\d{4}-(\\d{1,2}(-\\d?)?)?$"));
    const QRegularExpressionMatch m = whole.match(ascii);
    // A day of a lone "0" may still get its second digit.
    if (!m.hasMatch() || m.captured(3) == QStringLiteral("0"))
        return {std::nullopt, m.hasMatch() || start.match(ascii).hasMatch() ? FieldErrors::dateIncomplete
                                                                            : FieldErrors::dateFormat};
    const int year = m.captured(1).toInt();
    if (year < range.first.year() || year > range.last.year())
        return {std::nullopt, FieldErrors::dateOutOfRange};
    const QDate date(year, m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return {std::nullopt, FieldErrors::dateNotReal};
    // The year test alone is too coarse: with a range ending on 2074-01-01, "2074-06-01" passes it
    // and is turned down here.
    if (!range.contains(date))
        return {std::nullopt, FieldErrors::dateOutOfRange};
    return {date, QString()};
}

QString fieldErrorMessage(const AppLocalizations& messages, const QString& code, const QString& label)
{
    // Handled apart from the table because this message alone takes the label.
    if (code == FieldErrors::required)
        return messages.format(QStringLiteral("fieldRequiredMessage"), {{QStringLiteral("label"), label}});
    // The codes with a fixed message, and its key.
    static const std::pair<QString, QString> fixed[] = {
        {FieldErrors::invalidEmail, QStringLiteral("fieldInvalidEmail")},
        {FieldErrors::invalidNumber, QStringLiteral("fieldInvalidNumber")},
        {FieldErrors::numberTooSmall, QStringLiteral("fieldNumberTooSmall")},
        {FieldErrors::numberTooLarge, QStringLiteral("fieldNumberTooLarge")},
        {FieldErrors::dateIncomplete, QStringLiteral("fieldDateIncomplete")},
        {FieldErrors::dateFormat, QStringLiteral("fieldDateFormat")},
        {FieldErrors::dateNotReal, QStringLiteral("fieldDateNotReal")},
        {FieldErrors::dateOutOfRange, QStringLiteral("fieldDateOutOfRange")},
    };
    for (const auto& [known, key] : fixed)
        if (code == known)
            return messages.text(key);
    return code;
}

} // namespace tav
