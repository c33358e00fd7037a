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

class PageScopes;

// Shows the invitation dialog of a business recipient in the window of
// `context`, over a black veil of 55 % opacity, and completes when it closes
// (or could not be shown). mode is "send" or "resend"; ownerName is shown as
// given (see ownerDisplayNameOr). The dialog works in `scopes`, those of the
// page that opens it.
QCoro::Task<void> showInviteRecipientModal(QQuickItem* context, PageScopes* scopes, QString mode, QString ownerName,
                                           QString recipientId);

// QML's way in: InviteRecipientModals.show(item, scopes, mode, ownerName,
// recipientId).then(function () { ... }).
class InviteRecipientModals : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit InviteRecipientModals(QObject* parent) : QObject(parent) {}
    static InviteRecipientModals* create(QQmlEngine*, QJSEngine*) { return new InviteRecipientModals(nullptr); }

    Q_INVOKABLE QCoro::QmlTask show(QQuickItem* context, tav::PageScopes* scopes, const QString& mode,
                                    const QString& ownerName, const QString& recipientId);
};

} // namespace tav
