/*
 * Holds the fixed table of UI languages and answers lookups in it by code.
 */
#include "l10n/locales.h"

namespace tav {

const QList<SupportedLocale>& supportedLocales()
{
    // Built once and never changed, so the pointers findLocale() gives into it stay valid.
    static const QList<SupportedLocale> locales{
        {QStringLiteral("en"), QStringLiteral("English"), false, true},
        {QStringLiteral("fr"), QStringLiteral("Français"), false, true},
        {QStringLiteral("es"), QStringLiteral("Español"), false, true},
        {QStringLiteral("ar"), QStringLiteral("العربية"), true, false},
    };
    return locales;
}

const SupportedLocale* findLocale(QStringView locale)
{
    for (const SupportedLocale& entry : supportedLocales())
        if (locale == entry.locale)
            return &entry;
    return nullptr;
}

QString resolveLocale(const QString& locale) { return findLocale(locale) ? locale : fallbackLocale(); }

bool isSupportedLocale(QStringView localeName)
{
    // end stops at the first separator or at the end of the name: "fr_CA" is cut at 2 and looked
    // up as "fr", while "pt-BR" becomes "pt" and is not found.
    qsizetype end = 0;
    while (end < localeName.size() && localeName[end] != u'_' && localeName[end] != u'-')
        ++end;
    return findLocale(localeName.left(end)) != nullptr;
}

} // namespace tav
