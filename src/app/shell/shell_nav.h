#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tav {

class AppLocalizations;

// What the badge of a navigation entry counts.
enum class NavBadge { None, Unread };

// One entry of the shell's navigation: its message key, its icon (a Material
// Icons name), its path after "/" + language, or none for Sign Out, and what
// its badge counts.
struct NavItem {
    QString key;
    QString icon;
    std::optional<QString> path;
    NavBadge badge = NavBadge::None;

    bool isSignOut() const { return !path.has_value(); }
};

// Windows at least this wide show the side panel; narrower ones the drawer
// and the bottom bar.
inline constexpr int kShellWideMinWidth = 768;
// The beneficiary-update chip shows its label from this window width on.
inline constexpr int kChipLabelMinWidth = 640;

// Dashboard, Beneficiaries, Delivery, History, Notifications, Professional
// Review, How security works.
const QList<NavItem>& mainNavItems();
// Profile, Settings, Help & Support, Sign Out.
const QList<NavItem>& accountNavItems();
// Dashboard, Beneficiaries, Delivery, Profile, Sign Out.
QList<NavItem> bottomNavItems();
// The entry of the main or account list with this key.
std::optional<NavItem> navItemByKey(const QString& key);

// The location an entry with a path leads to in a language: "/" + code + path.
QString navItemLocation(const NavItem& item, const QString& locale);
// The count an entry's badge shows; 0 shows no badge.
int navItemBadge(const NavItem& item, int unreadNotifications);

// Whether a main item is the current one on `path` (without query): Dashboard
// only on the dashboard itself, Professional Review on its page and below it,
// How security works on its page and below it, every other item on its exact
// path; an item without a path never.
bool isMainNavItemActive(const NavItem& item, const QString& path, const QString& locale);
// Account items and bottom-bar entries: an item with a path on exactly that path.
bool isExactNavItemActive(const NavItem& item, const QString& path, const QString& locale);

// The user card: the first character of the name in upper case, or "?"; the
// name, or "-" when absent.
QString userInitial(const std::optional<QString>& name);
QString userDisplayName(const std::optional<QString>& name);

// Owner notifications whose id is not acknowledged (each counts, read or not).
int unacknowledgedCount(const QStringList& notificationIds, const QSet<QString>& acknowledged);
// Whether a path (without query) is the recipients page in its language, where
// every owner notification present counts as seen.
bool isRecipientsPath(const QString& path, const QString& locale);

// The beneficiary-update chip's label ("3 beneficiary updates") and its
// tooltip ("3 new beneficiary updates"), in the counted form of the language.
QString beneficiaryUpdatesLabel(const AppLocalizations& messages, int count);
QString beneficiaryUpdatesTooltip(const AppLocalizations& messages, int count);

} // namespace tav
