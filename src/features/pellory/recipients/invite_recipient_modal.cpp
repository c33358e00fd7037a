#include "features/pellory/recipients/invite_recipient_modal.h"

#include "design/confirm_dialog.h"

#include <QQuickItem>

namespace tav {

QCoro::Task<void> showInviteRecipientModal(QQuickItem* context, QString mode, QString ownerName, QString recipientId)
{
    QObject* dialog = openWindowDialog(context, "import Testavia.Features.Pellory\nInviteRecipientModal {}\n",
                                       QStringLiteral("qrc:/testavia-invite-recipient.qml"),
                                       {{QStringLiteral("recipientId"), recipientId},
                                        {QStringLiteral("mode"), mode},
                                        {QStringLiteral("ownerName"), ownerName}},
                                       QStringLiteral("invite"), true);
    QCoro::Task<void> closing = dialogDestroyed(dialog);
    co_await std::move(closing);
}

QCoro::QmlTask InviteRecipientModals::show(QQuickItem* context, const QString& mode, const QString& ownerName,
                                           const QString& recipientId)
{
    return showInviteRecipientModal(context, mode, ownerName, recipientId);
}

} // namespace tav
