/*
 * Checks the navigation around the pages at three levels: the shell's rules without a window, the
 * tables and counted texts they rest on, and the drawn shell under clicks, keys and resizing. Many
 * tests replace the shell's sources with callbacks that read their own variables; they change a
 * variable and then call the matching notify method, so that the shell reads it again. Router
 * moves decide which entry is current and when beneficiary updates count as seen. With
 * TAV_REAL_CORE defined, one more test opens a sealed profile through the native core.
 */
#include "app/router/router.h"
#include "app/shell/shell_nav.h"
#include "app/shell/shell_nav_model.h"
#include "app/shell/shell_qml.h"
#include "app/shell/shell_state.h"
#include "design/confirm_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#ifdef TAV_REAL_CORE
#include "bindings/core_lib.h"
#include "bindings/core_library.h"
#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_store.h"
#include "surface/surface_scope.h"
#endif

#include <gtest/gtest.h>

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <optional>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// The shell around an empty page, as the route table builds it.
QByteArray shellDocument(const char* locale = "en")
{
    // The raw string is split at the locale property so that the given code lands between its
    // quotes. This sets only the shell's own locale; mirroring follows L10n.rtl, so a
    // right-to-left test must set the scope's l10n as well.
    return QByteArray(R"(
import QtQuick
import QtQuick.Controls
import Testavia
import Testavia.L10n
import Testavia.Shell
import Testavia.L10n
import Testavia.Shell
ApplicationWindow {
    visible: true
    LayoutMirroring.enabled: L10n.rtl
    LayoutMirroring.childrenInherit: true
    VaultShell {
        objectName: "shell"
        anchors.fill: parent
        locale: ")") + locale + R"("
        title: "Page"
        showBack: true
        child: Item { objectName: "page" }
    }
}
)";
}

const NavItem& mainItem(const char* key)
{
    for (const NavItem& item : mainNavItems())
        if (item.key == QLatin1String(key))
            return item;
    // An unknown key is a slip in a test's table; the exception ends that test instead of letting
    // it check some other entry.
    throw std::out_of_range(key);
}

// Searches with findChild because a Drawer is a popup object and not an item of the visual tree. A
// missing one is recorded as a failure, but null is still returned, so call this only where a
// narrow frame has built the drawer.
QObject* drawer(QuickProbe& probe)
{
    QObject* found = probe.window()->findChild<QObject*>(QStringLiteral("shellDrawer"));
    EXPECT_NE(found, nullptr);
    return found;
}

// An item that was never built and one that is hidden both count as not visible; tests that care
// about the difference look the item up themselves.
bool visibleItem(QuickProbe& probe, const char* name)
{
    QQuickItem* item = probe.byName(QString::fromLatin1(name));
    return item && item->isVisible();
}

// The shell's rules over a scope whose owner notifications and unread count a
// test sets, without any view.
struct ShellRules {
    // The members, shell included, are already built when this body runs, so the sources are
    // replaced under a live ShellQml. All other sources stay as emptyStoreShellSources gives them.
    ShellRules()
    {
        ShellSources sources = emptyStoreShellSources();
        // The callbacks hold this and read the members at each call, so a test only needs to
        // assign to them, and the object must stay where it was built.
        sources.ownerNotificationIds = [this] { return ids; };
        sources.unreadNotifications = [this] { return unread; };
        sources.closeSession = [this] { ++sessionsClosed; };
        t.scope->shell().setSources(sources);
    }

    // Puts the new id at the front and then notifies. The second step is needed because a callback
    // cannot announce by itself that its result has changed.
    void arrive(const char* id)
    {
        ids.prepend(QString::fromLatin1(id));
        t.scope->shell().notifyOwnerNotificationsChanged();
    }
    Router& router() { return t.scope->router(); }

    TestScope t;
    QStringList ids;
    int unread = 0;
    int sessionsClosed = 0;
    // Declared after the scope it refers to, so it is built later and destroyed earlier.
    ShellQml shell{t.scope->shell(), t.scope->router()};
};

// Returns -1 for a key that is not in the model, so that a missing entry is not mistaken for row
// 0.
int rowOf(const ShellNavModel& model, const char* key)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row), ShellNavModel::KeyRole).toString() == QLatin1String(key))
            return row;
    return -1;
}

QVariant roleOf(const ShellNavModel& model, const char* key, ShellNavModel::Role role)
{
    return model.data(model.index(rowOf(model, key)), role);
}

} // namespace

TEST(ShellRules, OpeningTheRecipientsPageInAnyLanguageAcknowledgesWhatIsPresent)
{
    for (const char* code : {"en", "fr", "es", "ar"}) {
        ShellRules r;
        r.arrive("a");
        r.arrive("b");
        // Connected after both ids have arrived, so its count comes from the navigation that
        // follows.
        QSignalSpy counted(&r.shell, &ShellQml::beneficiaryUpdatesChanged);
        r.router().go(QStringLiteral("/%1/vault").arg(QLatin1String(code)));
        EXPECT_EQ(r.shell.beneficiaryUpdates(), 2) << code;

        r.router().go(QStringLiteral("/%1/recipients").arg(QLatin1String(code)));
        EXPECT_EQ(r.shell.beneficiaryUpdates(), 0) << code;
        // Acknowledging records the ids themselves, not a number. That is how a later arrival can
        // be told from those already seen.
        EXPECT_EQ(r.t.scope->shell().acknowledged(), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")})) << code;
        // At least one signal must tell the view that the count changed; how many are sent is left
        // open.
        EXPECT_GE(counted.size(), 1) << code;

        // One arriving while the page is shown counts as seen at once; one
        // arriving elsewhere stays until the page is opened again.
        r.arrive("c");
        EXPECT_EQ(r.shell.beneficiaryUpdates(), 0) << code;
        r.router().go(QStringLiteral("/%1/history").arg(QLatin1String(code)));
        r.arrive("d");
        // Only d counts: c was acknowledged when it arrived and does not come back after leaving
        // the page.
        EXPECT_EQ(r.shell.beneficiaryUpdates(), 1) << code;
        // Reached by push this time, where the first visit used go; both ways of arriving
        // acknowledge.
        r.router().push(QStringLiteral("/%1/recipients").arg(QLatin1String(code)));
        EXPECT_EQ(r.shell.beneficiaryUpdates(), 0) << code;
    }
}

TEST(ShellRules, OnlyTheRecipientsPageItselfAcknowledges)
{
    // Near misses: another word, another page beneath the vault, a longer last segment, and a
    // language code outside the four used above. Each must leave the one update unseen.
    for (const char* path : {"/en/beneficiaries", "/en/vault/business-recipients", "/en/recipientsx", "/de/recipients"}) {
        ShellRules r;
        r.arrive("a");
        r.router().go(QString::fromLatin1(path));
        EXPECT_EQ(r.shell.beneficiaryUpdates(), 1) << path;
    }
    // A shell built while the page is already shown acknowledges at once.
    ShellRules r;
    r.arrive("a");
    // The query after the path does not stop this from being the recipients page.
    r.router().go(QStringLiteral("/es/recipients?from=chip"));
    ShellQml later(r.t.scope->shell(), r.router());
    EXPECT_EQ(later.beneficiaryUpdates(), 0);
}

TEST(ShellRules, OpenLeadsToTheEntryInTheLanguageOfTheCurrentPage)
{
    // The key picks the page and from gives the language: pressed on /ar/settings, the
    // professional review entry leads to /ar/vault/professional-review.
    const struct {
        const char* from;
        const char* key;
        const char* to;
    } cases[] = {
        {"/en/vault", "shellNavBeneficiaries", "/en/recipients"},
        {"/fr/history", "shellNavDelivery", "/fr/vault/security-delivery"},
        {"/ar/settings", "shellNavProfessionalReview", "/ar/vault/professional-review"},
        {"/es/vault", "shellNavHelpSupport", "/es/help"},
        {"/ar/vault", "shellNavDashboard", "/ar/vault"},
        // Sign Out closes the session and the setup path leads to onboarding.
        {"/fr/vault", "shellNavSignOut", "/fr/onboarding"},
        // An unknown key leaves the page as it is.
        {"/es/history", "shellNavNowhere", "/es/history"},
    };
    for (const auto& c : cases) {
        ShellRules r;
        r.router().go(QString::fromLatin1(c.from));
        r.shell.open(QString::fromLatin1(c.key));
        EXPECT_EQ(r.router().location(), QString::fromLatin1(c.to)) << c.from << " " << c.key;
        // Exactly one close for Sign Out and none for any other key, the unknown one included.
        EXPECT_EQ(r.sessionsClosed, QLatin1String(c.key) == u"shellNavSignOut" ? 1 : 0) << c.key;
    }
}

TEST(ShellRules, EntriesCarryTheirBadgeAndWhetherTheyAreCurrent)
{
    ShellRules r;
    ShellNavModel& main = *r.shell.mainItems();
    EXPECT_EQ(roleOf(main, "shellNavNotifications", ShellNavModel::BadgeRole).toInt(), 0);

    QSignalSpy changed(&main, &QAbstractItemModel::dataChanged);
    // The count changes before the notification, because the model takes it from the callback when
    // told.
    r.unread = 4;
    r.t.scope->shell().notifyUnreadChanged();
    ASSERT_EQ(changed.size(), 1);
    // The third argument of dataChanged lists the roles that changed. With the badge alone in it,
    // a view need not refresh the other roles of the entry.
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{ShellNavModel::BadgeRole});
    // Only Notifications counts the unread notifications.
    for (int row = 0; row < main.rowCount(); ++row) {
        const QString key = main.data(main.index(row), ShellNavModel::KeyRole).toString();
        EXPECT_EQ(main.data(main.index(row), ShellNavModel::BadgeRole).toInt(), key == u"shellNavNotifications" ? 4 : 0)
            << key.toStdString();
    }
    // The account and bottom lists carry no count, even for entries whose key also occurs in the
    // main list.
    for (const ShellNavModel* other : {r.shell.accountItems(), r.shell.bottomItems()})
        for (int row = 0; row < other->rowCount(); ++row)
            EXPECT_EQ(other->data(other->index(row), ShellNavModel::BadgeRole).toInt(), 0);

    // The current entry follows navigation, by each list's rule.
    r.router().go(QStringLiteral("/fr/vault/professional-review"));
    // The dashboard's path, /fr/vault, is the beginning of this one, yet only the entry for the
    // longer path may be current.
    EXPECT_TRUE(roleOf(main, "shellNavProfessionalReview", ShellNavModel::ActiveRole).toBool());
    EXPECT_FALSE(roleOf(main, "shellNavDashboard", ShellNavModel::ActiveRole).toBool());
    r.router().go(QStringLiteral("/ar/profile"));
    EXPECT_FALSE(roleOf(main, "shellNavProfessionalReview", ShellNavModel::ActiveRole).toBool());
    // One page can be current in two lists at once, since the profile entry is in both the account
    // list and the bottom bar.
    EXPECT_TRUE(roleOf(*r.shell.accountItems(), "shellNavProfile", ShellNavModel::ActiveRole).toBool());
    EXPECT_TRUE(roleOf(*r.shell.bottomItems(), "shellNavProfile", ShellNavModel::ActiveRole).toBool());
    EXPECT_FALSE(roleOf(*r.shell.accountItems(), "shellNavSignOut", ShellNavModel::ActiveRole).toBool());
    EXPECT_TRUE(roleOf(*r.shell.bottomItems(), "shellNavSignOut", ShellNavModel::SignOutRole).toBool());
}

TEST(ShellNav, ActiveItemTable)
{
    // The entries do not share one rule. Security and the professional review also cover the pages
    // beneath them, while the dashboard, recipients and notifications want their exact path.
    // /en/securityx shows that a beginning counts only when it ends at a slash or at the end of
    // the path.
    const struct {
        const char* path;
        const char* key;
        bool active;
    } cases[] = {
        {"/en/vault", "shellNavDashboard", true},
        {"/en/vault/security-delivery", "shellNavDashboard", false},
        {"/en/vault/security-delivery", "shellNavDelivery", true},
        {"/en/vault/professional-review", "shellNavProfessionalReview", true},
        {"/en/vault/professional-review/r1", "shellNavProfessionalReview", true},
        {"/en/vault/professional-review/r1", "shellNavDashboard", false},
        {"/en/security", "shellNavHowSecurityWorks", true},
        {"/en/security/zero-knowledge", "shellNavHowSecurityWorks", true},
        {"/en/securityx", "shellNavHowSecurityWorks", false},
        {"/en/recipients", "shellNavBeneficiaries", true},
        {"/en/recipients/x", "shellNavBeneficiaries", false},
        {"/en/notifications/preferences", "shellNavNotifications", false},
        {"/fr/vault", "shellNavDashboard", false}, // another language's path
    };
    // The language is passed in as en throughout, which is why /fr/vault does not light the
    // dashboard.
    for (const auto& c : cases)
        EXPECT_EQ(isMainNavItemActive(mainItem(c.key), QString::fromLatin1(c.path), QStringLiteral("en")), c.active)
            << c.path << " " << c.key;

    // Account items and the bottom bar: exact paths only; Sign Out never.
    for (const NavItem& item : accountNavItems())
        EXPECT_EQ(isExactNavItemActive(item, QStringLiteral("/en/profile"), QStringLiteral("en")),
                  item.key == u"shellNavProfile")
            << item.key.toStdString();
    // Checks every entry of the bar, so it also fails if a second one becomes current along with
    // delivery.
    for (const NavItem& item : bottomNavItems())
        EXPECT_EQ(isExactNavItemActive(item, QStringLiteral("/en/vault/security-delivery"), QStringLiteral("en")),
                  item.key == u"shellNavDelivery")
            << item.key.toStdString();
    const QList<NavItem> bottom = bottomNavItems();
    // Must hold before bottom[4] is read; Sign Out is expected as the last of the five.
    ASSERT_EQ(bottom.size(), 5);
    EXPECT_TRUE(bottom[4].isSignOut());
}

TEST(ShellRules, BeneficiaryChipTextsTakeTheCountedFormOfTheLanguage)
{
    // Arabic has six counted forms, and 0, 1, 2, 3, 11 and 100 reach one each; for 0, 1 and 2 the
    // wording itself gives the number and no digit appears. English, French and Spanish need the
    // singular and the plural here.
    const struct {
        const char* lang;
        int count;
        const char* label;
        const char* tooltip;
    } cases[] = {
        {"ar", 0, "لا توجد تحديثات من المستفيدين", "لا توجد تحديثات جديدة من المستفيدين"},
        {"ar", 1, "تحديث واحد من المستفيدين", "تحديث جديد واحد من المستفيدين"},
        {"ar", 2, "تحديثان من المستفيدين", "تحديثان جديدان من المستفيدين"},
        {"ar", 3, "3 تحديثات من المستفيدين", "3 تحديثات جديدة من المستفيدين"},
        {"ar", 11, "11 تحديثًا من المستفيدين", "11 تحديثًا جديدًا من المستفيدين"},
        {"ar", 100, "100 تحديث من المستفيدين", "100 تحديث جديد من المستفيدين"},
        {"en", 1, "1 beneficiary update", "1 new beneficiary update"},
        {"en", 2, "2 beneficiary updates", "2 new beneficiary updates"},
        {"fr", 1, "1 mise à jour de bénéficiaire", "1 nouvelle mise à jour de bénéficiaire"},
        {"fr", 2, "2 mises à jour de bénéficiaires", "2 nouvelles mises à jour de bénéficiaires"},
        {"es", 1, "1 actualización de beneficiario", "1 actualización nueva de beneficiario"},
        {"es", 11, "11 actualizaciones de beneficiarios", "11 actualizaciones nuevas de beneficiarios"},
    };
    for (const auto& c : cases) {
        const AppLocalizations& messages = lookupAppLocalizations(QString::fromLatin1(c.lang));
        // The expected texts are read as UTF-8, since fromLatin1, good enough for the language
        // code, would garble the accents and the Arabic.
        EXPECT_EQ(beneficiaryUpdatesLabel(messages, c.count), QString::fromUtf8(c.label)) << c.lang << " " << c.count;
        EXPECT_EQ(beneficiaryUpdatesTooltip(messages, c.count), QString::fromUtf8(c.tooltip)) << c.lang << " " << c.count;
    }
}

TEST(VaultShell, NarrowBelow768WideFrom768)
{
    // The last narrow width and the first wide one, so moving the limit by a single pixel in
    // either direction fails one of them.
    for (const int width : {767, 768}) {
        TestScope t;
        QuickProbe probe(*t.scope, shellDocument(), QSize(width, 800));
        const bool wide = width >= 768;
        EXPECT_EQ(visibleItem(probe, "shellSidePanel"), wide) << width;
        EXPECT_EQ(visibleItem(probe, "shellMenuButton"), !wide) << width;
        EXPECT_EQ(visibleItem(probe, "shellBottomNav"), !wide) << width;
        // The drawer is built once a frame is narrow; a wide one needs none.
        if (!wide || probe.window()->findChild<QObject*>(QStringLiteral("shellDrawer"))) {
            EXPECT_EQ(drawer(probe)->property("interactive").toBool(), !wide) << width;
        }
        // The page fills the main column under the 64 px header.
        QQuickItem* page = probe.require(QStringLiteral("page"));
        // Measured in scene coordinates, so the header counts however deeply the page is nested.
        EXPECT_EQ(page->mapToScene(QPointF(0, 0)).y(), 64) << width;
        // 264 is the width of the side panel: in a window of 768 the page gets 504, and in one of
        // 767 it keeps the full 767.
        EXPECT_EQ(page->width(), wide ? width - 264 : width) << width;
        if (!wide) {
            probe.click(QStringLiteral("shellMenuButton"));
            // Pressing the menu button must bring up the navigation inside the drawer, not just
            // the drawer's frame.
            EXPECT_TRUE(probe.waitFor([&] { return visibleItem(probe, "shellDrawerNav"); })) << width;
        }
    }
}

TEST(VaultShell, AWideFrameBuildsNoBottomBarUntilItIsNarrowed)
{
    TestScope t;
    QByteArray document = shellDocument();
    // The size is written into the document so that the window is wide from the moment it is
    // created. A window that began narrow and was resized afterwards would already have built the
    // bar.
    document.replace("ApplicationWindow {", "ApplicationWindow {\n    width: 1024; height: 800");
    QuickProbe probe(*t.scope, document, QSize(1024, 800));
    // Looks for the object itself, as visibleItem would also be false for a bar that exists but is
    // hidden.
    EXPECT_EQ(probe.window()->findChild<QObject*>(QStringLiteral("shellBottomNav")), nullptr);

    probe.window()->resize(700, 800);
    EXPECT_TRUE(probe.waitFor([&] { return visibleItem(probe, "shellBottomNav"); }));
    // The page ends where the bar begins.
    QQuickItem* page = probe.require(QStringLiteral("page"));
    // The lower edge of the page in scene coordinates, computed anew at each call, so the waits
    // below follow the layout as it changes.
    const auto pageFoot = [&] { return page->mapToScene(QPointF(0, page->height())).y(); };
    QQuickItem* bar = probe.require(QStringLiteral("shellBottomNav"));
    // Bar and page may settle at different moments after the resize, so the two edges are compared
    // until they meet.
    EXPECT_TRUE(probe.waitFor([&] { return pageFoot() == bar->mapToScene(QPointF(0, 0)).y(); }));
    // Wide again: the bar is hidden, and the page reaches the window's foot.
    probe.window()->resize(1024, 800);
    EXPECT_TRUE(probe.waitFor([&] { return !visibleItem(probe, "shellBottomNav"); }));
    // The page gets 1024 - 264 = 760 in width and reaches 800, the full height, so the hidden bar
    // leaves no gap.
    EXPECT_TRUE(probe.waitFor([&] { return page->width() == 1024 - 264 && pageFoot() == 800; }));
}

TEST(VaultShell, TheNarrowDrawerOpensFromTheStartEdgeWithItsContentInTheLanguagesDirection)
{
    for (const char* locale : {"en", "ar"}) {
        SCOPED_TRACE(locale);
        TestScope t;
        // The document's mirroring follows the scope's l10n, so it is set here in addition to the
        // locale given to the shell.
        t.scope->l10n().setLocale(QString::fromLatin1(locale));
        const bool rtl = QLatin1String(locale) == "ar";
        QuickProbe probe(*t.scope, shellDocument(locale), QSize(600, 800));
        probe.click(QStringLiteral("shellMenuButton"));
        // Position 1 is a fully open drawer; the tiles and the logo are looked up once it has come
        // to rest.
        ASSERT_TRUE(probe.waitFor([&] { return visibleItem(probe, "shellDrawerNav") && drawer(probe)->property("position").toReal() == 1; }));
        EXPECT_EQ(drawer(probe)->property("edge").toInt(), rtl ? Qt::RightEdge : Qt::LeftEdge);
        // Each tile's text reads from the start edge: the left in English,
        // the right in Arabic; so does the logo above them.
        QQuickItem* nav = probe.require(QStringLiteral("shellDrawerNav"));
        // Searched within the drawer's navigation, since tileLabel and shellLogo are names that
        // can occur more than once in the window.
        QQuickItem* tile = visibleByName(nav, QStringLiteral("drawerTile_") + mainNavItems().first().key);
        ASSERT_TRUE(tile);
        QQuickItem* label = visibleByName(tile, QStringLiteral("tileLabel"));
        ASSERT_TRUE(label);
        // The effective alignment takes mirroring into account, while horizontalAlignment would
        // return the value as it was set in either direction.
        EXPECT_EQ(label->property("effectiveHorizontalAlignment").toInt(), rtl ? Qt::AlignRight : Qt::AlignLeft);
        QQuickItem* logo = visibleByName(nav, QStringLiteral("shellLogo"));
        ASSERT_TRUE(logo);
        // The middle of the logo lies in the right half of the navigation only when the language
        // runs from right to left.
        EXPECT_EQ(logo->mapToItem(nav, QPointF(logo->width() / 2, 0)).x() > nav->width() / 2, rtl);
    }
}

TEST(VaultShell, BeneficiaryChipShowsItsLabelFrom640AndClearsOnRecipients)
{
    // One pixel below the width at which the label appears, and that width itself.
    for (const int width : {639, 640}) {
        TestScope t;
        QStringList ids = {QStringLiteral("demo_a_1"), QStringLiteral("demo_b_2"), QStringLiteral("demo_c_3")};
        ShellSources sources = emptyStoreShellSources();
        sources.ownerNotificationIds = [&ids] { return ids; };
        t.scope->shell().setSources(sources);
        QuickProbe probe(*t.scope, shellDocument(), QSize(width, 800));

        ASSERT_TRUE(visibleItem(probe, "beneficiaryChip")) << width;
        EXPECT_EQ(probe.text(QStringLiteral("beneficiaryChipCount")), QStringLiteral("3"));
        // The chip's own text is the longer tooltip wording, and it is there at 639 as well, where
        // the label is hidden.
        EXPECT_EQ(probe.text(QStringLiteral("beneficiaryChip")), QStringLiteral("3 new beneficiary updates"));
        EXPECT_EQ(visibleItem(probe, "beneficiaryChipLabel"), width >= 640) << width;
        // The label exists at both widths and only its visibility differs. It shows the counted
        // text in capitals.
        EXPECT_EQ(probe.text(QStringLiteral("beneficiaryChipLabel")), QStringLiteral("3 BENEFICIARY UPDATES"));

        // Opening the recipients page counts all three as seen.
        probe.click(QStringLiteral("beneficiaryChip"));
        EXPECT_EQ(t.scope->router().path(), QStringLiteral("/en/recipients"));
        EXPECT_TRUE(probe.waitFor([&] { return !visibleItem(probe, "beneficiaryChip"); })) << width;

        // A notification arriving later counts alone.
        t.scope->router().go(QStringLiteral("/en/vault"));
        ids.prepend(QStringLiteral("demo_d_4"));
        t.scope->shell().notifyOwnerNotificationsChanged();
        ASSERT_TRUE(probe.waitFor([&] { return visibleItem(probe, "beneficiaryChip"); })) << width;
        // The list now holds four ids, three of them already acknowledged, so the chip counts 1
        // and the label takes the singular.
        EXPECT_EQ(probe.text(QStringLiteral("beneficiaryChipCount")), QStringLiteral("1"));
        EXPECT_EQ(probe.text(QStringLiteral("beneficiaryChipLabel")), QStringLiteral("1 BENEFICIARY UPDATE"));
    }
}

TEST(VaultShell, ARegistrationThroughTheStoreRaisesTheBeneficiaryChip)
{
    TestScope t;
    // The sources are not replaced here, so what the chip shows has come all the way from the demo
    // surface through the scope's own wiring.
    QuickProbe probe(*t.scope, shellDocument(), QSize(1280, 800));
    EXPECT_FALSE(visibleItem(probe, "beneficiaryChip"));
    t.scope->feature<SurfaceScope>().demoSurface().simulateRecipientRegistration(QStringLiteral("rec-1"));
    // The chip is waited for, while the check before the registration shows it was not there from
    // the start.
    ASSERT_TRUE(probe.waitFor([&] { return visibleItem(probe, "beneficiaryChip"); }));
    EXPECT_EQ(probe.text(QStringLiteral("beneficiaryChipCount")), QStringLiteral("1"));
    // A change of another list leaves the chip as it is.
    t.scope->feature<SurfaceScope>().demoSurface().addVaultEntries({DemoVaultEntry{}});
    EXPECT_TRUE(probe.waitText(QStringLiteral("beneficiaryChipCount"), QStringLiteral("1")));
}

TEST(VaultShell, UserCardAndUnreadBadge)
{
    TestScope t;
    int unread = 0;
    std::optional<QString> firstName;
    ShellSources sources = emptyStoreShellSources();
    // These callbacks hold references to the local variables, so assigning to them below is enough
    // to change what the shell reads next.
    sources.unreadNotifications = [&] { return unread; };
    sources.profileFirstName = [&] { return firstName; };
    t.scope->shell().setSources(sources);
    QuickProbe probe(*t.scope, shellDocument());

    // With no name known, the card shows fixed signs in place of the initial and the name.
    EXPECT_EQ(probe.text(QStringLiteral("userInitial")), QStringLiteral("?"));
    EXPECT_EQ(probe.text(QStringLiteral("userName")), QStringLiteral("-"));
    // No count, no badge built.
    EXPECT_EQ(probe.byName(QStringLiteral("badge_shellNavNotifications")), nullptr);

    // The name begins with a small accented letter: the initial must become É, while the name
    // itself stays as written.
    firstName = QStringLiteral("élodie");
    unread = 4;
    // Name and count have separate notifications, so both are sent before the card and the badge
    // are read.
    t.scope->shell().notifyProfileChanged();
    t.scope->shell().notifyUnreadChanged();
    EXPECT_EQ(probe.text(QStringLiteral("userInitial")), QStringLiteral("É"));
    EXPECT_EQ(probe.text(QStringLiteral("userName")), QStringLiteral("élodie"));
    EXPECT_TRUE(probe.require(QStringLiteral("badge_shellNavNotifications"))->isVisible());
    EXPECT_NE(probe.byText(QStringLiteral("4")), nullptr);
    EXPECT_EQ(userInitial(QString()), QStringLiteral("?"));
}

TEST(VaultShell, SignOutClosesTheSessionStoresNothingAndLeadsToOnboarding)
{
    TestScope t;
    int closed = 0;
    ShellSources sources = emptyStoreShellSources();
    sources.closeSession = [&] { ++closed; };
    t.scope->shell().setSources(sources);
    QuickProbe probe(*t.scope, shellDocument(), QSize(700, 800));
    t.scope->router().go(QStringLiteral("/en/vault"));
    EXPECT_TRUE(probe.idle());

    // Reads the preferences as raw bytes, so any change counts, not just that of a known key. A
    // file that does not exist gives nullopt, which makes no file before and none after count as
    // equal.
    auto fileBytes = [&] {
        test::await(t.scope->preferences().flush()); // a write queued so far is done
        QFile file(t.prefsPath());
        return file.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(file.readAll()) : std::nullopt;
    };
    // Taken after the navigation to the vault has settled, so nothing stored by that step is put
    // down to the sign-out.
    const std::optional<QByteArray> before = fileBytes();

    // From the drawer: it closes first, then the session closes and the setup
    // path leads to onboarding.
    probe.click(QStringLiteral("shellMenuButton"));
    // The tile moves along with the drawer, so it is clicked only once the drawer is fully open.
    ASSERT_TRUE(probe.waitFor([&] { return drawer(probe)->property("position").toReal() >= 1.0; }));
    probe.click(QStringLiteral("drawerTile_shellNavSignOut"));
    // Counted right after the click: a single press closes the session once.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(t.scope->router().location(), QStringLiteral("/en/onboarding"));
    EXPECT_TRUE(probe.waitFor([&] { return !drawer(probe)->property("opened").toBool(); }));
    EXPECT_TRUE(probe.idle());
    EXPECT_EQ(fileBytes(), before);
}

TEST(VaultShell, SignOutOfAnOpenSessionLocksItWithoutExpiry)
{
    TestScope t;
    VaultSessionController& session = t.scope->feature<SessionScope>().session();
    // A token with no readable expiry and empty key material will do; the sign-out needs only an
    // open session.
    session.unlock(QStringLiteral("ab12"), QStringLiteral("a.b.c"), std::make_shared<OwnerKeyMaterial>());
    // The sources stay as the scope set them, so the press reaches the real session controller and
    // not a counter as in the test above.
    QuickProbe probe(*t.scope, shellDocument(), QSize(1280, 800));
    t.scope->router().go(QStringLiteral("/en/vault"));
    EXPECT_TRUE(probe.idle());
    test::await(t.scope->preferences().flush());
    QFile file(t.prefsPath());
    // The marker stands for a file that cannot be opened, so its absence is not confused with an
    // empty file.
    const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    // Closed so that the same QFile can be opened again after the sign-out and read from its
    // beginning.
    file.close();

    // At 1280 the entry is in the side panel, whose tiles are named navTile_; those of the drawer
    // are named drawerTile_.
    probe.click(QStringLiteral("navTile_shellNavSignOut"));
    EXPECT_TRUE(session.isLocked());
    // A lock the owner chose must not look like one brought on by an expired token.
    EXPECT_FALSE(session.isExpiredLock());
    EXPECT_TRUE(probe.idle());
    test::await(t.scope->preferences().flush()); // a write the sign-out queued is done
    const QByteArray after = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    EXPECT_EQ(after, before);
}

TEST(VaultShell, HeaderBackAndLanguageMenu)
{
    TestScope t;
    QuickProbe probe(*t.scope, shellDocument());
    // A page reached directly has nothing to go back to: Back leads to the dashboard.
    t.scope->router().go(QStringLiteral("/en/gallery"));
    probe.click(QStringLiteral("shellBack"));
    EXPECT_EQ(t.scope->router().location(), QStringLiteral("/en/vault"));
    EXPECT_EQ(probe.property(QStringLiteral("shellBack"), "iconName").toString(), QStringLiteral("arrow_back"));

    probe.click(QStringLiteral("languagePicker"));
    ASSERT_TRUE(probe.waitFor([&] { return visibleItem(probe, "languageItem_fr"); }));
    // The mark of the current language is told by its opacity and not by whether the item exists.
    EXPECT_EQ(probe.property(QStringLiteral("languageCheck_en"), "opacity").toReal(), 1.0);
    QObject* menu = probe.window()->findChild<QObject*>(QStringLiteral("languageMenu"));
    ASSERT_NE(menu, nullptr);
    // The menu fades in, so the entry is clicked only when the fade is complete.
    ASSERT_TRUE(probe.waitFor([&] { return menu->property("opacity").toReal() >= 1.0; }));
    probe.click(QStringLiteral("languageItem_fr"));
    // Only the language part changes, from /en/vault to /fr/vault, and the chosen language goes to
    // the locale controller as well.
    EXPECT_EQ(t.scope->router().location(), QStringLiteral("/fr/vault"));
    EXPECT_EQ(t.scope->localeController().value(), QStringLiteral("fr"));
}

TEST(VaultShell, BackArrowPointsRightInArabic)
{
    TestScope t;
    // The UI language follows the page's, as the root view makes it.
    t.scope->l10n().setLocale(QStringLiteral("ar"));
    QuickProbe probe(*t.scope, shellDocument("ar"));
    // The icon names are given for left-to-right reading: arrow_forward points right, which is the
    // way back in Arabic.
    EXPECT_EQ(probe.property(QStringLiteral("shellBack"), "iconName").toString(), QStringLiteral("arrow_forward"));
}

TEST(VaultShell, ANavigationLabelCutShortShowsItsWholeTextInATooltip)
{
    // French is both the stored language and the one in use; its label for the security entry is
    // too long for the tile, while the history label fits.
    TestScope t({{PrefKeys::locale, QStringLiteral("fr")}});
    t.scope->l10n().setLocale(QStringLiteral("fr"));
    QuickProbe probe(*t.scope, shellDocument("fr"));
    // A tile's tooltip, which it makes the first time it is to show; null before.
    const auto tipOf = [&](const char* tile) {
        return probe.require(QString::fromLatin1(tile))->findChild<QObject*>(QStringLiteral("tileToolTip"));
    };
    const auto labelOf = [&](const char* tile) {
        return probe.require(QString::fromLatin1(tile))->findChild<QQuickItem*>(QStringLiteral("tileLabel"));
    };
    const struct {
        const char* tile;
        bool cut;
    } cases[] = {{"navTile_shellNavHowSecurityWorks", true}, {"navTile_shellNavHistory", false}};
    for (const auto& c : cases) {
        // The premise of each case. If the long label fitted after all, the missing tooltip would
        // say nothing about the tile's behaviour.
        ASSERT_EQ(labelOf(c.tile)->property("truncated").toBool(), c.cut) << c.tile;
        QQuickItem* tile = probe.require(QString::fromLatin1(c.tile));
        // Moves the real pointer to the middle of the tile, since hovering is what makes the
        // tooltip.
        QTest::mouseMove(probe.window(), tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint());
        if (!c.cut) {
            // A whole label needs none: hovered, the tile still has made none.
            EXPECT_TRUE(probe.waitFor([&] { return tile->property("hovered").toBool(); })) << c.tile;
            EXPECT_EQ(tipOf(c.tile), nullptr) << c.tile;
            continue;
        }
        // First waits for the tooltip to be made and then, separately, for it to open, because it
        // can exist before it is shown.
        ASSERT_TRUE(probe.waitFor([&] { return tipOf(c.tile) != nullptr; })) << c.tile;
        QObject* tip = tipOf(c.tile);
        EXPECT_TRUE(probe.waitFor([&] { return tip->property("opened").toBool(); }, 1500)) << c.tile;
        EXPECT_EQ(tip->property("text").toString(), tile->property("text").toString()) << c.tile;
    }
    // Keyboard focus shows it too.
    QTest::mouseMove(probe.window(), QPoint(900, 700));
    QObject* tip = tipOf("navTile_shellNavHowSecurityWorks");
    ASSERT_NE(tip, nullptr);
    // It must be hidden before the focus is set, or the check below would be met by the tooltip of
    // the hover.
    ASSERT_TRUE(probe.waitFor([&] { return !tip->property("visible").toBool(); }));
    // An item gets active focus only in the active window.
    probe.window()->requestActivate();
    // The Tab reason marks the focus as coming from the keyboard; controls can treat focus given
    // by a click differently.
    probe.require(QStringLiteral("navTile_shellNavHowSecurityWorks"))->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(probe.waitFor([&] { return tip->property("opened").toBool(); }, 1500));
    EXPECT_EQ(tip->property("text").toString(), QStringLiteral("Fonctionnement de la sécurité"));
}

TEST(VaultShell, TheDrawerAndTheConfirmDialogDimThePageWithOneDarkScrim)
{
    TestScope t;
    QuickProbe probe(*t.scope, shellDocument(), QSize(700, 800));
    probe.click(QStringLiteral("shellMenuButton"));
    ASSERT_TRUE(probe.waitFor([&] { return visibleItem(probe, "tavScrim"); }));
    // The colour is alpha, red, green, blue: alpha 0x80 is 128 of 255, so this is black at about
    // half strength.
    EXPECT_EQ(probe.property(QStringLiteral("tavScrim"), "color").value<QColor>().rgba(), 0x80000000u);
    QObject* nav = drawer(probe);
    QMetaObject::invokeMethod(nav, "close");
    // The drawer has to be gone entirely, or the scrim found next could still be its own and not
    // the dialog's.
    ASSERT_TRUE(probe.waitFor([&] { return !nav->property("visible").toBool(); }));

    std::optional<bool> answer;
    // The lambda captures nothing and takes what it needs as parameters. A coroutine keeps its
    // parameters in its frame, while captures would live in the lambda object, a temporary that is
    // gone before the dialog is answered.
    auto task = [](QQuickItem* context, std::optional<bool>* answer) -> QCoro::Task<void> {
        *answer = co_await showTavConfirmDialog(context, QStringLiteral("Delete?"), QStringLiteral("Gone for good."),
                                                QStringLiteral("Delete"), true);
    }(probe.require(QStringLiteral("page")), &answer);
    ASSERT_TRUE(probe.waitFor([&] { return probe.byName(QStringLiteral("tavConfirmAccept")) != nullptr; }));
    ASSERT_TRUE(probe.waitFor([&] { return visibleItem(probe, "tavScrim"); }));
    EXPECT_EQ(probe.property(QStringLiteral("tavScrim"), "color").value<QColor>().rgba(), 0x80000000u);
    probe.click(QStringLiteral("tavConfirmCancel"));
    // Cancelling must complete the wait with an answer as well. The coroutine writes through a
    // pointer to a local variable, so it has to finish before the test returns.
    EXPECT_TRUE(probe.waitFor([&] { return answer.has_value(); }));
}

#ifdef TAV_REAL_CORE
TEST(VaultShell, TheUserCardShowsTheFirstWordOfTheSignupNameWhileTheSessionIsUnlocked)
{
    auto core = std::make_shared<CoreLib>();
    // The core has to be initialised before the calls below use it, and the same instance is
    // handed to the scope later, so sealing and opening run in one core.
    tav::test::await(core->init(CoreLibrary::open(QStringLiteral(TAV_REAL_CORE))));
    FfiOnboardingApi api(*core);
    const MasterSecretHandle handle = tav::test::await(api.generateMasterSecret());
    const DerivedIdentity identity = tav::test::await(api.deriveIdentity(handle));
    // The session gets the keys of the very identity the profile is sealed to; with other keys the
    // profile could not be opened.
    auto keys = std::make_shared<OwnerKeyMaterial>();
    keys->x25519Pk = identity.x25519Pub;
    keys->mlkemPk = identity.mlkemPub;
    keys->secret = tav::test::await(api.deriveSecretKeys(handle));
    // The name starts with a blank and has three words, so showing Élodie takes both skipping the
    // blank and stopping after the first word.
    const SealedPii sealed =
        tav::test::await(api.sealToIdentity(localProfileAad(identity.ed25519Pub), identity,
                                            R"({"name":" Élodie Marie Martin","email":"e@example.org"})"));

    // The public key and the sealed profile are in the preferences from the start, as base64 text,
    // so the card is not empty for want of a profile.
    TestScope t({{OnboardingKeys::ed25519Pub, QString::fromLatin1(identity.ed25519Pub.toBase64())},
                 {OnboardingKeys::sealedProfile, QString::fromLatin1(encodePiiEnvelope(sealed).toBase64())}},
                [&](AppScopeOptions& options) { options.coreLib = core; });
    QuickProbe probe(*t.scope, shellDocument());
    // The sealed profile is already stored, but the session is still locked, so the card shows no
    // name.
    EXPECT_EQ(probe.text(QStringLiteral("userName")), QStringLiteral("-"));

    VaultSessionController& session = t.scope->feature<SessionScope>().session();
    session.unlock(identity.userId(), QStringLiteral("a.b.c"), keys);
    // Waited for, since the name appears only after the sealed profile has been opened with the
    // keys of the session.
    EXPECT_TRUE(probe.waitFor([&] { return probe.text(QStringLiteral("userName")) == u"Élodie"; }))
        << probe.text(QStringLiteral("userName")).toStdString();
    EXPECT_EQ(probe.text(QStringLiteral("userInitial")), QStringLiteral("É"));

    session.signOut();
    // Checked without waiting: the name must be gone from the card as soon as signOut returns.
    EXPECT_EQ(probe.text(QStringLiteral("userName")), QStringLiteral("-"));
    EXPECT_EQ(probe.text(QStringLiteral("userInitial")), QStringLiteral("?"));
}
#endif

// At the default 1280 x 720 the side panel's last entry shows whole above the
// user card as it opens; in a shorter window the wheel brings it there.
TEST(VaultShell, TheLastSideEntryShowsAboveTheUserCard)
{
    for (const int height : {720, 560}) {
        SCOPED_TRACE(height);
        TestScope t;
        QuickProbe probe(*t.scope, shellDocument(), QSize(1280, height));
        QQuickItem* last = probe.require(QStringLiteral("navTile_shellNavSignOut"));
        QQuickItem* card = probe.require(QStringLiteral("shellUserCard"));
        ASSERT_TRUE(last && card);
        // True when the tile starts no higher than the window's top and ends no lower than the
        // card's upper edge. The positions are read at each call, so the same check serves before,
        // during and after scrolling.
        const auto whole = [&] {
            const QRectF tile = last->mapRectToScene(QRectF(0, 0, last->width(), last->height()));
            return tile.top() >= 0 && tile.bottom() <= card->mapToScene(QPointF(0, 0)).y();
        };
        if (height < 720) {
            // Shows that the wheel is needed at 560; otherwise the final check would pass without
            // any scrolling.
            EXPECT_FALSE(whole());
            // The pointer is placed in the tile's column at half the window's height, over the
            // list and not over the tile, which is out of view.
            const QPointF over(last->mapToScene(QPointF(last->width() / 2, 0)).x(), height / 2);
            // A wheel step is 120 units, so -1200 is ten steps down, sent as a single event.
            QWheelEvent wheel(over, probe.window()->mapToGlobal(over), {}, {0, -1200}, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(probe.window(), &wheel);
        }
        EXPECT_TRUE(probe.waitFor(whole)) << last->mapToScene(QPointF(0, last->height())).y() << " "
                                          << card->mapToScene(QPointF(0, 0)).y();
    }
}
