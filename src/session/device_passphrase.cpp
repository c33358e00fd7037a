/*
 * Checks a new device passphrase against fixed rules and gives QML a message key for the first one
 * broken. The QML object only chains the two free functions and keeps no state.
 */
#include "session/device_passphrase.h"

#include <algorithm>

namespace tav {

namespace {

// ASCII only, unlike QChar::isLetter: "é" does not count as a letter here.
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

std::optional<DevicePassphraseProblem> devicePassphraseProblem(QStringView passphrase, QStringView confirmation)
{
    if (passphrase.size() < kDevicePassphraseMinLength)
        return DevicePassphraseProblem::tooShort;
    if (std::none_of(passphrase.begin(), passphrase.end(), isAsciiLetter))
        return DevicePassphraseProblem::noLetters;
    if (std::none_of(passphrase.begin(), passphrase.end(), isAsciiDigit))
        return DevicePassphraseProblem::noNumbers;
    // Compared last, so "abc1" with a different confirmation reports tooShort, not mismatch.
    if (passphrase != confirmation)
        return DevicePassphraseProblem::mismatch;
    return std::nullopt;
}

QString devicePassphraseMessageKey(DevicePassphraseProblem problem)
{
    switch (problem) {
    case DevicePassphraseProblem::tooShort: return QStringLiteral("onboardingPassphraseTooShortError");
    case DevicePassphraseProblem::noLetters: return QStringLiteral("onboardingPassphraseNoLettersError");
    case DevicePassphraseProblem::noNumbers: return QStringLiteral("onboardingPassphraseNoNumbersError");
    case DevicePassphraseProblem::mismatch: return QStringLiteral("onboardingPassphraseMismatchError");
    }
    // Reached only by a value outside the enumerators; with no default above, compilers can warn
    // when a new problem has no case.
    return {};
}

DevicePassphraseQml::DevicePassphraseQml(QObject* parent) : QObject(parent) {}

// Made without a parent: the QML engine takes ownership of the singleton that create() returns.
DevicePassphraseQml* DevicePassphraseQml::create(QQmlEngine*, QJSEngine*) { return new DevicePassphraseQml(nullptr); }

QString DevicePassphraseQml::problemKey(const QString& passphrase, const QString& confirmation) const
{
    const std::optional<DevicePassphraseProblem> problem = devicePassphraseProblem(passphrase, confirmation);
    return problem ? devicePassphraseMessageKey(*problem) : QString();
}

} // namespace tav
