/*
 * Presents a fixed list of navigation entries to QML as a flat list model. Key, icon and sign-out
 * flag come from the stored entries, while badge and current state are worked out on each read
 * from the shell state and the router. Signals from those two only tell the views to read the
 * affected role again.
 */
#include "app/shell/shell_nav_model.h"

#include "app/router/router.h"
#include "app/shell/shell_state.h"

namespace tav {

ShellNavModel::ShellNavModel(QList<NavItem> items, Match match, ShellState& state, Router& router, QObject* parent)
    : QAbstractListModel(parent), m_items(std::move(items)), m_match(match), m_state(state), m_router(router)
{
    connect(&state, &ShellState::unreadChanged, this, [this] { changed(BadgeRole); });
    connect(&router, &Router::navigated, this, [this] { changed(ActiveRole); });
}

int ShellNavModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

bool ShellNavModel::isActive(const NavItem& item) const
{
    const QString path = m_router.path();
    const QString locale = m_router.locale();
    return m_match == Match::Main ? isMainNavItemActive(item, path, locale) : isExactNavItemActive(item, path, locale);
}

QVariant ShellNavModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid, out-of-range and nested indexes, so at() below is given an existing row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const NavItem& item = m_items.at(index.row());
    switch (role) {
    case KeyRole: return item.key;
    case IconNameRole: return item.icon;
    case SignOutRole: return item.isSignOut();
    case BadgeRole: return navItemBadge(item, m_state.unreadNotifications());
    case ActiveRole: return isActive(item);
    default: return {};
    }
}

QHash<int, QByteArray> ShellNavModel::roleNames() const
{
    return {
        {KeyRole, "key"}, {IconNameRole, "iconName"}, {SignOutRole, "signOut"}, {BadgeRole, "badge"}, {ActiveRole, "active"},
    };
}

void ShellNavModel::changed(int role)
{
    // An empty list has no first or last row to name. Otherwise the whole range is reported,
    // because a navigation can switch one row off and another on.
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), {role});
}

} // namespace tav
