/*
 * Connects the shell's QML parts to the shell state and the router. Reads are computed from the
 * state each time, and the state's signals are passed on so that bindings read again. Actions go
 * the other way: opening an entry, signing out and going back end in router calls. Both a
 * navigation and a change of the owner notifications run the same check, which acknowledges the
 * present ids while the recipients page is shown.
 */
#include "app/shell/shell_qml.h"

#include "app/app_scope.h"
#include "l10n/locales.h"
#include "app/router/router.h"
#include "app/shell/shell_nav.h"
#include "app/shell/shell_nav_model.h"
#include "app/shell/shell_state.h"
#include "design/back_guard.h"
#include "l10n/l10n.h"
#include "l10n/message_set.h"
#include "navigation/page_scopes.h"
#include "navigation/routes.h"

#include <QDebug>
#include <QQmlEngine>

namespace tav {

ShellQml::ShellQml(ShellState& state, Router& router, BackGuards* guards, PageScopes* scopes, QObject* parent)
    : QObject(parent), m_state(state), m_router(router), m_guards(guards), m_scopes(scopes),
      m_mainItems(new ShellNavModel(mainNavItems(), ShellNavModel::Match::Main, state, router, this)),
      m_accountItems(new ShellNavModel(accountNavItems(), ShellNavModel::Match::Exact, state, router, this)),
      m_bottomItems(new ShellNavModel(bottomNavItems(), ShellNavModel::Match::Exact, state, router, this))
{
    connect(&state, &ShellState::profileChanged, this, &ShellQml::profileChanged);
    connect(&state, &ShellState::ownerNotificationsChanged, this, &ShellQml::beneficiaryUpdatesChanged);
    connect(&state, &ShellState::acknowledgedChanged, this, &ShellQml::beneficiaryUpdatesChanged);
    connect(&state, &ShellState::overlaysChanged, this, &ShellQml::overlaysChanged);
    // Connected after the count's own signal above, so an arrival on the recipients page first
    // announces the new count and then, once acknowledged, announces it again.
    connect(&state, &ShellState::ownerNotificationsChanged, this, &ShellQml::acknowledgeOnRecipients);
    connect(&router, &Router::navigated, this, &ShellQml::acknowledgeOnRecipients);
    // The router may already be on the recipients page, and no signal would report that.
    acknowledgeOnRecipients();
}

ShellQml* ShellQml::create(QQmlEngine* engine, QJSEngine*)
{
    AppScope& scope = AppScope::fromEngine(engine);
    PageScopes& scopes = scope.registry().get<PageScopes>();
    // The registry keeps this object; the mark stops the QML engine from deleting it. The ShellQml
    // returned below has no parent and passes to the engine as its singleton.
    QJSEngine::setObjectOwnership(&scopes, QJSEngine::CppOwnership);
    return new ShellQml(scope.shell(), scope.router(), &scope.registry().get<BackGuards>(), &scopes);
}

QString ShellQml::userInitial() const { return tav::userInitial(m_state.profileFirstName()); }
QString ShellQml::userName() const { return userDisplayName(m_state.profileFirstName()); }
int ShellQml::beneficiaryUpdates() const
{
    return unacknowledgedCount(m_state.ownerNotificationIds(), m_state.acknowledged());
}
QUrl ShellQml::helpButton() const { return m_state.sources().helpButton; }
QUrl ShellQml::activityWatcher() const { return m_state.sources().activityWatcher; }

bool ShellQml::isWide(qreal width) const { return width >= kShellWideMinWidth; }
bool ShellQml::chipShowsLabel(qreal width) const { return width >= kChipLabelMinWidth; }

QString ShellQml::chipLabel(MessageSet* messages, int count) const
{
    // Without a message set the label is empty rather than an error, so a binding may run before
    // one is given.
    return messages ? beneficiaryUpdatesLabel(messages->messages(), count) : QString();
}

QString ShellQml::chipTooltip(MessageSet* messages, int count) const
{
    return messages ? beneficiaryUpdatesTooltip(messages->messages(), count) : QString();
}

void ShellQml::acknowledgeOnRecipients()
{
    if (!isRecipientsPath(m_router.path(), m_router.locale()))
        return;
    const QStringList ids = m_state.ownerNotificationIds();
    // Repeated visits are harmless: acknowledge() signals only when an id is new.
    if (!ids.isEmpty())
        m_state.acknowledge(ids);
}

void ShellQml::open(const QString& entryKey)
{
    const std::optional<NavItem> item = navItemByKey(entryKey);
    if (!item) {
        qWarning().noquote() << "[shell] no navigation entry" << entryKey;
        return;
    }
    // Tested before a location is built, because navItemLocation() gives an empty string for an
    // entry without a path.
    if (item->isSignOut())
        signOutAndLeave(m_state, m_router);
    else
        m_router.go(navItemLocation(*item, m_router.locale()));
}

void signOutAndLeave(ShellState& state, Router& router)
{
    // The session must close before the navigation: the router's rules ask whether it is unlocked
    // at that moment and do not watch it, so the other order would judge the setup path with the
    // session still open.
    state.closeSession();
    router.go(router.locationOf(Routes::setup()));
}

void ShellQml::requestBack(const QString& locale)
{
    // A guard that takes the request ends it here, and the router is not touched.
    if (m_guards && m_guards->offer())
        return;
    if (m_router.framed() || m_router.comingSoon())
        back(locale);
    else
        m_router.back();
}

void ShellQml::back(const QString& locale)
{
    if (!m_router.back())
        m_router.go(u'/' + locale + Routes::vault());
}

} // namespace tav
