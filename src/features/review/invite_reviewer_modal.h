#pragma once

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "navigation/page_scopes.h"

class QQmlEngine;
class QJSEngine;

namespace tav {


// Shows the invite-reviewer dialog in the window of `context` over the
// scrim, with the scopes of the page that opens it, and completes when it
// closes (or could not be shown).
QCoro::Task<void> showInviteReviewerModal(QQuickItem* context, PageScopes* scopes);

// QML's way in: InviteReviewerModals.show(item, scopes).then(function () { ... }).
class InviteReviewerModals : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit InviteReviewerModals(QObject* parent) : QObject(parent) {}
    static InviteReviewerModals* create(QQmlEngine*, QJSEngine*) { return new InviteReviewerModals(nullptr); }

    Q_INVOKABLE QCoro::QmlTask show(QQuickItem* context, tav::PageScopes* scopes);
};

} // namespace tav
