#pragma once

#include "app/shell/shell_nav.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class Router;
class ShellState;

// One list of navigation entries as the shell's views show them: each row's
// message key, icon name, whether it is Sign Out, its badge count and whether
// it is the entry of the current page. Badges follow the unread count and the
// current entry follows the router; rows stay, only their values change.
class ShellNavModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { KeyRole = Qt::UserRole + 1, IconNameRole, SignOutRole, BadgeRole, ActiveRole };
    // Which rule makes an entry the current one: the main list's, or an exact
    // path (account list, bottom bar).
    enum class Match { Main, Exact };

    ShellNavModel(QList<NavItem> items, Match match, ShellState& state, Router& router, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    bool isActive(const NavItem& item) const;
    void changed(int role);

    QList<NavItem> m_items;
    Match m_match;
    ShellState& m_state;
    Router& m_router;
};

} // namespace tav
