/*
 * Holds the rules of the shell's navigation as plain functions without Qt signals or stored state
 * beyond two constant lists. Callers pass in the current path, language and counts, and get back
 * entries, locations, badge numbers or whether an entry is current. An entry's path carries no
 * language, so every comparison and location first joins it with the language through one helper.
 * The view models and the QML singleton build on these functions.
 */
#include "app/shell/shell_nav.h"

#include "core/code_points.h"
#include "l10n/app_localizations.h"
#include "navigation/routes.h"

#include <algorithm>

namespace tav {

namespace {

NavItem item(const char* key, const char* icon, std::optional<QString> path, NavBadge badge = NavBadge::None)
{
    return {QString::fromLatin1(key), QString::fromLatin1(icon), std::move(path), badge};
}

QString fullPath(const QString& locale, const QString& itemPath) { return u'/' + locale + itemPath; }

} // namespace

const QList<NavItem>& mainNavItems()
{
    // Built on the first call and then kept, so the returned reference stays valid. The order is
    // the row order, and bottomNavItems() picks entries by position.
    static const QList<NavItem> items = {
        item("shellNavDashboard", "dashboard", Routes::vault()),
        item("shellNavBeneficiaries", "group", Routes::recipients()),
        item("shellNavDelivery", "shield", Routes::securityDelivery()),
        item("shellNavHistory", "history", Routes::history()),
        item("shellNavNotifications", "notifications_none", Routes::notifications(), NavBadge::Unread),
        item("shellNavProfessionalReview", "verified", Routes::vaultProfessionalReview()),
        item("shellNavHowSecurityWorks", "lock", Routes::security()),
    };
    return items;
}

const QList<NavItem>& accountNavItems()
{
    static const QList<NavItem> items = {
        item("shellNavProfile", "person_outline", Routes::profile()),
        item("shellNavSettings", "settings", Routes::settings()),
        item("shellNavHelpSupport", "help_outline", Routes::help()),
        item("shellNavSignOut", "logout", std::nullopt),
    };
    return items;
}

QList<NavItem> bottomNavItems()
{
    const QList<NavItem>& main = mainNavItems();
    const QList<NavItem>& account = accountNavItems();
    // Positions, not keys: account[3] is Sign Out. Reordering or shortening either list changes
    // this bar or reads past its end.
    return {main[0], main[1], main[2], account[0], account[3]};
}

std::optional<NavItem> navItemByKey(const QString& key)
{
    for (const QList<NavItem>* items : {&mainNavItems(), &accountNavItems()})
        for (const NavItem& item : *items)
            if (item.key == key)
                return item;
    // The main list is searched first, so a key present in both lists would give the main entry.
    return std::nullopt;
}

QString navItemLocation(const NavItem& item, const QString& locale)
{
    return item.path ? fullPath(locale, *item.path) : QString();
}

int navItemBadge(const NavItem& item, int unreadNotifications)
{
    // A negative count is shown as none: -2 gives 0, 3 gives 3.
    return item.badge == NavBadge::Unread ? std::max(unreadNotifications, 0) : 0;
}

bool isMainNavItemActive(const NavItem& item, const QString& path, const QString& locale)
{
    if (!item.path)
        return false;
    const QString target = fullPath(locale, *item.path);
    if (*item.path == Routes::vaultProfessionalReview())
        return path.startsWith(target);
    // The added slash limits the match to pages below this one: for a target "/en/x", "/en/x/y"
    // matches and "/en/xy" does not.
    if (*item.path == Routes::security())
        return path == target || path.startsWith(target + u'/');
    return path == target;
}

bool isExactNavItemActive(const NavItem& item, const QString& path, const QString& locale)
{
    return item.path && path == fullPath(locale, *item.path);
}

QString userInitial(const std::optional<QString>& name)
{
    if (!name || name->isEmpty())
        return QStringLiteral("?");
    return firstCharacterUpper(*name);
}

// Only an absent name becomes "-"; a present but empty one is returned as it is, while
// userInitial() gives "?" for both.
QString userDisplayName(const std::optional<QString>& name) { return name ? *name : QStringLiteral("-"); }

int unacknowledgedCount(const QStringList& notificationIds, const QSet<QString>& acknowledged)
{
    int count = 0;
    // Repeated ids count each time: a, b, b with a acknowledged gives 2.
    for (const QString& id : notificationIds)
        if (!acknowledged.contains(id))
            ++count;
    return count;
}

bool isRecipientsPath(const QString& path, const QString& locale)
{
    // An exact match, so opening a page below the recipients page acknowledges nothing.
    return path == fullPath(locale, Routes::recipients());
}

QString beneficiaryUpdatesLabel(const AppLocalizations& messages, int count)
{
    return messages.plural(QStringLiteral("shellBeneficiaryUpdates"), count);
}

QString beneficiaryUpdatesTooltip(const AppLocalizations& messages, int count)
{
    return messages.plural(QStringLiteral("shellBeneficiaryUpdatesTooltip"), count);
}

} // namespace tav
