#pragma once

#include <QMetaObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tav {

class OnboardingScope;
struct OnboardingState;

// What QML reads of the onboarding controller's state, following the
// controller the scope holds now (a fresh one after a replacement): whether it
// is busy. The flows' own models carry the rest; the recovery phrase and the
// errors stay in C++, out of reach of every QML document.
class OnboardingQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Onboarding)
    QML_SINGLETON
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    explicit OnboardingQml(OnboardingScope& scope, QObject* parent = nullptr);
    static OnboardingQml* create(QQmlEngine* engine, QJSEngine*);

    bool busy() const;

Q_SIGNALS:
    void changed();

private:
    void follow();
    const OnboardingState& state() const;

    OnboardingScope& m_scope;
    QMetaObject::Connection m_followed;
};

} // namespace tav
