#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tav {

class OnboardingScope;

// Whether this device already holds a vault, as the onboarding and sign-in
// pages ask it when they decide what to show.
class OnboardingDeviceQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OnboardingDevice)
    QML_SINGLETON
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    explicit OnboardingDeviceQml(OnboardingScope& scope, QObject* parent = nullptr);
    static OnboardingDeviceQml* create(QQmlEngine* engine, QJSEngine*);

    // Read when asked: a vault secured or restored since then counts.
    Q_INVOKABLE bool holdsVault() const;

private:
    OnboardingScope& m_scope;
};

} // namespace tav
