#include "app/locale_config.h"
#include "app/preferences.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace tav;
using tav::test::await;
using tav::test::TestScope;

TEST(Preferences, DefaultsOnAnEmptyStore)
{
    TestScope t;
    EXPECT_EQ(t.scope->localeController().value(), QStringLiteral("en"));
    EXPECT_EQ(t.scope->themeModeController().value(), ThemeMode::Dark);
    EXPECT_EQ(t.scope->dashboardStyleController().value(), DashboardStyle::Wheel);
    EXPECT_FALSE(t.scope->biometricsEnabled().value());
    EXPECT_TRUE(t.scope->notificationsEnabled().value());
}

TEST(Preferences, StoredTextsAreReadExactly)
{
    struct Case {
        QString themeStored;
        ThemeMode theme;
        QString styleStored;
        DashboardStyle style;
    };
    const Case cases[] = {
        {QStringLiteral("light"), ThemeMode::Light, QStringLiteral("classical"), DashboardStyle::Classical},
        {QStringLiteral("Light"), ThemeMode::Dark, QStringLiteral("Classical"), DashboardStyle::Wheel},
        {QStringLiteral("system"), ThemeMode::System, QStringLiteral("wheel"), DashboardStyle::Wheel},
        {QStringLiteral(""), ThemeMode::Dark, QStringLiteral("vault"), DashboardStyle::Wheel},
    };
    for (const Case& c : cases) {
        TestScope t({{PrefKeys::themeMode, c.themeStored}, {PrefKeys::dashboardStyle, c.styleStored}});
        EXPECT_EQ(t.scope->themeModeController().value(), c.theme) << c.themeStored.toStdString();
        EXPECT_EQ(t.scope->dashboardStyleController().value(), c.style) << c.styleStored.toStdString();
    }
}

TEST(Preferences, UnsupportedStoredLocalePassesThroughAndResolvesToEnglish)
{
    TestScope t({{PrefKeys::locale, QStringLiteral("de")}});
    EXPECT_EQ(t.scope->localeController().value(), QStringLiteral("de"));
    EXPECT_EQ(LocaleConfig::resolve(t.scope->localeController().value()), QStringLiteral("en"));
}

TEST(Preferences, ThreeThemeTogglesReturnToDarkAndEachStepIsStored)
{
    TestScope t;
    auto& theme = t.scope->themeModeController();
    const std::pair<ThemeMode, QString> steps[] = {
        {ThemeMode::Light, QStringLiteral("light")},
        {ThemeMode::System, QStringLiteral("system")},
        {ThemeMode::Dark, QStringLiteral("dark")},
    };
    for (const auto& [mode, stored] : steps) {
        await(theme.toggle());
        EXPECT_EQ(theme.value(), mode);
        EXPECT_EQ(t.reopen()->getString(PrefKeys::themeMode), stored);
    }
}

TEST(Preferences, DashboardStyleIsStoredUnderItsWireNames)
{
    TestScope t;
    auto& style = t.scope->dashboardStyleController();
    await(style.set(DashboardStyle::Classical));
    EXPECT_EQ(t.reopen()->getString(PrefKeys::dashboardStyle), QStringLiteral("classical"));
    await(style.set(DashboardStyle::Wheel));
    EXPECT_EQ(t.reopen()->getString(PrefKeys::dashboardStyle), QStringLiteral("vault"));
}

TEST(Preferences, SwitchesToggleAndPersist)
{
    TestScope t;
    await(t.scope->biometricsEnabled().toggle());
    await(t.scope->notificationsEnabled().toggle());
    auto reopened = t.reopen();
    EXPECT_EQ(reopened->getBool(PrefKeys::biometricsEnabled), true);
    EXPECT_EQ(reopened->getBool(PrefKeys::notificationsEnabled), false);
}

TEST(Preferences, SetChangesStateBeforeTheWriteCompletes)
{
    TestScope t;
    auto& locale = t.scope->localeController();
    QSignalSpy spy(&locale, &LocaleController::changed);
    auto pending = locale.set(QStringLiteral("ar"));
    EXPECT_EQ(locale.value(), QStringLiteral("ar"));
    EXPECT_EQ(spy.count(), 1);
    await(std::move(pending));
}

TEST(Preferences, FailedWriteKeepsNewStateAndReachesTheCaller)
{
    TestScope t;
    // A store whose file lies below a plain file cannot be written, as root too.
    QFile blocker(t.dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AppScope scope(PreferenceStore::fromValues(blocker.fileName() + QStringLiteral("/preferences.json"), {}));
    auto& theme = scope.themeModeController();
    EXPECT_THROW(await(theme.set(ThemeMode::Light)), PreferenceWriteException);
    EXPECT_EQ(theme.value(), ThemeMode::Light);
}

TEST(Preferences, ScopeWithoutStoreFailsWithTheBindingMessage)
{
    AppScope scope(nullptr);
    try {
        scope.preferences();
        FAIL();
    } catch (const UnimplementedError& e) {
        EXPECT_STREQ(e.what(), "UnimplementedError: sharedPrefsProvider must be overridden");
    }
}

TEST(LocaleConfig, SupportAndDirection)
{
    for (const char* code : {"en", "fr", "es", "ar"})
        EXPECT_TRUE(LocaleConfig::isSupportedCode(QString::fromLatin1(code))) << code;
    for (const char* code : {"EN", "en-US", "en_US", "", "de", "he"})
        EXPECT_FALSE(LocaleConfig::isSupportedCode(QString::fromLatin1(code))) << code;
    for (const char* code : {"ar", "he", "fa", "ur"})
        EXPECT_TRUE(LocaleConfig::isRtl(QString::fromLatin1(code))) << code;
    EXPECT_FALSE(LocaleConfig::isRtl(u"en"));
    EXPECT_EQ(LocaleConfig::resolve(QStringLiteral("fr")), QStringLiteral("fr"));
    EXPECT_EQ(LocaleConfig::resolve(QString()), QStringLiteral("en"));
    EXPECT_EQ(LocaleConfig::supportedCodes(),
              (QStringList{QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("ar")}));
}
