#include "app/preferences.h"
#include "app/startup.h"
#include "l10n/l10n.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

TEST(RootView, ShowsTheTitleInTheLanguageAndMirrorsArabic)
{
    TestScope t;
    QuickProbe probe(*t.scope);
    ASSERT_NE(probe.window(), nullptr);
    EXPECT_EQ(probe.text(QStringLiteral("startPageTitle")), QStringLiteral("Testavia"));
    EXPECT_EQ(probe.window()->title(), QStringLiteral("Testavia"));
    EXPECT_FALSE(probe.property(QStringLiteral("startPage"), "mirrored").toBool());

    t.scope->l10n().setLanguage(QStringLiteral("ar"));
    probe.settle();
    EXPECT_EQ(probe.text(QStringLiteral("startPageTitle")), QStringLiteral("تيستاڤيا"));
    EXPECT_EQ(probe.window()->title(), QStringLiteral("تيستاڤيا"));
    EXPECT_TRUE(probe.property(QStringLiteral("startPage"), "mirrored").toBool());

    t.scope->l10n().setLanguage(QStringLiteral("en"));
    probe.settle();
    EXPECT_FALSE(probe.property(QStringLiteral("startPage"), "mirrored").toBool());
}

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
    EXPECT_EQ(startup.scope()->l10n().language(), QStringLiteral("fr"));
}

TEST(Startup, AFailingStepEndsStartUpBeforeAnyRoot)
{
    TestScope t;
    QQmlApplicationEngine engine;
    StartupHooks hooks;
    hooks.bindNativeCore = [](AppScopeOptions&) -> QCoro::Task<void> {
        throw std::runtime_error("no core");
        co_return;
    };
    Startup startup(engine, hooks);
    EXPECT_THROW(tav::test::await(startup.run(t.prefsPath())), std::runtime_error);
    EXPECT_TRUE(engine.rootObjects().isEmpty());
}
