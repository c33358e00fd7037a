#pragma once

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tav {

// Shows the invitation dialog of a business recipient in the window of
// `context`, over a black veil of 55 % opacity, and completes when it closes
// (or could not be shown). mode is "send" or "resend"; ownerName is shown as
// given (see ownerDisplayNameOr).
QCoro::Task<void> showInviteRecipientModal(QQuickItem* context, QString mode, QString ownerName, QString recipientId);

// QML's way in: InviteRecipientModals.show(item, mode, ownerName, recipientId)
// .then(function () { ... }).
class InviteRecipientModals : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit InviteRecipientModals(QObject* parent) : QObject(parent) {}
    static InviteRecipientModals* create(QQmlEngine*, QJSEngine*) { return new InviteRecipientModals(nullptr); }

    Q_INVOKABLE QCoro::QmlTask show(QQuickItem* context, const QString& mode, const QString& ownerName,
                                    const QString& recipientId);
};

} // namespace tav
