/*
 * Opens the invitation dialog from a small inline QML source, handing over its starting values as
 * properties, then suspends until that dialog object is destroyed; the QML entry point wraps the
 * same coroutine in a task a script can wait on.
 */
#include "features/pellory/recipients/invite_recipient_modal.h"

#include "design/confirm_dialog.h"
#include "navigation/page_scopes.h"

#include <QQuickItem>

namespace tav {

QCoro::Task<void> showInviteRecipientModal(QQuickItem* context, PageScopes* scopes, QString mode, QString ownerName,
                                           QString recipientId)
{
    QObject* dialog = openWindowDialog(context, "import Testavia.Features.Pellory\nInviteRecipientModal {}\n",
                                       QStringLiteral("qrc:/testavia-invite-recipient.qml"),
                                       {{QStringLiteral("scopes"), QVariant::fromValue(scopes)},
                                        {QStringLiteral("recipientId"), recipientId},
                                        {QStringLiteral("mode"), mode},
                                        {QStringLiteral("ownerName"), ownerName}},
                                       QStringLiteral("invite"), true);
    QCoro::Task<void> closing = dialogDestroyed(dialog);
    co_await std::move(closing);
}

// The referenced strings are copied into the coroutine's by-value parameters here, so they stay
// valid while it is suspended, after this call has returned.
QCoro::QmlTask InviteRecipientModals::show(QQuickItem* context, PageScopes* scopes, const QString& mode,
                                           const QString& ownerName, const QString& recipientId)
{
    return showInviteRecipientModal(context, scopes, mode, ownerName, recipientId);
}

} // namespace tav
