/*
 * Matches language codes exactly against fixed lists, one for support and one for writing
 * direction.
 */
#include "app/locale_config.h"

namespace tav {

const QStringList& LocaleConfig::supportedCodes()
{
    static const QStringList codes{QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("ar")};
    return codes;
}

bool LocaleConfig::isSupportedCode(QStringView code)
{
    for (const QString& c : supportedCodes())
        if (code == c)
            return true;
    return false;
}

QString LocaleConfig::resolve(const QString& code)
{
    return isSupportedCode(code) ? code : fallbackCode();
}

bool LocaleConfig::isRtl(QStringView code)
{
    // Independent of the supported codes: "he" is right to left here, although resolve("he") gives
    // "en".
    return code == u"ar" || code == u"he" || code == u"fa" || code == u"ur";
}

} // namespace tav
