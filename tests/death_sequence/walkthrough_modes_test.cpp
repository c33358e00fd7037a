// The walkthrough's page through the root view over a scope on the manual
// clock whose preferences hold a walkthrough left at stage 7: its modes and
// the resets they make, the reset after the first frame, the splash's calls
// to action and way back, the shell's portal, and the spotlight's light.
#include "app/router/router.h"
#include "features/death_sequence/data/demo_death_controller.h"
#include "features/death_sequence/death_sequence_scope.h"
#include "features/death_sequence/walkthrough_host.h"
#include "navigation/page_scopes.h"
#include "platform/preference_store.h"
#include "prefs/preferences.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

using Mode = DeathSequenceHostModel::Mode;

// Starts from a default record and changes only the stage, so the same text can seed the
// preferences and be compared with what the page writes back: a match means the other fields are
// at their defaults too.
QString storedAtStage(int stage)
{
    DemoDeathState state;
    state.stage = stage;
    return QString::fromStdString(demoDeathDocument(state));
}

// The flag is captured by value, because the returned function is called by the test scope after
// this call's argument is gone.
std::function<void(AppScopeOptions&)> motion(bool reduced)
{
    return [reduced](AppScopeOptions& o) { o.reduceMotion = reduced; };
}

// The root view over preferences holding a walkthrough at stage 7; counts the
// walkthrough's writes.
struct Walkthrough {
    explicit Walkthrough(const QString& locale = QStringLiteral("en"), bool reducedMotion = true)
        : t({{PrefKeys::locale, locale}, {demoDeathStateKey, storedAtStage(7)}}, motion(reducedMotion)),
          probe(*t.scope)
    {
        t.scope->router().setDeveloperPages(false);
        // This property is true whatever reducedMotion says. The argument reaches only the scope's
        // options, and that is the side the spotlight test varies.
        probe.window()->setProperty("reducedMotion", true);
        EXPECT_TRUE(probe.idle());
        // Connected once the start-up has settled, so the count begins there, and changes to other
        // keys such as the locale are passed over. The lambda holds this, so a Walkthrough has to
        // stay at the address where it was built.
        QObject::connect(&t.scope->preferences(), &PreferenceStore::changed, [this](const QString& key) {
            if (key == demoDeathStateKey)
                ++writes;
        });
    }
    DemoDeathController& demo() { return t.scope->feature<DeathSequenceScope>().demoDeath(); }
    void go(const QString& location)
    {
        // Settles the route but does not wait for the first-frame reset. Tests that look only at
        // where a path leads use it directly; those that go on to change the record need open().
        t.scope->router().go(location);
        EXPECT_TRUE(probe.idle());
    }
    // The page of the walkthrough, opened and past its first-frame reset.
    void open(const QString& location = QStringLiteral("/en/legacy-preview"))
    {
        go(location);
        // The reset follows a drawn frame, so an idle probe does not prove it has happened.
        // Waiting for its write keeps a late reset from undoing a stage the test sets next. The
        // counter is not cleared here, so the wait means something only on the first opening.
        EXPECT_TRUE(probe.waitFor([&] { return writes > 0; }));
        EXPECT_TRUE(probe.idle());
    }
    DeathSequenceHostModel* model() const
    {
        QQuickItem* host = probe.byName(QStringLiteral("deathSequenceHost"));
        // Null while the page is not in the window, so callers assert on it before they set a
        // mode.
        return host ? host->property("model").value<DeathSequenceHostModel*>() : nullptr;
    }
    QQuickItem* visible(const QString& name) const { return test::visibleByName(probe.window()->contentItem(), name); }
    void unlockSession()
    {
        // The dashboard test calls this before it goes to the vault, with key material that is
        // only default-built.
        t.scope->feature<SessionScope>().session().unlock(QStringLiteral("00ff"), QStringLiteral("a.b.c"),
                                                       std::make_shared<OwnerKeyMaterial>());
    }

    // Declared before the probe because the probe is built on *t.scope. Members are built in this
    // order and destroyed in reverse, so the window goes before the scope it shows.
    TestScope t;
    QuickProbe probe;
    int writes = 0;
};

// What each mode shows: the splash alone, the shell alone, or the shell under
// the player.
const char* shownMode(const Walkthrough& w)
{
    if (w.visible(QStringLiteral("previewSplash")))
        return "splash";
    // Has to come before the shell alone: the guided mode shows the shell as well, so in the other
    // order it would read as "explore".
    if (w.visible(QStringLiteral("autoPlay")) && w.visible(QStringLiteral("deathSequenceShell")))
        return "autoplay";
    if (w.visible(QStringLiteral("deathSequenceShell")))
        return "explore";
    return "nothing";
}

} // namespace

TEST(WalkthroughModes, EveryOtherModeStartsAfreshAndTheSameModeChangesNothing)
{
    enum Request { Watch, Explore, SwitchToManual, Exit, SameMode };
    const struct {
        const char* name;
        Mode from;
        Request request;
        const char* shown;
        bool reset;
    } cases[] = {
        {"splash, watch", Mode::Splash, Watch, "autoplay", true},
        {"splash, explore", Mode::Splash, Explore, "explore", true},
        {"autoplay, switch to manual", Mode::Autoplay, SwitchToManual, "explore", true},
        {"autoplay, exit", Mode::Autoplay, Exit, "splash", true},
        {"explore, explore", Mode::Explore, SameMode, "explore", false},
        {"splash, splash", Mode::Splash, SameMode, "splash", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Walkthrough w;
        w.open();
        ASSERT_NE(w.model(), nullptr);
        // For a case that starts at the splash this asks for the mode already shown. For the
        // others it is a real change that makes a reset of its own, so the stage under test is set
        // afterwards.
        w.model()->setMode(c.from);
        ASSERT_TRUE(w.probe.idle());
        // 8 is neither the stored 7 nor the 1 a reset gives, so the stage read at the end tells
        // whether this request reset the record.
        w.demo().setStage(8);
        ASSERT_TRUE(w.probe.idle());
        const int writesBefore = w.writes;
        // A QPointer turns null when its item is destroyed, so a page rebuilt at the same address
        // cannot pass for the old one.
        QPointer<QQuickItem> shownBefore = w.probe.byName(QStringLiteral("deathSequenceModeLoader"))
                                               ->property("item").value<QQuickItem*>();
        switch (c.request) {
        case Watch:
            w.probe.click(QStringLiteral("splashWatch"));
            break;
        case Explore:
            w.probe.click(QStringLiteral("splashExplore"));
            break;
        case SwitchToManual:
            // The player's two ways out are invoked by name on its item, so the case does not
            // depend on where its controls stand.
            QMetaObject::invokeMethod(w.probe.require(QStringLiteral("autoPlay")), "switchToManual");
            break;
        case Exit:
            QMetaObject::invokeMethod(w.probe.require(QStringLiteral("autoPlay")), "exit");
            break;
        case SameMode:
            w.model()->setMode(c.from);
            break;
        }
        ASSERT_TRUE(w.probe.idle());
        EXPECT_STREQ(shownMode(w), c.shown);
        EXPECT_EQ(w.demo().stage(), c.reset ? 1 : 8);
        // Checked in both directions: a reset must reach the preferences, and asking for the same
        // mode must write nothing, not even the same record again.
        EXPECT_EQ(w.writes > writesBefore, c.reset);
        if (!c.reset) {
            EXPECT_EQ(w.probe.byName(QStringLiteral("deathSequenceModeLoader"))->property("item").value<QQuickItem*>(),
                      shownBefore.data())
                << "rebuilt";
        }
    }
}

TEST(WalkthroughModes, TheFirstFrameResetsWhatThePreviousVisitLeft)
{
    Walkthrough w;
    // Building the root view alone leaves the stored stage as it was, so the 1 seen below comes
    // from opening the page.
    ASSERT_EQ(w.demo().stage(), 7);
    w.open();
    EXPECT_EQ(w.demo().stage(), 1);
    // Compares the whole document, not just the stage, so the reset is shown to have reached the
    // preferences with each field at its default.
    EXPECT_EQ(w.t.scope->preferences().getString(demoDeathStateKey).value_or(QString()), storedAtStage(1));
    EXPECT_STREQ(shownMode(w), "splash");
}

TEST(WalkthroughModes, AHostGoneBeforeItsFirstFrameWritesNothing)
{
    Walkthrough w;
    ASSERT_EQ(w.demo().stage(), 7);
    // Declared before the host and model so that it outlives both, since the model is handed only
    // its address.
    PageScopes scopes(w.t.scope->registry());
    auto* host = new QQuickItem(w.probe.window()->contentItem());
    // The host is the model's parent, so deleting the host deletes the model with it while the
    // reset is still pending.
    auto* model = new DeathSequenceHostModel(host);
    model->setProperty("scopes", QVariant::fromValue(&scopes));
    model->resetAfterFirstFrame(host);
    delete host;
    // The spy starts after the deletion, so the frame it records is one swapped with the host
    // already gone. The update asks for that frame, as a window with nothing to draw may not swap
    // one by itself.
    QSignalSpy frames(w.probe.window(), &QQuickWindow::frameSwapped);
    w.probe.window()->update();
    ASSERT_TRUE(frames.wait());
    EXPECT_TRUE(w.probe.idle());
    // Both are needed: the count shows that nothing reached the preferences, and the stage shows
    // that the record in memory was not reset either.
    EXPECT_EQ(w.writes, 0);
    EXPECT_EQ(w.demo().stage(), 7);
}

TEST(WalkthroughModes, TheDemonstrationPathAndTheDashboardLeadToTheSplash)
{
    {
        Walkthrough w(QStringLiteral("fr"));
        // Uses go() rather than open(), since only the redirect and the splash matter here. The
        // locale of the path has to survive the redirect.
        w.go(QStringLiteral("/fr/demo/death-sequence"));
        EXPECT_EQ(w.t.scope->router().location(), QStringLiteral("/fr/legacy-preview"));
        EXPECT_TRUE(w.probe.waitShown(QStringLiteral("previewSplash")));
    }
    {
        Walkthrough w;
        w.unlockSession();
        w.go(QStringLiteral("/en/vault"));
        QQuickItem* link = w.probe.waitItem(QStringLiteral("quickLinkLegacyPreview"));
        ASSERT_NE(link, nullptr);
        w.probe.click(link);
        ASSERT_TRUE(w.probe.idle());
        EXPECT_EQ(w.t.scope->router().location(), QStringLiteral("/en/legacy-preview"));
        EXPECT_TRUE(w.probe.waitShown(QStringLiteral("previewSplash")));
    }
}

TEST(WalkthroughModes, TheSplashStacksItsCallsToActionBelow640AndLeadsBackToTheVault)
{
    Walkthrough w(QStringLiteral("fr"));
    w.open(QStringLiteral("/fr/legacy-preview"));
    // The column has 20 of margin on each side.
    for (const int available : {640, 639}) {
        SCOPED_TRACE(available);
        // The window is 40 wider than the column: 680 gives the 640 at which the buttons still
        // stand side by side, 679 the 639 at which they stack.
        w.probe.window()->resize(available + 40, 900);
        ASSERT_TRUE(w.probe.idle());
        QQuickItem* ctas = w.probe.require(QStringLiteral("splashCtas"));
        QQuickItem* watch = w.probe.require(QStringLiteral("splashWatch"));
        QQuickItem* explore = w.probe.require(QStringLiteral("splashExplore"));
        EXPECT_EQ(ctas->width(), available);
        // Both corners are taken in the column's own coordinates, so the margins and the page's
        // position drop out of the comparisons.
        const QPointF watchAt = watch->mapToItem(ctas, QPointF(0, 0));
        const QPointF exploreAt = explore->mapToItem(ctas, QPointF(0, 0));
        if (available >= 640) {
            EXPECT_EQ(watchAt.y(), exploreAt.y());
            // Side by side, the second button begins at least 12 beyond the right edge of the
            // first. When stacked the same gap is measured downwards, and both buttons take the
            // full width.
            EXPECT_GE(exploreAt.x(), watchAt.x() + watch->width() + 12);
            EXPECT_LT(watch->width(), available);
        } else {
            EXPECT_GE(exploreAt.y(), watchAt.y() + watch->height() + 12);
            EXPECT_EQ(watch->width(), available);
            EXPECT_EQ(explore->width(), available);
        }
    }
    // Counted after the opening reset, so the check at the end is about leaving alone: going back
    // to the vault writes no record.
    const int writes = w.writes;
    w.probe.click(QStringLiteral("splashBackToVault"));
    ASSERT_TRUE(w.probe.idle());
    EXPECT_EQ(w.t.scope->router().location(), QStringLiteral("/fr/vault"));
    EXPECT_EQ(w.writes, writes);
}

TEST(WalkthroughModes, ARoleChangeSwapsThePortalUnderTheSameBarAndNotice)
{
    Walkthrough w;
    w.open();
    w.probe.click(QStringLiteral("splashExplore"));
    ASSERT_TRUE(w.probe.idle());
    // Held as QPointers so that a bar or notice rebuilt with the portal fails the comparison
    // below, even if the new item has the same name.
    QPointer<QQuickItem> bar = w.probe.require(QStringLiteral("shellTopBar"));
    QPointer<QQuickItem> notice = w.probe.require(QStringLiteral("shellNotice"));
    EXPECT_TRUE(w.probe.waitShown(QStringLiteral("reporterView")));
    ASSERT_TRUE(w.demo().setRoleNamed(QStringLiteral("lawyer")));
    EXPECT_TRUE(w.probe.waitText(QStringLiteral("portalComingSoonTitle"), QStringLiteral("Appointed lawyer")));
    EXPECT_EQ(w.probe.byName(QStringLiteral("shellTopBar")), bar.data());
    EXPECT_EQ(w.probe.byName(QStringLiteral("shellNotice")), notice.data());
    // Exploring, the portal is never outlined.
    EXPECT_EQ(w.visible(QStringLiteral("spotlightOutline")), nullptr);
    EXPECT_EQ(w.visible(QStringLiteral("spotlightGlow")), nullptr);
}

TEST(WalkthroughModes, EveryPortalIsBuiltOrListedAsNotBuiltYet)
{
    Walkthrough w;
    w.open();
    w.probe.click(QStringLiteral("splashExplore"));
    ASSERT_TRUE(w.probe.idle());
    for (const char* role : {"vaultHolder", "reporter", "participants", "lawyer", "beneficiaries"}) {
        SCOPED_TRACE(role);
        const QString type = walkthroughPortalType(QString::fromLatin1(role));
        ASSERT_FALSE(type.isEmpty());
        ASSERT_TRUE(w.demo().setRoleNamed(QString::fromLatin1(role)));
        ASSERT_TRUE(w.probe.idle());
        // A portal still on the pending list shows the placeholder, so the loader's status says
        // nothing about it and the loop moves on.
        if (pendingPortals().contains(type)) {
            EXPECT_TRUE(w.probe.waitShown(QStringLiteral("portalComingSoon")));
            continue;
        }
        // A built portal loads; a type that is neither built nor listed fails
        // to.
        QQuickItem* loader = w.probe.require(QStringLiteral("portalView"));
        // 1 is the Ready status of a QML Loader. A type that cannot be loaded ends in the error
        // status instead, so the wait runs out and the message names the type.
        EXPECT_TRUE(w.probe.waitFor([&] { return loader->property("status").toInt() == 1; }))
            << type.toStdString() << " is neither built nor listed";
        EXPECT_FALSE(w.probe.shows(QStringLiteral("portalComingSoon")));
    }
    // A role outside the known ones gives an empty type, which is why the loop first asserts that
    // its own types are not empty.
    EXPECT_TRUE(walkthroughPortalType(QStringLiteral("nobody")).isEmpty());
}

TEST(SpotlightPulse, LightFollowsTheEasedProgress)
{
    // A progress of 0.5 appears twice on purpose: at rest it gives 0 and running it gives
    // 0.420476, so the running flag decides before the progress does.
    const struct {
        double progress;
        bool running;
        double intensity;
    } cases[] = {
        {0.5, false, 0},          // at rest
        {0.0, true, 0},           // the start
        {0.159598, true, 1},      // the eased progress reaches a quarter: full light
        {0.1, true, 0.642289},    // on the way up
        {0.5, true, 0.420476},    // on the way down
        {0.8, true, 0.083043},
        {1.0, true, 0},           // the end
    };
    for (const auto& c : cases)
        EXPECT_NEAR(spotlightIntensity(c.progress, c.running), c.intensity, 1e-4)
            << c.progress << (c.running ? " running" : " at rest");
}

TEST(SpotlightPulse, EveryStepRestartsTheLightUnlessMotionIsReduced)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        // Reduced motion goes in through the scope's options, which the spotlight has to obey;
        // each round gets a fresh scope for it.
        Walkthrough w(QStringLiteral("en"), reduced);
        w.open();
        w.probe.click(QStringLiteral("splashWatch"));
        ASSERT_TRUE(w.probe.idle());
        QQuickItem* pulse = w.probe.require(QStringLiteral("spotlightPulse"));
        QObject* animation = pulse->property("animation").value<QObject*>();
        ASSERT_NE(animation, nullptr);
        // The running flag belongs to the animation but the progress to the object it drives, so
        // the test reaches the second through the first's target.
        QObject* curve = animation->property("target").value<QObject*>();
        ASSERT_NE(curve, nullptr);
        auto progress = [&] { return curve->property("progress").toDouble(); };
        // Entering the guided mode does not light the portal by itself; it takes a step.
        EXPECT_EQ(pulse->property("intensity").toDouble(), 0);

        w.model()->advanceStep();
        if (reduced) {
            EXPECT_FALSE(animation->property("running").toBool());
            EXPECT_EQ(pulse->property("intensity").toDouble(), 0);
            continue;
        }
        EXPECT_TRUE(animation->property("running").toBool());
        // Being started is not enough: the wait shows that the progress really moves and that the
        // light follows it.
        ASSERT_TRUE(w.probe.waitFor([&] { return pulse->property("intensity").toDouble() > 0; }));
        // Half way (900 of 1,800 ms), the next step starts it over.
        ASSERT_TRUE(w.probe.waitFor([&] { return progress() >= 0.5; }));
        w.model()->advanceStep();
        EXPECT_TRUE(animation->property("running").toBool());
        // Had the second step let the first run carry on, the progress would still be at 0.5 or
        // more.
        EXPECT_LT(progress(), 0.5);
        // A role change inside does not stop it.
        ASSERT_TRUE(w.demo().setRoleNamed(QStringLiteral("lawyer")));
        EXPECT_TRUE(animation->property("running").toBool());
        // The light ends by itself, and once the animation has stopped the intensity is back at
        // exactly 0.
        EXPECT_TRUE(w.probe.waitFor([&] { return !animation->property("running").toBool(); }));
        EXPECT_EQ(pulse->property("intensity").toDouble(), 0);
    }
}
