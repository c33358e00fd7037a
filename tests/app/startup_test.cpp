/*
 * Runs start-up against a real QML engine and checks what it leaves behind: the scope, the
 * router's location, the root window and the kept font list. Most tests build a Startup over an
 * engine and await run() with a preference path. Hooks stand in for the native core step or the
 * version gate, while options and environment variables choose the start route and service
 * addresses. Whatever must be seen during start-up is recorded by a hook or by a signal connected
 * before run(), and checked afterwards. Each engine is declared before its Startup and so outlives
 * it.
 */
#include "prefs/preferences.h"
#include "app/process_environment.h"
#include "app/router/router.h"
#include "app/startup.h"
#include "design/start_fonts.h"
#include "design/tav_theme.h"
#include "l10n/l10n.h"
#include "support/logged_messages.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QCoroSignal>

#include <QAccessible>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <chrono>

using namespace tav;
using tav::test::TestScope;

TEST(Startup, OpensThePreferenceFileAndShowsTheRootInTheStoredLanguage)
{
    TestScope t;
    // With the old file gone, the language that start-up reads can only come from the write below.
    QFile::remove(t.prefsPath());
    {
        // The inner block lets go of this store before start-up opens the same file.
        auto store = t.reopen();
        tav::test::await(store->setString(PrefKeys::locale, QStringLiteral("fr")));
    }
    QQmlApplicationEngine engine;
    Startup startup(engine);
    tav::test::await(startup.run(t.prefsPath()));
    ASSERT_FALSE(engine.rootObjects().isEmpty());
    ASSERT_NE(startup.scope(), nullptr);
    EXPECT_EQ(startup.scope()->l10n().locale(), QStringLiteral("fr"));
}

TEST(Startup, TheEngineLooksForNoFileSelectorVariants)
{
    // The engine installs a file selector on its first load; every file it
    // loads after the root view would otherwise be looked up again beside
    // itself under each selector's "+name" folder.
    TestScope t;
    QQmlApplicationEngine engine;
    Startup startup(engine);
    tav::test::await(startup.run(t.prefsPath()));
    // The window alone: the document of the engine's first load is gone.
    ASSERT_EQ(engine.rootObjects().size(), 1);
    EXPECT_NE(qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst()), nullptr);
    // The file selector works as a URL interceptor, so an empty list means that it has been taken
    // out.
    EXPECT_TRUE(engine.urlInterceptors().isEmpty());
}

TEST(Startup, AnEngineLoadedIntoBeforeKeepsItsFileSelector)
{
    // Its loader thread may still be at work for that load, reading the
    // selector's interceptor.
    QQmlApplicationEngine engine;
    engine.loadData("import QtQml\nQtObject {}\n");
    // Shows that the load did install the selector; without this, the equal count after the call
    // would prove nothing.
    ASSERT_EQ(engine.urlInterceptors().size(), 1);
    prepareApplicationEngine(engine);
    EXPECT_EQ(engine.urlInterceptors().size(), 1);
    EXPECT_EQ(engine.rootObjects().size(), 1);
}

TEST(Startup, AFailingStepEndsStartUpBeforeAnyRoot)
{
    TestScope t;
    QQmlApplicationEngine engine;
    StartupHooks hooks;
    hooks.bindNativeCore = []() -> QCoro::Task<std::shared_ptr<CoreLib>> {
        throw std::runtime_error("no core");
        // Not reached, but it makes the lambda a coroutine: the exception is kept in the task and
        // thrown where start-up awaits it, not at the call.
        co_return std::shared_ptr<CoreLib>();
    };
    Startup startup(engine, hooks);
    EXPECT_THROW(tav::test::await(startup.run(t.prefsPath())), std::runtime_error);
    EXPECT_TRUE(engine.rootObjects().isEmpty());
}

TEST(Startup, ShowsTheStartRouteFirstWhenOneIsGiven)
{
    const struct {
        const char* startRoute;
        const char* shown;
    } cases[] = {
        {"/fr/gallery", "/fr/gallery"},
        {"", "/en/onboarding"}, // "/" and its redirect
    };
    // A given route is taken with its language segment: /fr/gallery is shown although the store
    // holds no language. An empty one leaves the choice to the redirect, which uses the default
    // "en".
    for (const auto& c : cases) {
        TestScope t;
        QQmlApplicationEngine engine;
        AppScopeOptions options;
        options.startRoute = QString::fromLatin1(c.startRoute);
        Startup startup(engine, {}, options);
        tav::test::await(startup.run(t.prefsPath()));
        ASSERT_NE(startup.scope(), nullptr);
        EXPECT_EQ(startup.scope()->router().location(), QString::fromLatin1(c.shown)) << c.startRoute;
    }
}

TEST(Startup, TheStartRouteComesFromTheEnvironment)
{
    qputenv(ProcessEnv::startRoute, "/es/gallery");
    EXPECT_EQ(scopeOptionsFromEnvironment().startRoute, QStringLiteral("/es/gallery"));
    // Clearing the variable sets up the check of the empty answer and also keeps the route from
    // later tests in this process.
    qunsetenv(ProcessEnv::startRoute);
    EXPECT_EQ(scopeOptionsFromEnvironment().startRoute, QString());
}

// The link and portrait base addresses, each under the same rule.
TEST(Startup, TheLinkAndPortraitBaseAddressesAreTakenOnlyWhenHttpsOrLoopback)
{
    const struct {
        const char* variable;
        // A pointer to member lets one loop serve both addresses: the same expression reads the
        // field from the config under test and from the defaults.
        QString ServiceConfig::*member;
    } settings[] = {
        {ProcessEnv::linkBaseUrl, &ServiceConfig::linkBaseUrl},
        {ProcessEnv::conciergePortraitBaseUrl, &ServiceConfig::conciergePortraitBaseUrl},
    };
    const struct {
        const char* value;
        bool taken;
    } cases[] = {
        {"https://links.example", true},
        {"http://127.0.0.1:8443", true},
        {"http://localhost:1", true},
        {"http://links.example", false},
        {"ftp://x", false},
        {"links.example", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& setting : settings) {
        const QString fallback = ServiceConfig::defaults().*setting.member;
        EXPECT_TRUE(fallback.startsWith(QStringLiteral("https://"))) << setting.variable;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(setting.variable) + "=" + c.value);
            // Made anew for each value and before the configuration is read, so the lines counted
            // below belong to this value alone.
            tav::test::LoggedMessages logged;
            qputenv(setting.variable, c.value);
            const ServiceConfig config = serviceConfigFromEnvironment();
            EXPECT_EQ(config.*setting.member, c.taken ? QString::fromLatin1(c.value) : fallback);
            const QStringList lines = logged.startingWith(QStringLiteral("[config]"));
            if (c.taken) {
                EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
            } else {
                ASSERT_EQ(lines.size(), 1);
                EXPECT_TRUE(lines.first().contains(QLatin1String(setting.variable)));
                // The log line names the variable but leaves out the refused value, so the
                // contents of the environment do not reach the log.
                EXPECT_FALSE(lines.first().contains(QLatin1String(c.value)));
            }
        }
        // The last refused value is still set here. Clearing it makes the next check one of the
        // unset case and not of another refusal.
        qunsetenv(setting.variable);
        EXPECT_EQ(serviceConfigFromEnvironment().*setting.member, fallback);
    }
    // One variable leaves the other address alone.
    qputenv(ProcessEnv::conciergePortraitBaseUrl, "https://portraits.example");
    EXPECT_EQ(serviceConfigFromEnvironment().linkBaseUrl, ServiceConfig::defaults().linkBaseUrl);
    qunsetenv(ProcessEnv::conciergePortraitBaseUrl);
}

namespace {

// The windows among the engine's root objects, and whether any is shown.
QList<QQuickWindow*> windowsOf(QQmlApplicationEngine& engine)
{
    QList<QQuickWindow*> windows;
    for (QObject* object : engine.rootObjects())
        if (auto* window = qobject_cast<QQuickWindow*>(object))
            windows.append(window);
    return windows;
}

bool anyShown(QQmlApplicationEngine& engine)
{
    for (QQuickWindow* window : windowsOf(engine))
        if (window->isVisible())
            return true;
    return false;
}

// Completes once the engine has built a window, or after ten seconds.
QCoro::Task<void> rootBuilt(QQmlApplicationEngine& engine)
{
    // The signal is not repeated for a window that exists already, so waiting without this check
    // could last the full ten seconds. Running out of time raises no error; callers have to look
    // for the window themselves.
    if (windowsOf(engine).isEmpty())
        co_await qCoro(&engine, &QQmlApplicationEngine::objectCreated, std::chrono::seconds(10));
}

} // namespace

TEST(Startup, BuildsTheRootWhileTheGateAsksAndShowsItOnlyOnceTheGateLetsItStart)
{
    TestScope t;
    QQmlApplicationEngine engine;
    // Both are filled in while the gate still holds back its answer, a state that can no longer be
    // seen once run() has returned.
    int builtBeforeAnswer = 0;
    bool shownBeforeAnswer = false;
    StartupHooks hooks;
    hooks.versionGate = [&](PreferenceStore&, QQmlApplicationEngine& e, const AppScopeOptions&) -> QCoro::Task<VersionGateOutcome> {
        // The answer waits for the root: were it built only after the
        // answer, it would not be there when this gives up.
        co_await rootBuilt(e);
        builtBeforeAnswer = windowsOf(e).size();
        shownBeforeAnswer = anyShown(e);
        // The true lets start-up go on to show the window.
        co_return VersionGateOutcome{true, nullptr};
    };
    Startup startup(engine, hooks);
    tav::test::await(startup.run(t.prefsPath()));
    EXPECT_EQ(builtBeforeAnswer, 1) << "the root is built while the gate's answer is on the way";
    EXPECT_FALSE(shownBeforeAnswer) << "nothing is shown before the gate has answered";
    // Still one window after the answer: the one built hidden is shown, and no second is made.
    ASSERT_EQ(windowsOf(engine).size(), 1);
    EXPECT_TRUE(windowsOf(engine).first()->isVisible());
    EXPECT_EQ(windowsOf(engine).first()->objectName(), QStringLiteral("rootWindow"));
}

TEST(Startup, ShowsTheWindowWithItsBackdropFirstAndBuildsItsContentAfterItsFirstFrame)
{
    TestScope t;
    QQmlApplicationEngine engine;
    int frames = 0;
    // Starts as true so that a run in which no frame was swapped fails the check below.
    bool contentInFirstFrame = true;
    // Connected before run(), because the window is created and first drawn during it. Objects
    // that are not windows give a null cast and are passed over.
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine, [&](QObject* object, const QUrl&) {
        auto* window = qobject_cast<QQuickWindow*>(object);
        if (!window)
            return;
        // The software renderer swaps on this thread.
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&, window] {
            // The count is 0 at the first swap only, so the content's state is taken from that
            // frame and later frames just add to the count.
            if (frames++ == 0)
                contentInFirstFrame = window->property("contentReady").toBool();
        });
    });
    Startup startup(engine);
    tav::test::await(startup.run(t.prefsPath()));
    ASSERT_EQ(windowsOf(engine).size(), 1);
    QQuickWindow* window = windowsOf(engine).first();
    EXPECT_GE(frames, 1) << "the content waits for the window's first frame";
    EXPECT_FALSE(contentInFirstFrame);
    EXPECT_TRUE(window->property("contentReady").toBool());
    EXPECT_EQ(startup.scope()->router().path(), QStringLiteral("/en/onboarding"));
    // The design's font files, registered on a worker, were in before the
    // page's first text: its icons resolve to the icon face.
    int icons = 0;
    // Walks the visual tree breadth first, from the window's content item through the child items.
    QList<QQuickItem*> todo{window->contentItem()};
    while (!todo.isEmpty()) {
        QQuickItem* item = todo.takeFirst();
        todo.append(item->childItems());
        // An item without a font property gives a default font here, and the family test below
        // then skips it.
        const QFont font = item->property("font").value<QFont>();
        if (font.family() != QString::fromLatin1(kIconFontFamily))
            continue;
        ++icons;
        // The font holds the family that was asked for, QFontInfo the one that was found. If the
        // icon file were not registered, a substitute's name would show up here.
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(kIconFontFamily));
    }
    // Without an icon in the page, the loop would have checked nothing and still passed.
    EXPECT_GT(icons, 0);
}

TEST(Startup, KeepsTheStartPagesFontsBesideThePreferencesForTheNextStart)
{
    TestScope t;
    const QString kept = QFileInfo(t.prefsPath()).absolutePath() + QStringLiteral("/start-fonts.txt");
    // A list left from before would hide whether the first start writes one.
    QFile::remove(kept);
    const auto start = [&] {
        QQmlApplicationEngine engine;
        Startup startup(engine);
        tav::test::await(startup.run(t.prefsPath()));
        ASSERT_FALSE(engine.rootObjects().isEmpty());
    }; // the start-up object waits for the file's writer as it goes
    start();
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    const KeptFonts fonts = decodeKeptFonts(written);
    EXPECT_GE(fonts.fonts.size(), 2);
    EXPECT_TRUE(std::any_of(fonts.fonts.cbegin(), fonts.fonts.cend(), [](const QFont& font) {
        return font.family() == QString::fromLatin1(kIconFontFamily);
    })) << written.toStdString();
    // A first start makes the engine of every font its page shows (one
    // engine each: spacing and capitalisation do not make another).
    const auto engineOf = [](const QFont& font) {
        // A font sized in points reports -1 as its pixel size and the reverse, so the key holds
        // both to tell the two kinds apart.
        return QStringLiteral("%1 %2pt %3px %4")
            .arg(font.family())
            .arg(font.pointSizeF())
            .arg(font.pixelSize())
            .arg(font.weight());
    };
    QStringList made;
    for (const QFont& font : firstStartFonts())
        made.append(engineOf(font));
    // The check goes one way: each kept font must be among those a first start makes, but a first
    // start may make more than this page keeps.
    for (const QFont& font : fonts.fonts)
        EXPECT_TRUE(made.contains(engineOf(font))) << "not among the first start's fonts: " << engineOf(font).toStdString();
    // Only the bits for group and others are masked out and compared with none, so the file must
    // be closed to everyone but its owner.
    EXPECT_EQ(QFileInfo(kept).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // The same start page keeps the same list; a list of a later version is
    // neither read nor replaced.
    start();
    // The file was closed after the first read and is opened again by its path, so this reads what
    // the second start left there, even if it replaced the file.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), written);
    file.close();
    const QByteArray later = "testavia-kept-fonts 2\nNoto Sans,99,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\n";
    // Truncating drops the first list, so the file holds the later one alone and can be compared
    // byte for byte after the start.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(later), later.size());
    file.close();
    start();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), later);
}

TEST(Startup, AFailingGateDropsTheHiddenRootAndEndsStartUp)
{
    // Failing at once and failing after the root was built end the same way.
    for (const bool afterRoot : {false, true}) {
        TestScope t;
        QQmlApplicationEngine engine;
        bool everShown = false;
        StartupHooks hooks;
        hooks.versionGate = [&, afterRoot](PreferenceStore&, QQmlApplicationEngine& e,
                                           const AppScopeOptions&) -> QCoro::Task<VersionGateOutcome> {
            // The co_await makes this a coroutine even in the pass that skips it, so in both
            // passes the exception travels through the task. In the second pass the hidden window
            // exists by the time of the throw.
            if (afterRoot)
                co_await rootBuilt(e);
            // Taken just before the throw, since the window is dropped afterwards and could not be
            // asked.
            everShown = anyShown(e);
            throw std::runtime_error("no gate");
        };
        Startup startup(engine, hooks);
        EXPECT_THROW(tav::test::await(startup.run(t.prefsPath())), std::runtime_error) << afterRoot;
        EXPECT_FALSE(everShown) << afterRoot;
        EXPECT_TRUE(engine.rootObjects().isEmpty()) << afterRoot;
        // After a failed start there is no scope either, so a caller has to expect null here.
        EXPECT_EQ(startup.scope(), nullptr) << afterRoot;
    }
}

TEST(Startup, TheControlsTakeTheMaterialStyleFromTheResources)
{
    // Nothing in the program names the style; Qt reads it from the resources'
    // configuration file when QML first imports the controls.
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nimport QtQuick.Controls\nButton {}\n");
    // A document whose import or type failed would leave no root object, and the style's name
    // below would then say nothing about the controls.
    ASSERT_EQ(engine.rootObjects().size(), 1);
    EXPECT_EQ(QQuickStyle::name(), QStringLiteral("Material"));
}

TEST(Startup, TheControlsThemeWaitsForTheFirstInputNavigationOrScreenReader)
{
    // The first four are uses that bring the theme in after the start; StartRoute is the
    // exception, where it is there already when run() returns.
    enum class Use { Key, Press, Navigation, AssistiveTechnology, StartRoute };
    for (const Use use : {Use::Key, Use::Press, Use::Navigation, Use::AssistiveTechnology, Use::StartRoute}) {
        TestScope t;
        QQmlApplicationEngine engine;
        AppScopeOptions options;
        if (use == Use::StartRoute)
            options.startRoute = QStringLiteral("/en/gallery");
        Startup startup(engine, {}, options);
        tav::test::await(startup.run(t.prefsPath()));
        ASSERT_EQ(windowsOf(engine).size(), 1);
        QQuickWindow* window = windowsOf(engine).first();
        const auto* theme = window->findChild<QQuickItem*>(QStringLiteral("controlsTheme"));
        ASSERT_NE(theme, nullptr);
        // Reads the loader's status afresh at each call, so the same check serves before and after
        // the use.
        const auto themed = [&] { return theme->property("status").toInt() == 1; }; // Loader.Ready
        if (use == Use::StartRoute) {
            EXPECT_TRUE(themed()) << "a page asked for by address may show styled controls";
            // The theme is on already, so the steps that wait for a first use do not apply.
            continue;
        }
        EXPECT_FALSE(themed()) << "a start page shows no styled control";
        // Lets queued events run: a theme load that had merely been posted by start-up would show
        // in the next check.
        QCoreApplication::processEvents();
        EXPECT_FALSE(themed()) << "nothing but use turns it on";
        switch (use) {
        case Use::Key:
            QTest::keyClick(window, Qt::Key_Tab);
            break;
        case Use::Press:
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(2, 2));
            break;
        case Use::AssistiveTechnology:
            // A screen reader presses controls without any input event.
            QAccessible::setActive(true);
            break;
        // Only Navigation gets here, as StartRoute has left the loop above.
        default:
            startup.scope()->router().go(QStringLiteral("/en/gallery"));
            break;
        }
        // The test processes no further events before this check, so the theme has to be ready
        // when the call that made the use returns.
        EXPECT_TRUE(themed()) << int(use);
        // This state belongs to the whole process. Left on, it would have the next pass begin with
        // a screen reader active, and the theme would not wait for the use under test.
        QAccessible::setActive(false);
    }
}
