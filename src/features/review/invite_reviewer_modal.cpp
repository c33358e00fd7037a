/*
 * Opens the invite-reviewer dialog from QML source held in a string, hands it the caller's page
 * scopes, and suspends until dialogDestroyed completes; the QML singleton wraps the same coroutine
 * so that script can wait on it.
 */
#include "features/review/invite_reviewer_modal.h"

#include "design/confirm_dialog.h"
#include "navigation/page_scopes.h"

namespace tav {

QCoro::Task<void> showInviteReviewerModal(QQuickItem* context, PageScopes* scopes)
{
    QObject* dialog = openWindowDialog(context, "import Testavia.Features.Review\nInviteReviewerModal {}\n",
                                       QStringLiteral("qrc:/testavia-invite-reviewer.qml"),
                                       {{QStringLiteral("scopes"), QVariant::fromValue(scopes)}},
                                       QStringLiteral("review"), true);
    QCoro::Task<void> closing = dialogDestroyed(dialog);
    co_await std::move(closing);
}

QCoro::QmlTask InviteReviewerModals::show(QQuickItem* context, PageScopes* scopes)
{
    return showInviteReviewerModal(context, scopes);
}

} // namespace tav
