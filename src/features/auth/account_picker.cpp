/*
 * Turns the choice of a side into a stored setting and then a request to navigate. pick checks the
 * text, takes the busy flag and starts choose in the background; choose waits for the write, drops
 * the flag and signals the page if it still shows. The busy flag is what keeps a second write from
 * starting.
 */
#include "features/auth/account_picker.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "navigation/routes.h"
#include "session/session_scope.h"

#include <QDebug>

namespace tav {

AccountPicker::AccountPicker(QObject* parent) : QObject(parent) {}

void AccountPicker::setPage(QQuickItem* page)
{
    if (page == m_page)
        return;
    m_page = page;
    Q_EMIT pageChanged();
}

void AccountPicker::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

QString AccountPicker::destination(SessionSide side)
{
    return side == SessionSide::Owner ? Routes::vault() : Routes::inbox();
}

void AccountPicker::pick(const QString& side)
{
    const std::optional<SessionSide> chosen = sessionSideFromStored(side);
    if (!chosen) {
        qWarning().noquote() << "[account-picker] not a side:" << side;
        return;
    }
    if (m_busy)
        return;
    // Looked up before busy is set, so returning here cannot leave the picker busy.
    ScopeRegistry* registry = registryOf(m_scopes, "account-picker");
    if (!registry)
        return;
    SessionSideController& controller = registry->get<SessionScope>().sessionSide();
    setBusy(true);
    // If the write throws, choose ends before its own setBusy(false), so the error handler has to
    // clear the flag.
    runInBackground(choose(controller, *chosen), this,
                    {QStringLiteral("account-picker"), [this](const QString& error) {
                         setBusy(false);
                         Q_EMIT failed(error);
                     }});
}

QCoro::Task<void> AccountPicker::choose(SessionSideController& controller, SessionSide side)
{
    // The picker may be destroyed while the write is awaited. After that point members are reached
    // through this pointer, once it has been tested.
    QPointer<AccountPicker> self(this);
    const QString location = destination(side);
    co_await controller.set(side);
    if (!self)
        co_return;
    self->setBusy(false);
    if (self->pageShown())
        Q_EMIT self->navigate(location);
}

bool AccountPicker::pageShown() const
{
    // A page taken off the history leaves the window; one under another page
    // is hidden and disabled.
    return m_page && m_page->window() && m_page->isVisible() && m_page->isEnabled();
}

} // namespace tav
