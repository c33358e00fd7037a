#include "features/entry_editor/field_values.h"

#include "features/entry_editor/entry_form_controller.h"

namespace tav {

QString optionDisplayLabel(const FieldDef& field, const QString& option)
{
    const qsizetype at = field.options.indexOf(option);
    if (at >= 0 && at < field.optionLabels.size())
        return field.optionLabels.at(at);
    return option;
}

QStringList readCommaList(const QString& stored) { return stored.split(QLatin1Char(','), Qt::SkipEmptyParts); }

QString toggleCommaList(const QString& stored, const QString& piece)
{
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
        if (at.isValid())
            date = at.date();
    }
    if (!date.isValid())
        return std::nullopt;
    return date;
}

DateRange datePickerRange(QDate today) { return {QDate(1900, 1, 1), QDate(today.year() + 50, 1, 1)}; }

QDate datePickerInitialDate(const QString& stored, QDate today)
{
    return datePickerRange(today).clamp(readStoredDate(stored).value_or(today));
}

QString fieldErrorMessage(const AppLocalizations& messages, const QString& code, const QString& label)
{
    if (code == FieldErrors::required)
        return messages.format(QStringLiteral("fieldRequiredMessage"), {{QStringLiteral("label"), label}});
    if (code == FieldErrors::invalidEmail)
        return messages.text(QStringLiteral("fieldInvalidEmail"));
    if (code == FieldErrors::invalidNumber)
        return messages.text(QStringLiteral("fieldInvalidNumber"));
    if (code == FieldErrors::numberTooSmall)
        return messages.text(QStringLiteral("fieldNumberTooSmall"));
    if (code == FieldErrors::numberTooLarge)
        return messages.text(QStringLiteral("fieldNumberTooLarge"));
    return code;
}

} // namespace tav
