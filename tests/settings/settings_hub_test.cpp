// The settings page and the language page in the application's window: the
// segments against the stored settings, the switch rows, every link's
// destination, the logout dialog's ways out and a page gone before its
// answer, the support address as text; the language rows by the page's
// language, a switch of language kept across runs and without the query.
#include "app/router/router.h"
#include "features/settings/settings_hub.h"
#include "prefs/preferences.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/icon_glyphs.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace tav;
using namespace tav::test;

namespace {

// A window over a whole application scope, for tests that press items as a user would. The probe
// is declared after the scope and so destroyed before it: the window is gone before the state it
// shows.
struct SettingsWindow {
    // Reduced motion is set before adjust runs, so a test can still override it. By default adjust
    // is an empty function, which must not be called, hence the check.
    explicit SettingsWindow(QHash<QString, PreferenceStore::Value> prefs = {},
                            const std::function<void(AppScopeOptions&)>& adjust = {})
        : t(std::move(prefs), [&](AppScopeOptions& o) {
              o.reduceMotion = true;
              if (adjust)
                  adjust(o);
          })
    {
        probe = std::make_unique<QuickProbe>(*t.scope);
        t.scope->router().setDeveloperPages(false);
    }
    // Waits until the page is shown and then idle, so that the clicks that follow meet a settled
    // layout. A failed ASSERT leaves only this helper, not the calling test, which goes on with
    // the failure recorded.
    void open(const QString& location, const char* page = "settingsScreen")
    {
        router().go(location);
        ASSERT_TRUE(probe->waitShown(QString::fromLatin1(page)));
        ASSERT_TRUE(probe->idle());
    }
    // Clicks an item of the page, scrolled into view first.
    void press(const QString& name)
    {
        QQuickItem* item = probe->require(name);
        probe->reveal(item);
        probe->click(item);
    }
    // Reads what the segment shows, not what is stored, so a test can compare the two.
    bool selected(const char* segment) const
    {
        return probe->property(QString::fromLatin1(segment), "selected").toBool();
    }
    Router& router() { return t.scope->router(); }
    VaultSessionController& session() { return t.scope->feature<SessionScope>().session(); }
    // The token has no expiry that can be read and the key material is empty. That is enough where
    // a test needs no more than a session that stays open until something closes it.
    void unlock()
    {
        session().unlock(QStringLiteral("ab12"), QStringLiteral("a.b.c"), std::make_shared<OwnerKeyMaterial>());
    }
    // Returns once the dialog is up and idle; a click or key sent earlier could miss it.
    void openLogoutDialog()
    {
        press(QStringLiteral("settingsLogout"));
        ASSERT_TRUE(probe->waitShown(QStringLiteral("tavConfirmTitle")));
        ASSERT_TRUE(probe->idle());
    }

    TestScope t;
    std::unique_ptr<QuickProbe> probe;
};

} // namespace

TEST(SettingsHub, TheSegmentsFollowTheStoredSettingsAndATapStoresItsValueAgain)
{
    // A null stored leaves the key unset before the page opens, and a null written expects it to
    // be still unset afterwards. The rows with an empty tap check display alone: "system" shows
    // the Light segment and stays "system", and an unset theme shows Dark without being written.
    const struct {
        const char* name;
        const char* stored;    // tav.themeMode or tav.dashboardStyle
        const char* key;
        const char* tap;       // "" for no tap
        const char* selected;  // the segment shown selected
        const char* notSelected;
        const char* written;   // what the store holds after the tap
    } cases[] = {
        {"system shows Light", "system", "tav.themeMode", "", "settingsThemeLight", "settingsThemeDark", "system"},
        {"Light on system", "system", "tav.themeMode", "settingsThemeLight", "settingsThemeLight", "settingsThemeDark", "light"},
        {"Dark on system", "system", "tav.themeMode", "settingsThemeDark", "settingsThemeDark", "settingsThemeLight", "dark"},
        {"nothing stored is dark", nullptr, "tav.themeMode", "", "settingsThemeDark", "settingsThemeLight", nullptr},
        {"Classical on classical", "classical", "tav.dashboardStyle", "settingsStyleClassical", "settingsStyleClassical",
         "settingsStyleVault", "classical"},
        {"Vault on classical", "classical", "tav.dashboardStyle", "settingsStyleVault", "settingsStyleVault",
         "settingsStyleClassical", "vault"},
        {"anything else is the wheel", "wheel", "tav.dashboardStyle", "", "settingsStyleVault", "settingsStyleClassical",
         "wheel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QString::fromLatin1(c.key);
        QHash<QString, PreferenceStore::Value> prefs;
        if (c.stored)
            prefs.insert(key, QString::fromLatin1(c.stored));
        // Each case gets its own window, so the page reads the preference at its start and not a
        // value left by the case before.
        SettingsWindow w(prefs);
        w.open(QStringLiteral("/en/settings"));
        // Made after the page is open, so it counts what the tap writes and nothing that opening
        // may have written.
        QSignalSpy writes(&w.t.scope->preferences(), &PreferenceStore::changed);
        // Tests the first character, which is the terminating zero for the empty string.
        if (*c.tap)
            w.press(QString::fromLatin1(c.tap));
        EXPECT_TRUE(w.selected(c.selected));
        EXPECT_FALSE(w.selected(c.notSelected));
        EXPECT_EQ(w.t.scope->preferences().getString(key),
                  c.written ? std::optional<QString>(QString::fromLatin1(c.written)) : std::nullopt);
        // One write of the tapped value, also when it was already stored.
        EXPECT_EQ(writes.count(), *c.tap ? 1 : 0);
        if (*c.tap) {
            // The signal's first argument is the key that was written.
            EXPECT_EQ(writes.first().first().toString(), key);
            // The write may still be queued, so it is flushed before the preferences are opened
            // again and compared with what was kept.
            await(w.t.scope->preferences().flush());
            EXPECT_EQ(w.t.reopen()->getString(key), QString::fromLatin1(c.written));
        }
    }
}

// Each row is pressed twice, first on its label and then on its switch, and the flag, the signal
// count and the switch shown must agree.
TEST(SettingsHub, ATapOnASwitchRowOrOnItsSwitchFlipsTheFlagOnce)
{
    SettingsWindow w;
    w.open(QStringLiteral("/en/settings"));
    AppScope& app = *w.t.scope;
    // first is the value with nothing stored: notifications are on, biometrics off. The row named
    // security drives biometricsEnabled, so the row names are not the preference keys.
    const struct {
        const char* row;
        BoolPrefController& flag;
        bool first;
    } rows[] = {
        {"notifications", app.notificationsEnabled(), true},
        {"security", app.biometricsEnabled(), false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const QString row = QString::fromLatin1(r.row);
        ASSERT_EQ(r.flag.value(), r.first);
        // Counts changes of the flag itself. Looking at the value alone would not show a flag
        // flipped three times instead of once.
        QSignalSpy flips(&r.flag, &BoolPrefController::changed);
        // The label, away from the switch.
        w.press(QStringLiteral("settingsRowLabel_") + row);
        EXPECT_EQ(flips.count(), 1);
        EXPECT_EQ(r.flag.value(), !r.first);
        EXPECT_EQ(w.probe->property(QStringLiteral("settingsSwitch_") + row, "checked").toBool(), !r.first);
        // The switch lies in a row that also reacts to presses. If both handled this click, the
        // flag would flip twice, the count would be 3 and the value would end where it was before.
        w.press(QStringLiteral("settingsSwitch_") + row);
        EXPECT_EQ(flips.count(), 2);
        EXPECT_EQ(r.flag.value(), r.first);
        // Announced with the row's label.
        QQuickItem* toggle = w.probe->require(QStringLiteral("settingsSwitch_") + row);
        EXPECT_EQ(toggle->property("text").toString(),
                  w.probe->text(QStringLiteral("settingsRowLabel_") + row));
    }
    // Both flags are back at their first values, but they were written on the way, so the reopened
    // store holds true and false and not two unset keys.
    await(app.preferences().flush());
    EXPECT_EQ(w.t.reopen()->getBool(PrefKeys::notificationsEnabled), std::optional<bool>(true));
    EXPECT_EQ(w.t.reopen()->getBool(PrefKeys::biometricsEnabled), std::optional<bool>(false));
}

TEST(SettingsHub, EveryLinkReplacesThePageWithItsDestinationInThePagesLanguage)
{
    // The row names complete the settingsRow_ item names. Every location begins with /fr/, the
    // language of the settings page opened below.
    const struct {
        const char* row;
        const char* location;
    } links[] = {
        {"profile", "/fr/profile"},
        {"language", "/fr/language"},
        {"deliveryRules", "/fr/vault/security-delivery"},
        {"dataPrivacy", "/fr/data-privacy"},
        {"eraseAccount", "/fr/account/erasure"},
        {"legalServices", "/fr/legal-services"},
        {"legacyGuides", "/fr/legacy-setup-guides"},
        {"exportVault", "/fr/export-vault"},
        {"terms", "/fr/terms-of-use"},
        {"privacyPolicy", "/fr/privacy-policy"},
        {"contactSupport", "/fr/contact-support"},
    };
    SettingsWindow w;
    // Counts the rows that are not switches. Compared with the table, it makes the test fail when
    // a link row is added to the page without a destination here.
    int linkRows = 0;
    for (const SettingsSection& section : settingsSections())
        for (const SettingsRow& row : section.rows) {
            linkRows += row.isSwitch ? 0 : 1;
            EXPECT_EQ(iconGlyphs(row.iconName), 1) << row.iconName.toStdString() << " is not in the icon set";
        }
    EXPECT_EQ(linkRows, int(std::size(links)));
    for (const auto& link : links) {
        SCOPED_TRACE(link.row);
        // The page before the settings is English and the settings page French, so a /fr/
        // destination shows that the language comes from the page pressed and not from the one
        // beneath it.
        w.router().go(QStringLiteral("/en/security"));
        w.router().push(QStringLiteral("/fr/settings"));
        ASSERT_TRUE(w.probe->waitShown(QStringLiteral("settingsScreen")));
        w.press(QStringLiteral("settingsRow_") + QString::fromLatin1(link.row));
        EXPECT_EQ(w.router().location(), QString::fromLatin1(link.location));
        // In place of the settings: back leads to the page before them.
        ASSERT_TRUE(w.router().back());
        // Had the link been pushed on top of the settings, back would lead to /fr/settings.
        EXPECT_EQ(w.router().location(), QStringLiteral("/en/security"));
    }
}

TEST(SettingsHub, CancelATapOutsideAndEscapeLeaveTheSessionOpen)
{
    SettingsWindow w;
    w.unlock();
    w.open(QStringLiteral("/fr/settings"));
    // The click at (8, 8) lands near the window's corner, outside the dialog. The lambdas refer to
    // w, which outlives the loop that runs them.
    const std::function<void()> ways[] = {
        [&] { w.probe->click(QStringLiteral("tavConfirmCancel")); },
        [&] { QTest::mouseClick(w.probe->window(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8)); },
        [&] { QTest::keyClick(w.probe->window(), Qt::Key_Escape); },
    };
    // All three ways run in one window, so each must also leave the page able to open the dialog
    // again.
    for (const auto& way : ways) {
        w.openLogoutDialog();
        EXPECT_EQ(w.probe->text(QStringLiteral("tavConfirmTitle")), QStringLiteral("Déconnexion"));
        EXPECT_EQ(w.probe->text(QStringLiteral("tavConfirmMessage")), QStringLiteral("Se déconnecter de Testavia ?"));
        way();
        // Waits until the dialog is gone before judging the session, so a logout triggered while
        // closing would be seen as well.
        ASSERT_TRUE(w.probe->waitHidden(QStringLiteral("tavConfirmTitle")));
        ASSERT_TRUE(w.probe->idle());
        EXPECT_FALSE(w.session().isLocked());
        EXPECT_EQ(w.router().location(), QStringLiteral("/fr/settings"));
    }
}

TEST(SettingsHub, TheSupportAddressIsShownAsText)
{
    // An address with markup in it: read as rich text, the tags would vanish and "help" would turn
    // bold.
    SettingsWindow w({}, [](AppScopeOptions& o) { o.contact.supportEmail = QStringLiteral("<b>help</b>@example.org"); });
    w.open(QStringLiteral("/ar/settings"));
    QQuickItem* address = w.probe->require(QStringLiteral("settingsSupportEmail"));
    EXPECT_EQ(address->property("text").toString(), QStringLiteral("<b>help</b>@example.org"));
    // The text property gives back the raw string whatever the format, so this check is the one
    // that proves the tags are shown as typed.
    EXPECT_EQ(address->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(address->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
}

TEST(LanguagePage, TheCurrentLanguageIsMarkedAndInertTheOthersSwitch)
{
    SettingsWindow w;
    w.open(QStringLiteral("/fr/language"), "languageScreen");
    // The current language has a check where the others have a badge with their code, so each row
    // shows one of the two.
    EXPECT_TRUE(w.probe->shows(QStringLiteral("languageCheck_fr")));
    EXPECT_FALSE(w.probe->shows(QStringLiteral("languageBadge_fr")));
    EXPECT_EQ(w.probe->text(QStringLiteral("languageBadge_en")), QStringLiteral("EN"));
    EXPECT_EQ(w.probe->text(QStringLiteral("languageBadge_es")), QStringLiteral("ES"));
    EXPECT_FALSE(w.probe->shows(QStringLiteral("languageCheck_en")));
    // The names are the same in every language.
    EXPECT_EQ(w.probe->text(QStringLiteral("languageNative_es")), QStringLiteral("Español"));
    EXPECT_EQ(w.probe->text(QStringLiteral("languageEnglish_es")), QStringLiteral("Spanish"));

    // Made before the first press, so that press can be shown to store nothing.
    QSignalSpy writes(&w.t.scope->preferences(), &PreferenceStore::changed);
    // Pressing the marked row changes neither the location nor the preferences.
    w.press(QStringLiteral("languageRow_fr"));
    EXPECT_EQ(w.router().location(), QStringLiteral("/fr/language"));
    EXPECT_EQ(writes.count(), 0);

    w.press(QStringLiteral("languageRow_es"));
    // Waits for both the new location and the rebuilt marks; the check moves to Spanish, and
    // French gets its badge back.
    ASSERT_TRUE(w.probe->waitFor([&] { return w.router().location() == QStringLiteral("/es/language"); }));
    ASSERT_TRUE(w.probe->waitShown(QStringLiteral("languageCheck_es")));
    EXPECT_FALSE(w.probe->shows(QStringLiteral("languageCheck_fr")));
    EXPECT_EQ(w.probe->text(QStringLiteral("languageBadge_fr")), QStringLiteral("FR"));
    // Flushed first, so the reopened store reads the choice a later run would start with.
    await(w.t.scope->preferences().flush());
    EXPECT_EQ(w.t.reopen()->getString(PrefKeys::locale), QStringLiteral("es"));
}

TEST(LanguagePage, UnderArabicNoRowIsMarkedAndAQueryIsNotCarried)
{
    {
        SCOPED_TRACE("Arabic");
        SettingsWindow w;
        w.open(QStringLiteral("/ar/language"), "languageScreen");
        // None of the three rows stands for Arabic, so none carries the check and all of them
        // remain pressable.
        for (const char* code : {"en", "fr", "es"}) {
            EXPECT_FALSE(w.probe->shows(QStringLiteral("languageCheck_") + QString::fromLatin1(code)));
            EXPECT_TRUE(w.probe->property(QStringLiteral("languageRow_") + QString::fromLatin1(code), "acts").toBool());
        }
        w.press(QStringLiteral("languageRow_en"));
        EXPECT_TRUE(w.probe->waitFor([&] { return w.router().location() == QStringLiteral("/en/language"); }));
    }
    {
        SCOPED_TRACE("a query");
        SettingsWindow w;
        // Opened with ?x=1, the switch must still lead to the plain /es/language.
        w.open(QStringLiteral("/fr/language?x=1"), "languageScreen");
        w.press(QStringLiteral("languageRow_es"));
        EXPECT_TRUE(w.probe->waitFor([&] { return w.router().location() == QStringLiteral("/es/language"); }));
    }
}
