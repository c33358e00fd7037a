// The onboarding page: the three paths, the language kept on the way to
// sign-in, and the question before a vault already on this device is replaced.
#include "app/router/router.h"
#include "features/onboarding/onboarding_store.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// TAV_SHOTS_DIR has to be a macro for a string literal, because it is joined to the file name
// pattern at compile time.
void shoot(QuickProbe& probe, const char* name)
{
    QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
    EXPECT_TRUE(probe.idle()); // past the page's fade and the dialog's opening
    probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/%1.png").arg(QLatin1String(name)));
}

// The page's current view: "select" for the choice of paths, "newVault" or "recovery" for a flow.
QString mode(QuickProbe& probe) { return probe.property(QStringLiteral("onboardingScreen"), "mode").toString(); }

// A stored vault: what the onboarding store keeps once a vault is secured.
QHash<QString, PreferenceStore::Value> storedVault()
{
    // storedKeys takes its list of keys from this map, so a key added here is compared as well.
    return {
        {OnboardingKeys::wrappedSecret, QStringLiteral("d3VwqFIwYY5yUJFkGXI=")},
        {OnboardingKeys::ed25519Pub, QStringLiteral("ZWQyNTUxOS1wdWJsaWM=")},
        {OnboardingKeys::x25519Pub, QStringLiteral("eDI1NTE5LXB1YmxpYw==")},
        {OnboardingKeys::mlkemPub, QStringLiteral("bWxrZW0tcHVibGlj")},
        {OnboardingKeys::atRestTier, QStringLiteral("passphrase")},
    };
}

// A missing key is given a marker text, so a key that was removed shows up as a difference from
// the earlier snapshot.
QHash<QString, QString> storedKeys(PreferenceStore& store)
{
    QHash<QString, QString> keys;
    for (const QString& key : storedVault().keys())
        keys.insert(key, store.getString(key).value_or(QStringLiteral("<absent>")));
    return keys;
}

// Compares the file as raw bytes, stricter than comparing values. A file that has vanished yields
// the marker and so differs too.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

} // namespace

TEST(OnboardingScreen, ShowsThreePathsAndEachLeadsWhereItSays)
{
    TestScope t;
    // Without a QML source the probe shows the app itself, so the router decides which page is
    // seen.
    QuickProbe probe(*t.scope);
    t.scope->router().go(QStringLiteral("/fr/onboarding"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("pathSelection")));
    for (const char* tile : {"pathSetUp", "pathSignIn", "pathRecover"})
        EXPECT_TRUE(probe.shows(QString::fromLatin1(tile))) << tile;
    EXPECT_EQ(mode(probe), QStringLiteral("select"));
    shoot(probe, "onboarding-paths-fr");

    // For each tile: the mode it sets, the name of its picture and the item that must appear.
    const struct {
        const char* tile;
        const char* mode;
        const char* shot;
        const char* flow;
    } flows[] = {{"pathSetUp", "newVault", "onboarding-new-vault", "newVaultFlow"},
                 {"pathRecover", "recovery", "onboarding-recovery", "restoreFlow"}};
    for (const auto& f : flows) {
        probe.click(QString::fromLatin1(f.tile));
        ASSERT_TRUE(probe.waitFor([&] { return mode(probe) == QLatin1String(f.mode); })) << f.tile;
        EXPECT_FALSE(probe.shows(QStringLiteral("pathSelection"))) << f.tile;
        EXPECT_TRUE(probe.waitShown(QString::fromLatin1(f.flow))) << f.tile;
        shoot(probe, f.shot);
        // Puts the page back to the choice directly, as the next round needs the tiles again.
        probe.require(QStringLiteral("onboardingScreen"))->setProperty("mode", QStringLiteral("select"));
    }

    // Signing in keeps the page's language.
    probe.click(QStringLiteral("pathSignIn"));
    EXPECT_TRUE(probe.waitFor([&] { return t.scope->router().location() == u"/fr/login"; }))
        << t.scope->router().location().toStdString();
}

TEST(OnboardingScreen, AsksBeforeReplacingTheVaultOnThisDeviceAndKeepsItOnEveryDismissal)
{
    TestScope t(storedVault());
    // The vault's keys in the file as well, as a secured vault leaves them.
    tav::test::await(t.scope->preferences().setString(OnboardingKeys::atRestTier, QStringLiteral("passphrase")));
    QuickProbe probe(*t.scope);
    t.scope->router().go(QStringLiteral("/en/onboarding"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("pathSelection")));
    // Both snapshots are taken once the page is shown, so that only what happens after this point
    // can make a difference.
    const QHash<QString, QString> before = storedKeys(t.scope->preferences());
    const QByteArray fileBefore = fileBytes(t.prefsPath());
    QQuickWindow* win = probe.window();

    const struct {
        const char* how;
        std::function<void()> dismiss;
    } dismissals[] = {
        {"cancel", [&] { probe.click(QStringLiteral("tavConfirmCancel")); }},
        {"escape", [&] { QTest::keyClick(win, Qt::Key_Escape); }},
        {"outside", [&] { QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }},
    };
    // Two tiles with three dismissals each make six rounds on the same page, so every dismissal
    // must leave it ready for the next question.
    for (const char* tile : {"pathSetUp", "pathRecover"}) {
        for (const auto& d : dismissals) {
            probe.click(QString::fromLatin1(tile));
            ASSERT_TRUE(probe.waitShown(QStringLiteral("tavConfirmAccept"))) << tile << " " << d.how;
            EXPECT_EQ(mode(probe), QStringLiteral("select")) << "the flow opened before the answer";
            EXPECT_TRUE(probe.idle()); // let the opening transition finish
            d.dismiss();
            // Waits until the button no longer exists. If the old one were still there, the next
            // round could find it and take it for a new question.
            ASSERT_TRUE(probe.waitFor([&] { return probe.byName(QStringLiteral("tavConfirmAccept")) == nullptr; }, 2000))
                << tile << " " << d.how;
            EXPECT_TRUE(probe.idle());
            EXPECT_EQ(mode(probe), QStringLiteral("select")) << tile << " " << d.how;
            EXPECT_TRUE(probe.shows(QStringLiteral("pathSelection"))) << tile << " " << d.how;
            EXPECT_EQ(storedKeys(t.scope->preferences()), before) << tile << " " << d.how;
            EXPECT_EQ(fileBytes(t.prefsPath()), fileBefore) << tile << " " << d.how;
        }
    }
    EXPECT_EQ(storedKeys(*t.reopen()), before);

    // Confirming opens the chosen flow; nothing is replaced until that flow ends.
    probe.click(QStringLiteral("pathRecover"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("tavConfirmAccept")));
    shoot(probe, "onboarding-replace-vault");
    probe.click(QStringLiteral("tavConfirmAccept"));
    // Accepting must lead to the flow of the tile that was clicked, here recovery.
    EXPECT_TRUE(probe.waitFor([&] { return mode(probe) == u"recovery"; }));
    EXPECT_EQ(storedKeys(t.scope->preferences()), before);
    EXPECT_EQ(fileBytes(t.prefsPath()), fileBefore);
}

TEST(OnboardingScreen, OpensEachFlowWithoutAQuestionOnADeviceWithoutAVault)
{
    TestScope t;
    QuickProbe probe(*t.scope);
    t.scope->router().go(QStringLiteral("/en/onboarding"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("pathSelection")));
    probe.click(QStringLiteral("pathSetUp"));
    // Read straight after the click without waiting: with no question to answer, the flow opens as
    // part of the click.
    EXPECT_EQ(mode(probe), QStringLiteral("newVault"));
    EXPECT_EQ(probe.byName(QStringLiteral("tavConfirmDialog")), nullptr);
}
