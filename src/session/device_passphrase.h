#pragma once

#include <QObject>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tav {

// Why a device passphrase is refused, in the order the rules are tried.
enum class DevicePassphraseProblem { tooShort, noLetters, noNumbers, mismatch };

// The smallest length of a device passphrase, in UTF-16 code units.
inline constexpr qsizetype kDevicePassphraseMinLength = 12;

// The first rule the passphrase breaks, taken exactly as typed (nothing
// trimmed): at least 12 UTF-16 code units, an ASCII letter, an ASCII digit,
// then a confirmation equal to it unit for unit. Nothing when it passes.
std::optional<DevicePassphraseProblem> devicePassphraseProblem(QStringView passphrase, QStringView confirmation);

// The message key of a problem ("onboardingPassphraseTooShortError", …).
QString devicePassphraseMessageKey(DevicePassphraseProblem problem);

// The rule for the pages that set a device passphrase: the message key of the
// first broken rule, or an empty text when the passphrase passes. Pages show
// it through L10n.tr, so the text follows a change of language.
class DevicePassphraseQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DevicePassphrase)
    QML_SINGLETON
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    explicit DevicePassphraseQml(QObject* parent);
    static DevicePassphraseQml* create(QQmlEngine* engine, QJSEngine*);

    Q_INVOKABLE QString problemKey(const QString& passphrase, const QString& confirmation) const;
};

} // namespace tav
