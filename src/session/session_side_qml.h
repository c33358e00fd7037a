#pragma once

#include <QCoroQmlTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tav {

class SessionSideController;

// The session side as QML sees it. set() takes SessionSide.Owner,
// SessionSide.Beneficiary (or their names "owner", "beneficiary") or null for
// none, and completes with true once the preference file holds it; a failed
// write completes with false after one "[session-side]" line and writeFailed(),
// the new side staying in force. A page waits for it before it navigates:
//     SessionSideController.set(SessionSide.Owner).then(stored => ...)
class SessionSideQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SessionSideController)
    QML_SINGLETON
    // "owner", "beneficiary", or "" when no side is chosen.
    Q_PROPERTY(QString side READ side NOTIFY changed)
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    explicit SessionSideQml(SessionSideController& controller, QObject* parent = nullptr);
    static SessionSideQml* create(QQmlEngine* engine, QJSEngine*);

    QString side() const;
    Q_INVOKABLE QCoro::QmlTask set(const QVariant& side);

Q_SIGNALS:
    void changed();
    void writeFailed(const QString& message);

private:
    SessionSideController& m_controller;
};

} // namespace tav
