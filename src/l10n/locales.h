#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace tav {

// One UI language. Its code ("en", "ar", …) is called the locale everywhere:
// in paths, in the stored setting, in C++ and in QML.
struct SupportedLocale {
    QString locale;
    QString nativeName;     // as the language names itself
    bool rtl = false;       // laid out right to left
    bool inPicker = true;   // offered by the headers' language menu
};

// The UI languages, in the order the language menu lists them.
const QList<SupportedLocale>& supportedLocales();

// The entry of a code, compared exactly ("EN" and "en-US" are not codes);
// nullptr for any other text.
const SupportedLocale* findLocale(QStringView locale);

// The code when it is a supported one, else the fallback "en".
QString resolveLocale(const QString& locale);
inline QString fallbackLocale() { return QStringLiteral("en"); }

// True when the language part of a platform locale name ("fr", "fr_CA",
// "fr-CA") is a supported code; country and script are ignored.
bool isSupportedLocale(QStringView localeName);

} // namespace tav
