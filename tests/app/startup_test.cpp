#include "prefs/preferences.h"
#include "app/process_environment.h"
#include "app/router/router.h"
#include "app/startup.h"
#include "l10n/l10n.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

using namespace tav;
using tav::test::TestScope;

TEST(Startup, OpensThePreferenceFileAndShowsTheRootInTheStoredLanguage)
{
    TestScope t;
    QFile::remove(t.prefsPath());
    {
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

TEST(Startup, AFailingStepEndsStartUpBeforeAnyRoot)
{
    TestScope t;
    QQmlApplicationEngine engine;
    StartupHooks hooks;
    hooks.bindNativeCore = []() -> QCoro::Task<std::shared_ptr<CoreLib>> {
        throw std::runtime_error("no core");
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
    qunsetenv(ProcessEnv::startRoute);
    EXPECT_EQ(scopeOptionsFromEnvironment().startRoute, QString());
}
