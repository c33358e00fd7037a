#include "prefs/preferences.h"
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
