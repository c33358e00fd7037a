#include "app/shell/shell_qml.h"

#include "app/app_scope.h"
#include "l10n/locales.h"
#include "app/router/router.h"
#include "app/shell/shell_nav.h"
#include "app/shell/shell_state.h"
#include "l10n/l10n.h"

#include <QQmlEngine>

namespace tav {

namespace {

QVariantList toVariants(const QList<NavItem>& items)
{
    QVariantList list;
    for (const NavItem& item : items)
        list.append(item.toVariant());
    return list;
}

NavItem fromVariant(const QVariantMap& map)
{
    const QVariant path = map.value(QStringLiteral("path"));
    return {map.value(QStringLiteral("key")).toString(), map.value(QStringLiteral("icon")).toString(),
            path.isValid() && !path.isNull() ? std::optional<QString>(path.toString()) : std::nullopt};
}

} // namespace

ShellQml::ShellQml(ShellState& state, Router& router, QObject* parent)
    : QObject(parent), m_state(state), m_router(router)
{
    connect(&state, &ShellState::profileChanged, this, &ShellQml::profileChanged);
    connect(&state, &ShellState::unreadChanged, this, &ShellQml::unreadChanged);
    connect(&state, &ShellState::ownerNotificationsChanged, this, &ShellQml::beneficiaryUpdatesChanged);
    connect(&state, &ShellState::acknowledgedChanged, this, &ShellQml::beneficiaryUpdatesChanged);
    connect(&state, &ShellState::overlaysChanged, this, &ShellQml::overlaysChanged);
}

ShellQml* ShellQml::create(QQmlEngine* engine, QJSEngine*)
{
    AppScope& scope = AppScope::fromEngine(engine);
    return new ShellQml(scope.shell(), scope.router());
}

QVariantList ShellQml::mainItems() const { return toVariants(mainNavItems()); }
QVariantList ShellQml::accountItems() const { return toVariants(accountNavItems()); }
QVariantList ShellQml::bottomItems() const { return toVariants(bottomNavItems()); }
QString ShellQml::userInitial() const { return tav::userInitial(m_state.profileFirstName()); }
QString ShellQml::userName() const { return userDisplayName(m_state.profileFirstName()); }
int ShellQml::unreadCount() const { return m_state.unreadNotifications(); }
int ShellQml::beneficiaryUpdates() const
{
    return unacknowledgedCount(m_state.ownerNotificationIds(), m_state.acknowledged());
}
QUrl ShellQml::helpButton() const { return m_state.sources().helpButton; }
QUrl ShellQml::activityWatcher() const { return m_state.sources().activityWatcher; }

bool ShellQml::isWide(qreal width) const { return width >= kShellWideMinWidth; }
bool ShellQml::chipShowsLabel(qreal width) const { return width >= kChipLabelMinWidth; }

bool ShellQml::isMainActive(const QVariantMap& item, const QString& path, const QString& locale) const
{
    return isMainNavItemActive(fromVariant(item), path, locale);
}

bool ShellQml::isExactActive(const QVariantMap& item, const QString& path, const QString& locale) const
{
    return isExactNavItemActive(fromVariant(item), path, locale);
}

QString ShellQml::chipLabel(MessageSet* messages, int count) const
{
    if (!messages)
        return {};
    const AppLocalizations& m = messages->messages();
    if (count == 1)
        return m.text(QStringLiteral("shellBeneficiaryUpdatesOne"));
    return m.format(QStringLiteral("shellBeneficiaryUpdatesMany"), {{QStringLiteral("n"), QString::number(count)}});
}

QString ShellQml::chipTooltip(MessageSet* messages, int count) const
{
    if (!messages)
        return {};
    return messages->messages().format(QStringLiteral("shellBeneficiaryUpdatesTooltip"),
                                       {{QStringLiteral("n"), QString::number(count)}});
}

void ShellQml::acknowledgeOnRecipients(const QString& path, const QString& locale)
{
    if (path != u'/' + locale + QStringLiteral("/recipients"))
        return;
    const QStringList ids = m_state.ownerNotificationIds();
    if (!ids.isEmpty())
        m_state.acknowledge(ids);
}

void ShellQml::signOut(const QString& locale)
{
    m_state.closeSession();
    m_router.go(u'/' + locale + QStringLiteral("/setup"));
}

void ShellQml::back(const QString& locale)
{
    if (!m_router.back())
        m_router.go(u'/' + locale + QStringLiteral("/vault"));
}

} // namespace tav
