// The vault gate: the locked view before the seven vault pages while the
// session is locked, its way to sign-in, and the page made and dropped as the
// lock state changes without a navigation.
#include "app/router/router.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// Calls the session controller directly, so a test can change the lock state without passing
// through the sign-in page or moving the router.
void unlock(VaultSessionController& session)
{
    session.unlock(QStringLiteral("00ff"), QStringLiteral("a.b.c"), std::make_shared<OwnerKeyMaterial>());
}

} // namespace

TEST(VaultGate, EachVaultPageShowsTheLockedViewWhileLocked)
{
    TestScope t;
    QuickProbe probe(*t.scope);
    // The gate can't be decided by the /vault prefix alone: three of these paths lie outside it,
    // and one lies several levels below it with a query.
    const char* gated[] = {
        "/en/vault",
        "/en/vault/home-possessions",
        "/en/vault/home-possessions/edit/home-inventory?id=e1&documentType=deed",
        "/en/vault/legacy-preview",
        "/en/assistant",
        "/en/recipients",
        "/en/my-identity",
    };
    for (const char* path : gated) {
        t.scope->router().go(QString::fromLatin1(path));
        EXPECT_TRUE(probe.waitShown(QStringLiteral("vaultLockedView"))) << path;
        EXPECT_FALSE(probe.shows(QStringLiteral("pendingPage"))) << path << " shows the page behind the gate";
    }

    // The insights page stands outside the gate.
    t.scope->router().go(QStringLiteral("/en/insights"));
    EXPECT_TRUE(probe.waitShown(QStringLiteral("insightsScreen")));
    // Checked only after the insights screen has appeared; before that, the locked view of the
    // last gated path could still be on screen.
    EXPECT_FALSE(probe.shows(QStringLiteral("vaultLockedView")));
}

TEST(VaultGate, TheLockedViewLeadsToSignInInThePagesLanguageInPlaceOfThePageAndBackToIt)
{
    // The language prefix is cut off and the rest is percent-encoded once as the value of next. In
    // the third case "?" becomes %3F, "=" becomes %3D and the "%" of %26 becomes %25, giving
    // a%2526b. Decoding once yields a%26b again, so the escaped ampersand stays inside focus and
    // doesn't split the query. The first case carries no next, and its returnTo is empty.
    const struct {
        const char* path;
        const char* signIn;
        const char* returnTo; // what the sign-in page is given
    } cases[] = {{"/en/vault", "/en/login", ""},
                 {"/fr/recipients", "/fr/login?next=%2Frecipients", "/recipients"},
                 {"/ar/my-identity?focus=a%26b", "/ar/login?next=%2Fmy-identity%3Ffocus%3Da%2526b", "/my-identity?focus=a%26b"}};
    for (const auto& c : cases) {
        TestScope t;
        QuickProbe probe(*t.scope);
        Router& router = t.scope->router();
        // Puts an entry beneath the locked page in the history. Sign-in must then replace the
        // pushed page: if it were added on top, going back would land on the locked page and not
        // on insights.
        router.go(QStringLiteral("/en/insights"));
        router.push(QString::fromLatin1(c.path));
        ASSERT_TRUE(probe.waitShown(QStringLiteral("vaultLockedView"))) << c.path;
        probe.click(QStringLiteral("vaultLockedSignIn"));
        EXPECT_TRUE(probe.waitFor([&] { return router.location() == QLatin1String(c.signIn); }))
            << c.path << " led to " << router.location().toStdString();
        ASSERT_TRUE(probe.waitShown(QStringLiteral("signInScreen")));
        EXPECT_EQ(probe.require(QStringLiteral("signInScreen"))->property("returnTo").toString(), QLatin1String(c.returnTo));
        // Back skips the locked page it replaced.
        EXPECT_TRUE(router.back());
        EXPECT_EQ(router.location(), QStringLiteral("/en/insights")) << c.path;
    }

    // Before any page is shown the link opens sign-in in the stored language.
    TestScope t;
    // This window holds nothing but the gate, and the router is given no path, so neither a route
    // nor the gate's blank locale supplies a language. The expected link also has no next.
    QuickProbe probe(*t.scope, R"(
import QtQuick
import QtQuick.Controls
import Testavia
import Testavia.Features.VaultLocked
import Testavia.Features.VaultLocked
ApplicationWindow {
    visible: true
    VaultGate {
        anchors.fill: parent
        locale: ""
        page: Component { Item { objectName: "page" } }
    }
}
)");
    probe.click(QStringLiteral("vaultLockedSignIn"));
    EXPECT_TRUE(probe.waitFor([&] { return t.scope->router().location() == u"/en/login"; }))
        << t.scope->router().location().toStdString();
}

TEST(VaultGate, UnlockingShowsThePageInPlaceAndLockingAgainDropsIt)
{
    TestScope t;
    QuickProbe probe(*t.scope);
    Router& router = t.scope->router();
    router.go(QStringLiteral("/en/vault"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("vaultLockedView")));
    // Created after the first go, so that navigation is not counted and the final count of zero
    // covers the lock changes alone.
    QSignalSpy navigations(&router, &Router::navigated);

    VaultSessionController& session = t.scope->feature<SessionScope>().session();
    unlock(session);
    ASSERT_TRUE(probe.waitShown(QStringLiteral("dashboardScreen")));
    EXPECT_FALSE(probe.shows(QStringLiteral("vaultLockedView")));
    // A QPointer turns null when its object is destroyed, which tells a dropped page from one that
    // is merely hidden. A raw pointer would be left dangling.
    QPointer<QQuickItem> page = probe.byName(QStringLiteral("dashboardScreen"));

    session.lock();
    EXPECT_TRUE(probe.waitShown(QStringLiteral("vaultLockedView")));
    // Waits instead of checking at once, because QML may destroy an item in a later turn of the
    // event loop.
    EXPECT_TRUE(probe.waitFor([&] { return page.isNull(); })) << "the hidden page was kept alive";

    // The second unlock starts from a signed-out session and not just a locked one, and the page
    // must still return at the same location.
    session.signOut();
    unlock(session);
    EXPECT_TRUE(probe.waitShown(QStringLiteral("dashboardScreen")));
    EXPECT_EQ(navigations.count(), 0);
    EXPECT_EQ(router.location(), QStringLiteral("/en/vault"));
}
