/*
 * Checks how stored texts become typed settings and how changes travel back to the store. Most
 * tests build a scope over a store seeded with raw values, read or change a controller, await the
 * task it returns and reopen the store to see what was written. Two tests use a store whose file
 * cannot be created, to follow a failed write to the caller or to the views' signal. The last one
 * covers the language table that stored codes are resolved against.
 */
#include "prefs/prefs_qml.h"
#include "app/router/router.h"
#include "l10n/locales.h"
#include "prefs/preferences.h"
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
    // Matching is exact and case-sensitive: "Light" and "" match no theme and give Dark,
    // "Classical" matches no style and gives Wheel. The "wheel" and "vault" rows also give Wheel,
    // which is the default too, so they hold whether the text is matched or falls back.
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
    // The controller hands out the stored code unchanged, so code that needs a supported language
    // has to pass value() through resolveLocale first.
    EXPECT_EQ(t.scope->localeController().value(), QStringLiteral("de"));
    EXPECT_EQ(resolveLocale(t.scope->localeController().value()), QStringLiteral("en"));
}

TEST(Preferences, ThreeThemeTogglesReturnToDarkAndEachStepIsStored)
{
    TestScope t;
    auto& theme = t.scope->themeModeController();
    // The rows follow the cycle from the default: Dark to Light to System to Dark. Each toggle
    // starts from the state the one before it left, so their order matters.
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
    // The wheel is written as "vault", not under its enum name; changing that text would break
    // with values already stored.
    EXPECT_EQ(t.reopen()->getString(PrefKeys::dashboardStyle), QStringLiteral("vault"));
}

TEST(Preferences, SwitchesToggleAndPersist)
{
    TestScope t;
    await(t.scope->biometricsEnabled().toggle());
    await(t.scope->notificationsEnabled().toggle());
    auto reopened = t.reopen();
    // Both expected values differ from the defaults (off and on), so a toggle that stored nothing
    // cannot pass by falling back to one.
    EXPECT_EQ(reopened->getBool(PrefKeys::biometricsEnabled), true);
    EXPECT_EQ(reopened->getBool(PrefKeys::notificationsEnabled), false);
}

TEST(Preferences, SetChangesStateBeforeTheWriteCompletes)
{
    TestScope t;
    auto& locale = t.scope->localeController();
    QSignalSpy spy(&locale, &LocaleController::changed);
    // The task is held, not awaited, so the new value and its one signal must be there as soon as
    // set() returns. It is awaited at the end so that the write finishes before the scope goes.
    auto pending = locale.set(QStringLiteral("ar"));
    EXPECT_EQ(locale.value(), QStringLiteral("ar"));
    EXPECT_EQ(spy.count(), 1);
    await(std::move(pending));
}

namespace {
// A scope whose store cannot be written, as root too: its file lies below a
// plain file.
std::unique_ptr<AppScope> unwritableScope(const TestScope& t)
{
    // The file lies in the directory of t, so t has to outlive the returned scope.
    QFile blocker(t.dir.filePath(QStringLiteral("blocker")));
    EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    return std::make_unique<AppScope>(
        PreferenceStore::fromValues(blocker.fileName() + QStringLiteral("/preferences.json"), {}));
}
} // namespace

TEST(Preferences, FailedWriteKeepsNewStateAndReachesTheCaller)
{
    TestScope t;
    const auto scope = unwritableScope(t);
    auto& theme = scope->themeModeController();
    // The failure surfaces where the task is awaited, and the state is not rolled back: Light
    // stays although it was not stored.
    EXPECT_THROW(await(theme.set(ThemeMode::Light)), PreferenceWriteException);
    EXPECT_EQ(theme.value(), ThemeMode::Light);
}

TEST(Preferences, EveryFailedBackgroundWriteReachesTheViewsTheSameWay)
{
    TestScope t;
    const auto owned = unwritableScope(t);
    AppScope& scope = *owned;
    PrefsQml prefs(scope.settings());
    QSignalSpy failed(&prefs, &PrefsQml::writeFailed);
    // A setting of the settings facade and the router's language switch.
    prefs.setBiometricsEnabled(true);
    // Waits for the first failure before causing the second, so that each source accounts for one
    // signal.
    ASSERT_TRUE(failed.wait(2000));
    scope.router().go(QStringLiteral("/en/settings"));
    EXPECT_TRUE(scope.router().switchLocale(QStringLiteral("fr")));
    // The second signal may have arrived already; wait() would then look for a third and time out,
    // so the count is tested first.
    ASSERT_TRUE(failed.count() == 2 || failed.wait(2000));
    for (const QList<QVariant>& args : failed)
        EXPECT_TRUE(args.first().toString().startsWith(QStringLiteral("PreferenceWriteException"))) << args.first().toString().toStdString();
    EXPECT_EQ(scope.localeController().value(), QStringLiteral("fr"));
}

TEST(Preferences, ScopeWithoutStoreFailsWithTheBindingMessage)
{
    // Construction accepts a null store; the error comes only when the preferences are asked for.
    AppScope scope(nullptr);
    try {
        scope.preferences();
        FAIL();
    } catch (const UnimplementedError& e) {
        EXPECT_STREQ(e.what(), "UnimplementedError: sharedPrefsProvider must be overridden");
    }
}

TEST(SupportedLocales, SupportDirectionAndPicker)
{
    for (const char* code : {"en", "fr", "es", "ar"})
        EXPECT_TRUE(findLocale(QString::fromLatin1(code))) << code;
    // A regional code is not shortened to its language: "en-US" is not found although "en" is.
    for (const char* code : {"EN", "en-US", "en_US", "", "de", "he"})
        EXPECT_FALSE(findLocale(QString::fromLatin1(code))) << code;
    QStringList codes, rtl, picker;
    for (const SupportedLocale& entry : supportedLocales()) {
        codes.append(entry.locale);
        if (entry.rtl)
            rtl.append(entry.locale);
        if (entry.inPicker)
            picker.append(entry.locale);
    }
    EXPECT_EQ(codes, (QStringList{QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("ar")}));
    EXPECT_EQ(rtl, QStringList{QStringLiteral("ar")});
    // Arabic is supported and can be stored, but the picker does not offer it.
    EXPECT_EQ(picker, (QStringList{QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("es")}));
    EXPECT_EQ(resolveLocale(QStringLiteral("fr")), QStringLiteral("fr"));
    EXPECT_EQ(resolveLocale(QString()), QStringLiteral("en"));
}
