#include "l10n/long_date.h"

#include <QDateTime>
#include <QLocale>

namespace tav {

QString longInviteDate(const QString& iso, const QString& locale)
{
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(iso, Qt::ISODate);
    if (!when.isValid())
        return iso;
    const QDate date = when.toLocalTime().date();
    if (!date.isValid())
        return iso;
    // The long "yMMMMd" form of each language, as its users write a date.
    if (locale == u"fr")
        return QLocale(QLocale::French, QLocale::France).toString(date, QStringLiteral("d MMMM yyyy"));
    if (locale == u"es")
        return QLocale(QLocale::Spanish, QLocale::Spain).toString(date, QStringLiteral("d 'de' MMMM 'de' yyyy"));
    if (locale == u"ar")
        return QLocale(QLocale::Arabic, QLocale::Egypt).toString(date, QStringLiteral("d MMMM yyyy"));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("MMMM d, yyyy"));
}

} // namespace tav
