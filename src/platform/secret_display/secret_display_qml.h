#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tav {

class AppLifecycle;

// The scope's lifecycle state as QML sees it.
class AppLifecycleQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppLifecycle)
    QML_SINGLETON
    Q_PROPERTY(Qt::ApplicationState state READ state NOTIFY stateChanged)
    // False while a view showing a secret must cover it.
    Q_PROPERTY(bool showsSecrets READ showsSecrets NOTIFY stateChanged)
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    explicit AppLifecycleQml(AppLifecycle& lifecycle, QObject* parent = nullptr);
    static AppLifecycleQml* create(QQmlEngine* engine, QJSEngine*);

    Qt::ApplicationState state() const;
    bool showsSecrets() const;

Q_SIGNALS:
    void stateChanged();

private:
    AppLifecycle& m_lifecycle;
};

// ScreenProtection for QML: each call starts the operation and returns.
class ScreenProtectionQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ScreenProtection)
    QML_SINGLETON
public:
    // Stateless: the instance Qt builds itself is the right one.
    using QObject::QObject;

    Q_INVOKABLE void enableSecure();
    Q_INVOKABLE void disableSecure();
};

} // namespace tav
