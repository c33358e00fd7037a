#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tav {

class OnboardingScope;
struct OnboardingState;

// The onboarding controller's state as QML sees it, following the controller
// the scope holds now (a fresh one after a replacement). An absent text reads
// as empty; signupFailure is the failure's name ("network", …) or empty.
class OnboardingQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Onboarding)
    QML_SINGLETON
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QStringList phrase READ phrase NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY changed)
    Q_PROPERTY(bool emailVerified READ emailVerified NOTIFY changed)
    Q_PROPERTY(QString signupFailure READ signupFailure NOTIFY changed)
    Q_PROPERTY(QString networkDetail READ networkDetail NOTIFY changed)
    Q_PROPERTY(QString userId READ userId NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    explicit OnboardingQml(OnboardingScope& scope, QObject* parent = nullptr);
    static OnboardingQml* create(QQmlEngine* engine, QJSEngine*);

    bool busy() const;
    QStringList phrase() const;
    QString email() const;
    QString displayName() const;
    bool codeSent() const;
    bool emailVerified() const;
    QString signupFailure() const;
    QString networkDetail() const;
    QString userId() const;
    bool done() const;
    QString error() const;

Q_SIGNALS:
    void changed();

private:
    void follow();
    const OnboardingState& state() const;

    OnboardingScope& m_scope;
    QMetaObject::Connection m_followed;
};

} // namespace tav
