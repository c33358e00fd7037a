// The vault settings page in the root view over a fresh scope: what it seeds
// its inputs with, what Save writes, the archive and delete actions, the
// links, the demo switch and logout; with pictures of the page.
#include "app/router/router.h"
#include "design/tav_theme.h"
#include "features/account/account_scope.h"
#include "features/vault_settings/vault_settings.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// A value as stored, opened from its seal.
std::optional<QString> openedValue(test::TestScope& t, const QString& key)
{
    // What lies in the store is still sealed and cannot be compared with JSON. An absent key comes
    // back as nullopt before opening is tried, so a test can tell "never stored" from a stored
    // text.
    const std::optional<QString> stored = t.scope->preferences().getString(key);
    if (!stored)
        return stored;
    // Opening is asynchronous and needs the key as well as the sealed text, so await() holds the
    // test until the result is there.
    return test::await(openSealedValue(t.sealer, key, stored)).text;
}

// Without a type in the query the page shows the personal vault. Tests append ?type=pellory_pro
// for the business one, and spell out another path when the language in the URL matters.
const QString settingsPath = QStringLiteral("/en/vault/vault-settings");

// The customer-surface document with these vault records and this many
// access roles.
QString surfaceDocument(const QStringList& vaults, int roles = 0)
{
    QStringList accessRoles;
    // The index replaces both places marked %1, so the roles differ in id and recipient: role_0
    // with r0, role_1 with r1.
    for (int i = 0; i < roles; ++i)
        accessRoles.append(QStringLiteral(R"({"id":"role_%1","recipient_id":"r%1","role_type":"advisor"})").arg(i));
    // Both lists go in with one arg() call, which substitutes in a single pass: a percent sign
    // inside a vault's text is not taken for a placeholder. With no vaults and no roles both
    // arrays are empty and the document still parses.
    return QStringLiteral(R"({"state":{"vaults":[%1],"accessRoles":[%2]},"version":10})")
        .arg(vaults.join(u','), accessRoles.join(u','));
}

// The timezone is pasted in as raw JSON, so the default gives a real null and a caller who wants a
// zone must bring the quotes, as in "\"Asia/Tokyo\"". The id comes from the kind (v_personal), so
// two records of one kind in a document would share it.
QString vaultRecord(const QString& kind, const QString& name, const QString& timezone = QStringLiteral("null"))
{
    return QStringLiteral(R"({"id":"v_%1","owner_id":"o","vault_type":"%1","name":"%2","display_name":"Ours",)"
                          R"("timezone":%3,"created_at":"2026-01-01T00:00:00.000Z","archived_at":null})")
        .arg(kind, name, timezone);
}

// The root view at a settings page, animations off.
struct Page {
    // The probe is built from *t.scope, so the scope with its stored values has to be complete
    // before the view exists. Anything the page should find at its first reading therefore belongs
    // in initial, not in calls made afterwards.
    explicit Page(QHash<QString, PreferenceStore::Value> initial = {}, QSize size = {1280, 900})
        : t(withLocale(std::move(initial)), [](AppScopeOptions& o) { o.reduceMotion = true; }), probe(*t.scope, size)
    {
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        // Letting the first page settle here means that a later go() starts from a quiet view.
        EXPECT_TRUE(probe.idle());
    }
    // Static because it runs in the initializer list, before any member exists. insert() replaces
    // a present value, so the stored locale is "en" whatever the caller passed; tests in other
    // languages get them from the URL.
    static QHash<QString, PreferenceStore::Value> withLocale(QHash<QString, PreferenceStore::Value> values)
    {
        values.insert(PrefKeys::locale, QStringLiteral("en"));
        return values;
    }

    Router& router() { return t.scope->router(); }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    AccountProfileController& account() { return t.scope->feature<AccountScope>().accountProfile(); }
    void go(const QString& location)
    {
        // The wait belongs to the navigation: without it the next lookup could still find items of
        // the page being left.
        router().go(location);
        EXPECT_TRUE(probe.idle());
    }
    QQuickItem* visible(const QString& objectName) const
    {
        // Looked up anew at each call, and null when nothing of that name is visible. Tests use
        // the null to prove that a message, an error box or a dialog is gone.
        return visibleByName(probe.window()->contentItem(), objectName);
    }
    // A property of the visible item of that name.
    QString read(const QString& objectName, const char* property) const
    {
        // A missing item fails the test but reads as an empty string, so the remaining checks
        // still run and report.
        QQuickItem* item = visible(objectName);
        EXPECT_NE(item, nullptr) << "nothing visible named " << objectName.toStdString();
        return item ? item->property(property).toString() : QString();
    }
    QString text(const QString& objectName) const { return read(objectName, "text"); }
    QString label(const QString& objectName) const { return read(objectName, "label"); }
    void click(const QString& objectName)
    {
        // ASSERT returns from this helper only. The calling test is marked as failed but goes on
        // with its next line.
        QQuickItem* item = visible(objectName);
        ASSERT_NE(item, nullptr) << "nothing visible named " << objectName.toStdString();
        // Bring it into view first: the page scrolls.
        item->forceActiveFocus(Qt::TabFocusReason);
        // Focus may scroll the page, and the click is aimed at where the item is. The scrolling
        // has to be over before the position is used.
        EXPECT_TRUE(probe.idle());
        probe.click(item);
        EXPECT_TRUE(probe.idle());
    }
    // The text typed into a labelled input, as the user would.
    void type(const QString& objectName, const QString& typed)
    {
        QQuickItem* input = visible(objectName);
        ASSERT_NE(input, nullptr);
        // The name belongs to the whole labelled control; the editable line is a child inside it
        // and is the item that has the text and the edit signal.
        QQuickItem* line = visibleByName(input, QStringLiteral("tavInputLine"));
        ASSERT_NE(line, nullptr);
        // This replaces the whole text instead of adding to it. Setting the property does not
        // count as an edit by the user, so the signal that reports one is raised by hand on the
        // next line.
        line->setProperty("text", typed);
        QMetaObject::invokeMethod(line, "textEdited");
        EXPECT_TRUE(probe.idle());
    }
    void choose(const QString& selectName, const QString& value)
    {
        QQuickItem* select = visible(selectName);
        ASSERT_NE(select, nullptr);
        // Raises the signal of a choice directly, without opening the menu. Nothing here checks
        // that the value is on offer; offered() is there for that.
        QMetaObject::invokeMethod(select, "chosen", Q_ARG(QVariant, value));
        EXPECT_TRUE(probe.idle());
    }
    QString shownInSelect(const QString& selectName) const
    {
        // Gives the label the user sees, which can differ from the value the state holds: a zone
        // outside the menu shows as UTC. A missing select reads as an empty string.
        QQuickItem* select = visible(selectName);
        return select ? select->property("displayedLabel").toString() : QString();
    }
    QStringList offered(const QString& selectName) const
    {
        QStringList values;
        QQuickItem* select = visible(selectName);
        // Items come either as TavSelectOption values or as plain maps with a "value" key, and
        // both are reduced to the value. A missing select gives an empty list.
        for (const QVariant& item : select ? select->property("items").toList() : QVariantList())
            values.append(item.canConvert<TavSelectOption>() ? item.value<TavSelectOption>().value
                                                          : item.toMap().value(QStringLiteral("value")).toString());
        return values;
    }
    VaultSettings* state() const
    {
        // The state object is searched inside the visible screen, so it belongs to the current
        // visit and is null on other pages. Call this again after navigating instead of keeping
        // the pointer.
        QQuickItem* screen = visible(QStringLiteral("vaultSettingsScreen"));
        return screen ? screen->findChild<VaultSettings*>(QStringLiteral("vaultSettingsState")) : nullptr;
    }
    void scrollToEnd()
    {
        QQuickItem* scroll = visible(QStringLiteral("vaultSettingsScroll"));
        // The furthest scroll position is the content height less the visible height: 1200 of
        // content in a view of 900 gives 300. Content shorter than the view would give a negative
        // value, hence the floor of 0.
        scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toReal() - scroll->height()));
        EXPECT_TRUE(probe.idle());
    }
    void shot(const QString& name)
    {
        const QString dir = QStringLiteral(TAV_SHOTS_DIR);
        // mkpath() creates missing parents and succeeds on an existing folder, so every picture
        // can call it without regard to order.
        QDir().mkpath(dir);
        EXPECT_TRUE(probe.idle());
        ASSERT_TRUE(probe.grab().save(dir + u'/' + name + QStringLiteral(".png")));
    }
    std::optional<DemoRecord<DemoVault>> record(const QString& kind = QStringLiteral("personal"))
    {
        // Reads the store and not the page, so it shows what was really written. It is empty while
        // no record of the kind exists, which the tests check before they use the value.
        return surface().getVault(kind);
    }

    // Must stay declared before probe: members are built in this order and destroyed in reverse,
    // so the scope is there first and outlives the window that shows it.
    TestScope t;
    QuickProbe probe;
};

QByteArray fileBytes(const TestScope& t)
{
    QFile file(t.prefsPath());
    // An unreadable file gives a marker text, so it cannot be mistaken for a file that exists and
    // is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

// Each case gets its own scope and page, so nothing seeded by one can reach the next. The second
// half of the loop changes both stores behind the open page and expects the inputs to stay as they
// were.
TEST(VaultSettingsScreen, SeedsTheInputsOnceFromTheRecordAndTheAccountProfile)
{
    // The last three cases separate the sources of the language under a /fr URL. A supported
    // profile language wins ("es" gives es), an empty one falls back to the URL ("" gives fr), and
    // an unsupported one gives en, not the URL's language ("de" gives en). The business case
    // stores only a personal record, which must not lend its name "Mine".
    const struct {
        const char* name;
        QString location;
        std::optional<QString> surface;
        std::optional<QString> profile;
        QString vaultName, displayName, timezone, language;
    } cases[] = {
        {"no personal record", settingsPath, std::nullopt, std::nullopt, QStringLiteral("Personal Vault"), QString(),
         QStringLiteral("UTC"), QStringLiteral("en")},
        {"no business record", settingsPath + QStringLiteral("?type=pellory_pro"),
         surfaceDocument({vaultRecord(QStringLiteral("personal"), QStringLiteral("Mine"))}), std::nullopt,
         QStringLiteral("Pellory Pro Vault"), QString(), QStringLiteral("UTC"), QStringLiteral("en")},
        {"a record of the kind", settingsPath,
         surfaceDocument({vaultRecord(QStringLiteral("personal"), QStringLiteral("Mine"), QStringLiteral("\"Asia/Tokyo\""))}),
         std::nullopt, QStringLiteral("Mine"), QStringLiteral("Ours"), QStringLiteral("Asia/Tokyo"), QStringLiteral("en")},
        {"an unsupported profile language", QStringLiteral("/fr/vault/vault-settings"), std::nullopt,
         QStringLiteral(R"({"locale":"de"})"), QStringLiteral("Personal Vault"), QString(), QStringLiteral("UTC"),
         QStringLiteral("en")},
        {"an empty profile language", QStringLiteral("/fr/vault/vault-settings"), std::nullopt,
         QStringLiteral(R"({"locale":""})"), QStringLiteral("Personal Vault"), QString(), QStringLiteral("UTC"),
         QStringLiteral("fr")},
        {"a profile language", QStringLiteral("/fr/vault/vault-settings"), std::nullopt,
         QStringLiteral(R"({"locale":"es"})"), QStringLiteral("Personal Vault"), QString(), QStringLiteral("UTC"),
         QStringLiteral("es")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QHash<QString, PreferenceStore::Value> initial;
        // An unset optional leaves the key out altogether, which is the state of a first run and
        // not the same as an empty document.
        if (c.surface)
            initial.insert(customerSurfaceKey, *c.surface);
        if (c.profile)
            initial.insert(accountProfileKey, *c.profile);
        Page p(initial);
        p.go(c.location);
        EXPECT_EQ(p.text(QStringLiteral("vaultSettingsName")), c.vaultName);
        EXPECT_EQ(p.text(QStringLiteral("vaultSettingsDisplayName")), c.displayName);
        EXPECT_EQ(p.shownInSelect(QStringLiteral("vaultSettingsTimezone")), c.timezone);
        ASSERT_NE(p.state(), nullptr);
        EXPECT_EQ(p.state()->language(), c.language);
        // The saved language starts equal to the selected one. Save compares against it, so a page
        // nobody touched has no language change to write.
        EXPECT_EQ(p.state()->savedLanguage(), c.language);

        // Later changes of the record and the profile do not reach the inputs.
        p.surface().upsertVault({QStringLiteral("Other"), QStringLiteral("Renamed"), QStringLiteral("Asia/Dubai"),
                                 p.state()->vaultKind()});
        AccountProfile profile;
        // Arabic is the expected language of no case above, so a change that leaked into the page
        // would show in each of them.
        profile.locale = QStringLiteral("ar");
        // The save is awaited and the view then settles, so that a late update would have had its
        // chance before the inputs are read again.
        test::await(p.account().save(profile));
        EXPECT_TRUE(p.probe.idle());
        EXPECT_EQ(p.text(QStringLiteral("vaultSettingsName")), c.vaultName);
        EXPECT_EQ(p.state()->language(), c.language);
    }
}

TEST(VaultSettingsScreen, AZoneOutsideTheMenuShowsUtcAndIsKeptOnSave)
{
    // The stored zone is valid but not among the menu's options. The page has to show something
    // the menu contains and still remember what the record said.
    Page p({{customerSurfaceKey, surfaceDocument({vaultRecord(QStringLiteral("personal"), QStringLiteral("Mine"),
                                                              QStringLiteral("\"Asia/Kolkata\""))})}});
    p.go(settingsPath);
    EXPECT_EQ(p.shownInSelect(QStringLiteral("vaultSettingsTimezone")), QStringLiteral("UTC"));
    EXPECT_EQ(p.offered(QStringLiteral("vaultSettingsTimezone")), vaultSettingsTimezones());
    // Saved with nothing touched. If Save took the zone from the label on screen, this press would
    // turn Asia/Kolkata into UTC.
    p.click(QStringLiteral("vaultSettingsSave"));
    EXPECT_EQ(p.record()->value().timezone, QStringLiteral("Asia/Kolkata"));

    // An actual choice does replace the kept zone, so keeping it applies only until the user picks
    // another.
    p.choose(QStringLiteral("vaultSettingsTimezone"), QStringLiteral("Asia/Dubai"));
    p.click(QStringLiteral("vaultSettingsSave"));
    EXPECT_EQ(p.record()->value().timezone, QStringLiteral("Asia/Dubai"));
}

TEST(VaultSettingsScreen, SaveCreatesTheRecordAndABlankNameWritesNothing)
{
    Page p;
    p.go(settingsPath);
    // Without this check the record found after Save would not prove that Save created it.
    ASSERT_FALSE(p.record());
    p.click(QStringLiteral("vaultSettingsSave"));
    ASSERT_TRUE(p.record());
    EXPECT_EQ(p.record()->value().name, QStringLiteral("Personal Vault"));
    // The empty display name is stored as no value, not as an empty string.
    EXPECT_EQ(p.record()->value().displayName, std::nullopt);
    EXPECT_EQ(p.record()->value().timezone, QStringLiteral("UTC"));
    EXPECT_EQ(p.text(QStringLiteral("vaultSettingsMessage")), QStringLiteral("Saved."));
    EXPECT_EQ(p.visible(QStringLiteral("vaultSettingsErrorBox")), nullptr);

    // A name of spaces: the error, the message gone, nothing written.
    QSignalSpy changes(&p.surface(), &DemoSurfaceController::changed);
    p.type(QStringLiteral("vaultSettingsName"), QStringLiteral("   "));
    p.click(QStringLiteral("vaultSettingsSave"));
    EXPECT_EQ(p.text(QStringLiteral("vaultSettingsError")), QStringLiteral("Vault name is required."));
    EXPECT_EQ(p.visible(QStringLiteral("vaultSettingsMessage")), nullptr);
    // The spy was connected after the first Save, so 0 means that the refused press did not write
    // even unchanged values.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(p.record()->value().name, QStringLiteral("Personal Vault"));

    // The texts go to the store as typed; it trims them.
    p.type(QStringLiteral("vaultSettingsName"), QStringLiteral(" Family papers "));
    p.type(QStringLiteral("vaultSettingsDisplayName"), QStringLiteral(" The Haddads "));
    p.click(QStringLiteral("vaultSettingsSave"));
    // The error of the refused press must go once a Save succeeds.
    EXPECT_EQ(p.visible(QStringLiteral("vaultSettingsErrorBox")), nullptr);
    EXPECT_EQ(p.record()->value().name, QStringLiteral("Family papers"));
    EXPECT_EQ(p.record()->value().displayName, QStringLiteral("The Haddads"));
}

TEST(VaultSettingsScreen, OnlyAChangedLanguageWritesTheAccountProfile)
{
    // The space before "Moreau", the phone and the zone are there to prove that a language change
    // leaves the other fields exactly as they were. The locale is empty, so the page selects en
    // from the URL without the profile ever having said so.
    const QString stored = QStringLiteral(R"({"firstName":"Léa","lastName":" Moreau","phone":"+33",)"
                                          R"("locale":"","timezone":"Europe/Paris","avatarUrl":""})");
    Page p({{accountProfileKey, stored}});
    p.go(settingsPath);
    // Connected after the page is open, so signals from loading the profile are not counted.
    QSignalSpy profileChanges(&p.account(), &AccountProfileController::changed);
    p.click(QStringLiteral("vaultSettingsSave"));
    EXPECT_EQ(profileChanges.count(), 0);
    // The selected en was not written back over the empty locale: selecting a fallback is not a
    // change.
    EXPECT_EQ(openedValue(p.t, accountProfileKey), stored);

    p.choose(QStringLiteral("vaultSettingsLanguage"), QStringLiteral("fr"));
    p.click(QStringLiteral("vaultSettingsSave"));
    EXPECT_EQ(profileChanges.count(), 1);
    // The signal comes before the sealed value is sure to be in the store, so the text is polled.
    // The comparison is on the whole string, so the order of the fields counts too; only the
    // locale differs from the text above.
    ASSERT_TRUE(p.probe.waitFor([&] {
        return openedValue(p.t, accountProfileKey)
               == QStringLiteral(R"({"firstName":"Léa","lastName":" Moreau","phone":"+33",)"
                                 R"("locale":"fr","timezone":"Europe/Paris","avatarUrl":""})");
    }));
    // Save moves the saved language forward to fr. That is why the second press below finds
    // nothing to write.
    EXPECT_EQ(p.state()->savedLanguage(), QStringLiteral("fr"));
    // The interface language is not changed here.
    EXPECT_EQ(p.router().locale(), QStringLiteral("en"));

    // Saved once: a second Save writes the profile no more.
    p.click(QStringLiteral("vaultSettingsSave"));
    EXPECT_EQ(profileChanges.count(), 1);
}

TEST(VaultSettingsScreen, ArabicIsOfferedOnlyWhileSelected)
{
    // Arabic has to come in through the stored profile, since the menu does not offer it to
    // someone who has another language selected.
    Page p({{accountProfileKey, QStringLiteral(R"({"locale":"ar"})")}});
    p.go(settingsPath);
    const QStringList four{QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("ar")};
    EXPECT_EQ(p.offered(QStringLiteral("vaultSettingsLanguage")), four);
    EXPECT_EQ(p.shownInSelect(QStringLiteral("vaultSettingsLanguage")), QStringLiteral("العربية"));
    p.choose(QStringLiteral("vaultSettingsLanguage"), QStringLiteral("es"));
    // Choosing Spanish takes Arabic off the list at once, before any Save, so the list follows the
    // selection and not the stored profile.
    EXPECT_EQ(p.offered(QStringLiteral("vaultSettingsLanguage")), four.first(3));
    EXPECT_EQ(p.shownInSelect(QStringLiteral("vaultSettingsLanguage")), QStringLiteral("Español"));
}

TEST(VaultSettingsScreen, TheRoleCountTakesTheFormOfTheInterfaceLanguage)
{
    // The languages part at 0: English uses the plural ("0 roles"), French the singular ("0
    // rôle"). A rule that only tests for 1 would pass the English rows and fail the first French
    // one.
    const struct {
        const char* locale;
        int roles;
        const char* subtitle;
    } cases[] = {
        {"en", 0, "0 roles configured"},
        {"en", 1, "1 role configured"},
        {"en", 2, "2 roles configured"},
        {"fr", 0, "0 rôle configuré"},
        {"fr", 1, "1 rôle configuré"},
        {"fr", 2, "2 rôles configurés"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.roles));
        // No vault record is stored, so the count must come from the access roles alone.
        Page p({{customerSurfaceKey, surfaceDocument({}, c.roles)}});
        // The stored locale is en in every case; the language comes from the URL.
        p.go(u'/' + QString::fromLatin1(c.locale) + QStringLiteral("/vault/vault-settings"));
        EXPECT_EQ(p.text(QStringLiteral("vaultSettingsLinkAccessRolesSubtitle")), QString::fromUtf8(c.subtitle));
    }
}

TEST(VaultSettingsScreen, EachLinkRowLeadsToItsPage)
{
    // The page is opened in French over a stored locale of en, so a link that dropped the language
    // of the URL would be caught. The last two targets do not lie under /vault.
    const struct {
        const char* row;
        const char* location;
    } cases[] = {
        {"vaultSettingsLinkAccessRoles", "/fr/vault/access-roles"},
        {"vaultSettingsLinkSecurity", "/fr/vault/security-delivery"},
        {"vaultSettingsLinkExport", "/fr/export-vault"},
        {"vaultSettingsLinkProfile", "/fr/profile/edit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        Page p;
        p.go(QStringLiteral("/fr/vault/vault-settings"));
        p.click(QString::fromLatin1(c.row));
        EXPECT_EQ(p.router().location(), QString::fromLatin1(c.location));
    }
}

TEST(VaultSettingsScreen, ArchiveAsksFirstAndStampsTheRecord)
{
    // No record: the error, and the store is not called.
    {
        Page p;
        p.go(settingsPath);
        QSignalSpy changes(&p.surface(), &DemoSurfaceController::changed);
        p.click(QStringLiteral("vaultSettingsArchive"));
        EXPECT_EQ(p.text(QStringLiteral("vaultSettingsError")), QStringLiteral("No vault to archive yet."));
        // Without a record the question must not be asked at all: the error takes its place.
        EXPECT_EQ(p.visible(QStringLiteral("tavConfirmAccept")), nullptr);
        EXPECT_EQ(changes.count(), 0);
    }
    Page p({{customerSurfaceKey, surfaceDocument({vaultRecord(QStringLiteral("personal"), QStringLiteral("Mine"))})}});
    p.go(settingsPath);
    p.click(QStringLiteral("vaultSettingsArchive"));
    // The dialog opens after the click has returned, so it is waited for. ASSERT stops the test
    // here, because the presses that follow need the dialog.
    ASSERT_TRUE(p.probe.waitFor([&] { return p.visible(QStringLiteral("tavConfirmAccept")) != nullptr; }));
    EXPECT_EQ(p.text(QStringLiteral("tavConfirmTitle")), QStringLiteral("Archive this vault?"));
    p.click(QStringLiteral("tavConfirmCancel"));
    // The dialog must be gone before Archive is pressed again, or the next wait could be met by
    // the old one.
    ASSERT_TRUE(p.probe.waitFor([&] { return p.visible(QStringLiteral("tavConfirmAccept")) == nullptr; }));
    EXPECT_EQ(p.record()->value().archivedAt, std::nullopt);
    EXPECT_EQ(p.label(QStringLiteral("vaultSettingsArchive")), QStringLiteral("Archive"));

    p.click(QStringLiteral("vaultSettingsArchive"));
    ASSERT_TRUE(p.probe.waitFor([&] { return p.visible(QStringLiteral("tavConfirmAccept")) != nullptr; }));
    p.click(QStringLiteral("tavConfirmAccept"));
    // The stamp is written only after the answer has come back from the dialog, so the record is
    // polled rather than read at once.
    ASSERT_TRUE(p.probe.waitFor([&] { return p.record()->value().archivedAt.has_value(); }));
    EXPECT_TRUE(p.probe.idle());
    EXPECT_EQ(p.label(QStringLiteral("vaultSettingsArchive")), QStringLiteral("Archived"));
    EXPECT_FALSE(p.visible(QStringLiteral("vaultSettingsArchive"))->isEnabled());
    EXPECT_DOUBLE_EQ(p.visible(QStringLiteral("vaultSettingsArchive"))->opacity(), 0.6);
    EXPECT_EQ(p.text(QStringLiteral("vaultSettingsMessage")), QStringLiteral("Vault archived."));
    // Archiving adds the stamp and leaves the rest of the record alone.
    EXPECT_EQ(p.record()->value().name, QStringLiteral("Mine"));
}

TEST(VaultSettingsScreen, DeleteTakesThreePressesAndRemovesOnlyTheRecord)
{
    // No record: nothing counted.
    {
        Page p;
        p.go(settingsPath);
        p.click(QStringLiteral("vaultSettingsDelete"));
        EXPECT_EQ(p.text(QStringLiteral("vaultSettingsError")), QStringLiteral("Nothing to delete."));
        EXPECT_EQ(p.label(QStringLiteral("vaultSettingsDelete")), QStringLiteral("Delete"));
        // With nothing to delete the press is not counted, so a record made later would still need
        // the full three presses.
        EXPECT_EQ(p.state()->deletePresses(), 0);
    }
    // The entry is of the same vault type as the record that gets deleted, so a deletion that
    // reached the vault's contents would take it along.
    const QString entry = QStringLiteral(R"({"id":"e1","vault_type":"personal","section_id":"legal","title":"Will"})");
    // Written out here because surfaceDocument() has no place for entries.
    Page p({{customerSurfaceKey,
             QStringLiteral(R"({"state":{"vaultEntries":[%1],"vaults":[%2]},"version":10})")
                 .arg(entry, vaultRecord(QStringLiteral("personal"), QStringLiteral("Mine")))}});
    p.go(settingsPath);
    EXPECT_EQ(p.label(QStringLiteral("vaultSettingsDelete")), QStringLiteral("Delete"));
    p.click(QStringLiteral("vaultSettingsDelete"));
    EXPECT_EQ(p.label(QStringLiteral("vaultSettingsDelete")), QStringLiteral("Click again to confirm"));
    p.click(QStringLiteral("vaultSettingsDelete"));
    EXPECT_EQ(p.label(QStringLiteral("vaultSettingsDelete")), QStringLiteral("Click one more time to confirm"));
    // Two presses change only the label: Delete, then "Click again to confirm", then "Click one
    // more time to confirm". The third removes the record and leaves the page.
    EXPECT_TRUE(p.record());
    p.click(QStringLiteral("vaultSettingsDelete"));
    EXPECT_EQ(p.router().location(), QStringLiteral("/en/vault"));
    EXPECT_FALSE(p.record());
    // The entries stay.
    EXPECT_EQ(p.surface().state().vaultEntries.size(), 1);

    // A new visit counts from 0 again, and the privacy choice is back at Private.
    p.surface().upsertVault({{}, QStringLiteral("Again"), std::nullopt, QStringLiteral("personal")});
    p.go(settingsPath);
    EXPECT_EQ(p.label(QStringLiteral("vaultSettingsDelete")), QStringLiteral("Delete"));
}

TEST(VaultSettingsScreen, ThePrivacyChoiceLastsOnlyAsLongAsThePage)
{
    Page p;
    p.go(settingsPath);
    EXPECT_EQ(p.state()->visibility(), QStringLiteral("private"));
    p.click(QStringLiteral("vaultSettingsVisibility_witness"));
    EXPECT_EQ(p.state()->visibility(), QStringLiteral("witness"));
    EXPECT_TRUE(p.visible(QStringLiteral("vaultSettingsVisibility_witness"))->property("selected").toBool());
    EXPECT_FALSE(p.visible(QStringLiteral("vaultSettingsVisibility_private"))->property("selected").toBool());

    // Another page has to come between, because it is leaving that drops the choice. The state
    // read afterwards is that of the new visit.
    p.go(QStringLiteral("/en/vault/access-roles"));
    p.go(settingsPath);
    EXPECT_EQ(p.state()->visibility(), QStringLiteral("private"));
    EXPECT_TRUE(p.visible(QStringLiteral("vaultSettingsVisibility_private"))->property("selected").toBool());
}

TEST(VaultSettingsScreen, TheDemoSwitchStaysOff)
{
    Page p;
    p.go(settingsPath);
    QQuickItem* demo = p.visible(QStringLiteral("vaultSettingsDemoSwitch"));
    ASSERT_NE(demo, nullptr);
    // Connected by signal name because the switch is reached only as a QQuickItem, which declares
    // no such signal in C++.
    QSignalSpy toggled(demo, SIGNAL(toggled()));
    // Pressed twice, so that a switch which merely flips would be caught after the first press.
    // The signal count proves that the presses arrived.
    for (int press = 1; press <= 2; ++press) {
        p.click(QStringLiteral("vaultSettingsDemoSwitch"));
        EXPECT_EQ(toggled.count(), press);
        EXPECT_FALSE(demo->property("checked").toBool());
    }
    // The presses create no vault record either.
    EXPECT_FALSE(p.surface().getVault(QStringLiteral("personal")));
}

TEST(VaultSettingsScreen, LogoutLocksTheSessionAndKeepsEverythingStored)
{
    Page p({{customerSurfaceKey, surfaceDocument({vaultRecord(QStringLiteral("personal"), QStringLiteral("Mine"))})},
            {accountProfileKey, QStringLiteral(R"({"firstName":"Léa"})")}});
    VaultSessionController& session = p.t.scope->feature<SessionScope>().session();
    // The session has to be open first, or there would be nothing for logout to lock.
    session.unlock(QStringLiteral("ab12"), QStringLiteral("a.b.c"), std::make_shared<OwnerKeyMaterial>());
    p.go(settingsPath);
    // Writes may still be pending. They must reach the disk before the bytes are taken, or their
    // later arrival would look like a change made by logout.
    test::await(p.t.scope->preferences().flush());
    const QByteArray before = fileBytes(p.t);
    const std::optional<QString> document = p.t.scope->preferences().getString(customerSurfaceKey);

    QString shownWhenLeaving;
    // The session closes first, then the page goes.
    QObject::connect(&session, &VaultSessionController::changed, &session, [&] {
        // Only the first label seen is kept. The handler runs on every change of the session, and
        // by a later one the page may be gone, hence the check that the button is still visible.
        if (shownWhenLeaving.isEmpty())
            if (QQuickItem* logout = p.visible(QStringLiteral("vaultSettingsLogout")))
                shownWhenLeaving = logout->property("label").toString();
    });
    p.click(QStringLiteral("vaultSettingsLogout"));
    ASSERT_TRUE(p.probe.waitFor([&] { return p.router().location() == QStringLiteral("/en/onboarding"); }));
    EXPECT_EQ(shownWhenLeaving, QStringLiteral("Signing out…"));
    EXPECT_TRUE(session.isLocked());
    // A lock the user asked for must not be reported as one caused by expiry.
    EXPECT_FALSE(session.isExpiredLock());

    p.go(QStringLiteral("/en/vault"));
    EXPECT_NE(p.visible(QStringLiteral("vaultLockedView")), nullptr);
    // Flushed again so that a write started by logout would be in the file by now and show up in
    // the comparison.
    test::await(p.t.scope->preferences().flush());
    EXPECT_EQ(p.t.scope->preferences().getString(customerSurfaceKey), document);
    EXPECT_EQ(fileBytes(p.t), before);
}

TEST(VaultSettingsScreen, Pictures)
{
    const struct {
        const char* name;
        const char* location;
        bool pressDelete;
    } pages[] = {
        {"personal", "/en/vault/vault-settings", false},
        {"business", "/en/vault/vault-settings?type=pellory_pro", false},
        {"arabic", "/ar/vault/vault-settings", false},
        {"delete-pressed", "/en/vault/vault-settings", true},
        {"arabic-delete-pressed", "/ar/vault/vault-settings", true},
    };
    // Two sizes, two themes and five pages give 20 pictures, with names such as
    // personal-1280x900-dark.
    for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
        for (const bool dark : {true, false}) {
            for (const auto& page : pages) {
                const QString name = QStringLiteral("%1-%2x%3-%4")
                                         .arg(QString::fromLatin1(page.name))
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                SCOPED_TRACE(name.toStdString());
                // Only a personal record is stored, so the business pictures show that page
                // without a record. The theme is part of the stored preferences and so is in force
                // from the first frame. A new page for each picture keeps a counted press on
                // Delete out of the next one.
                Page p({{customerSurfaceKey, surfaceDocument({vaultRecord(QStringLiteral("personal"), QStringLiteral("Family papers"),
                                                                          QStringLiteral("\"Europe/Paris\""))},
                                                             1)},
                        {PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light")}},
                       size);
                p.go(QString::fromLatin1(page.location));
                if (page.pressDelete) {
                    p.click(QStringLiteral("vaultSettingsDelete"));
                    // The picture shows the page as after a mouse press, without the focus ring.
                    p.visible(QStringLiteral("vaultSettingsDelete"))->setFocus(false);
                    // Scrolled after the press so that the end of the page, where the label has
                    // changed, is in the picture.
                    p.scrollToEnd();
                }
                p.shot(name);
            }
        }
    }
}
