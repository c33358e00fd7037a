#pragma once

#include <QString>
#include <QStringList>

namespace tav {

// The four UI languages and the right-to-left rule. Codes are compared exactly,
// case included: "EN" and "en-US" are not supported codes.
struct LocaleConfig {
    static const QStringList& supportedCodes(); // "en", "fr", "es", "ar"
    static QString fallbackCode() { return QStringLiteral("en"); }
    static bool isSupportedCode(QStringView code);
    static QString resolve(const QString& code); // code when supported, else "en"
    static bool isRtl(QStringView code);         // "ar", "he", "fa", "ur"
};

} // namespace tav
