#include "features/pellory/recipients/invite_recipient_modal.h"

#include "design/confirm_dialog.h"

#include <QCoroSignal>
#include <QDebug>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace tav {

namespace {

QObject* openModal(QQuickItem* context, const QString& mode, const QString& ownerName, const QString& recipientId)
{
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!engine || !context->window())
        return nullptr;
    QQmlComponent component(engine);
    component.setData("import Testavia.Features.Pellory\nInviteRecipientModal {}\n",
                      QUrl(QStringLiteral("qrc:/testavia-invite-recipient.qml")));
    QObject* dialog = component.isReady()
                          ? component.createWithInitialProperties({{QStringLiteral("recipientId"), recipientId},
                                                                   {QStringLiteral("mode"), mode},
                                                                   {QStringLiteral("ownerName"), ownerName}},
                                                                  qmlContext(context))
                          : nullptr;
    if (!dialog) {
        qWarning().noquote() << "[invite] dialog:" << component.errorString();
        return nullptr;
    }
    // The dialog destroys itself once closed; its parent keeps the collector
    // off it until then, and takes it along when the window goes first.
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::JavaScriptOwnership);
    dialog->setParent(context->window()->contentItem());
    dialog->setProperty("parent", QVariant::fromValue(context->window()->contentItem()));
    QMetaObject::invokeMethod(dialog, "open");
    return dialog;
}

} // namespace

QCoro::Task<void> showInviteRecipientModal(QQuickItem* context, QString mode, QString ownerName, QString recipientId)
{
    QObject* dialog = openModal(context, mode, ownerName, recipientId);
    if (!dialog)
        co_return;
    // Awaited on an object that outlives the dialog: an awaited signal of an
    // object being destroyed never resumes its awaiter.
    ConfirmRequest closed;
    QObject::connect(dialog, &QObject::destroyed, &closed, [&closed] { closed.finish(true); });
    co_await qCoro(&closed, &ConfirmRequest::finished);
}

QCoro::QmlTask InviteRecipientModals::show(QQuickItem* context, const QString& mode, const QString& ownerName,
                                           const QString& recipientId)
{
    return showInviteRecipientModal(context, mode, ownerName, recipientId);
}

} // namespace tav
