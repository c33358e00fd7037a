// The vault overview page: relative times and numeric dates in the four
// languages, the model over the customer-surface store of a scope on the
// manual clock, and the page's actions in an offscreen window.
#include "app/router/router.h"
#include "features/quick_add/quick_add_items.h"
#include "features/vault_detail/vault_detail_model.h"
#include "l10n/app_localizations.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/stored_preference.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// These lengths are in milliseconds, to be taken from or added to epoch times directly. They are
// 64-bit because 90 * kDay is 7'776'000'000, which does not fit in 32 bits.
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

// Writes an epoch time as UTC text with milliseconds, so 1'741'176'000'000 becomes
// 2025-03-05T12:00:00.000Z.
QString iso(std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs); }

} // namespace

TEST(VaultDetailRelative, EnglishAndArabicAges)
{
    const std::int64_t now = 1'741'176'000'000; // 2025-03-05T12:00:00Z
    const struct {
        // The rows sit on both sides of each change of unit. Ages are cut, not rounded: 23 h 59
        // min is still 23h, and 59 days is 1mo because 59 / 30 leaves one whole month. A time
        // ahead of now reads as just now. Unreadable text, an empty string and no value each give
        // a dash.
        std::optional<QString> time;
        const char* en;
        const char* ar;
    } cases[] = {
        {iso(now - 59'000), "just now", "الآن"},
        {iso(now - 59 * kMinute), "59m ago", "منذ 59 دقيقة"},
        {iso(now - 60 * kMinute), "1h ago", "منذ ساعة"},
        {iso(now - 23 * kHour - 59 * kMinute), "23h ago", "منذ 23 ساعة"},
        {iso(now - 29 * kDay), "29d ago", "منذ 29 يومًا"},
        {iso(now - 30 * kDay), "1mo ago", "منذ شهر"},
        {iso(now - 59 * kDay), "1mo ago", "منذ شهر"},
        {iso(now - 90 * kDay), "3mo ago", "منذ 3 أشهر"},
        {iso(now + kHour), "just now", "الآن"},
        {QStringLiteral("yesterday"), "-", "-"},
        {QString(), "-", "-"},
        {std::nullopt, "-", "-"},
    };
    const AppLocalizations& en = lookupAppLocalizations(u"en");
    const AppLocalizations& ar = lookupAppLocalizations(u"ar");
    for (const auto& c : cases) {
        const std::string what = c.time.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(vaultDetailRelative(en, now, c.time), QString::fromUtf8(c.en)) << what;
        EXPECT_EQ(vaultDetailRelative(ar, now, c.time), QString::fromUtf8(c.ar)) << what;
    }
}

TEST(VaultDetailDate, TheNumericFormOfEachLanguage)
{
    const std::optional<QDateTime> at = parseStoredTime(QStringLiteral("2025-03-05T12:00:00.000Z"));
    ASSERT_TRUE(at.has_value());
    // Noon UTC keeps the local date at 5 March in zones from twelve hours behind UTC to just under
    // twelve hours ahead, so the expected texts hold on machines set to those zones.
    const QDate date = at->toLocalTime().date();
    EXPECT_EQ(numericDate(QStringLiteral("en"), date), QStringLiteral("3/5/2025"));
    EXPECT_EQ(numericDate(QStringLiteral("fr"), date), QStringLiteral("05/03/2025"));
    EXPECT_EQ(numericDate(QStringLiteral("es"), date), QStringLiteral("5/3/2025"));
    // A right-to-left mark, U+200F, follows the day and the month. It is invisible on screen, so
    // it is written as an escape here.
    EXPECT_EQ(numericDate(QStringLiteral("ar"), date), QStringLiteral("5\u200F/3\u200F/2025"));
    // Month 13 and day 45 make the parse fail; they are not carried over into a later date.
    EXPECT_FALSE(parseStoredTime(QStringLiteral("2025-13-45T00:00:00Z")).has_value());
}

namespace {

// GoogleTest builds a new fixture for each test, so each test starts with its own scope, store and
// clock. Pages made by page() share that store, which is why a change made through store() shows
// in models attached earlier.
struct DetailFixture : ::testing::Test {
    DemoSurfaceController& store() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    // A model of one page over the scope's store and clock.
    std::unique_ptr<VaultDetailModel> page(const QString& kind, const QString& locale = QStringLiteral("en"))
    {
        // The language and the kind are set before attach, so the model already knows both when it
        // first meets the store.
        auto model = std::make_unique<VaultDetailModel>();
        model->setLocale(locale);
        model->setVaultKind(kind);
        // The store and the clock are handed over as plain pointers into the fixture's scope, so a
        // model must not outlive the fixture. The tests keep theirs in local variables, which end
        // first.
        model->attach(&store(), t.clock.get());
        return model;
    }
    void add(const QString& title, const QString& section, const QString& vaultType = QStringLiteral("personal"))
    {
        // One title goes in and the first record is then changed, so the title must be one that
        // quickAddRecords turns into a record.
        QList<DemoVaultEntry> records = quickAddRecords({title}, section);
        // The vault type is set afterwards because quickAddRecords takes the titles and the
        // section alone. With the default argument the entry belongs to the personal page.
        records[0].vaultType = vaultType;
        store().addVaultEntries(records);
    }
    static QList<VaultDetailCategoryRow> categories(const VaultDetailModel& m)
    {
        // The rows come back as a list by value, a picture of this moment. After a change in the
        // store a test has to call this again.
        return m.categories()->rows<VaultDetailCategoryRow>();
    }
    static QList<VaultDetailActivityRow> recent(const VaultDetailModel& m)
    {
        return m.recent()->rows<VaultDetailActivityRow>();
    }
    static VaultDetailCategoryRow category(const VaultDetailModel& m, const QString& id)
    {
        for (const VaultDetailCategoryRow& c : categories(m))
            if (c.categoryId == id)
                return c;
        // A missing id marks the test as failed and an empty row is returned, so the caller's own
        // checks still run. ASSERT macros cannot be used here, as they need a function returning
        // void.
        ADD_FAILURE() << "no category " << id.toStdString();
        return {};
    }

    TestScope t;
};

} // namespace

TEST_F(DetailFixture, AnEmptyStoreForBothKinds)
{
    const struct {
        const char* kind;
        const char* name;
        const char* type;
        const char* firstId;
        const char* firstRoute;
    } kinds[] = {
        {"personal", "Personal Vault", "Personal", "personal-identification", "/vault/personal-identification"},
        {"pellory_pro", "Pellory Pro Vault", "Pellory Pro", "business_overview", "/pellory/business-overview/step1"},
    };
    for (const auto& k : kinds) {
        auto m = page(QString::fromLatin1(k.kind));
        EXPECT_EQ(m->displayName(), QString::fromLatin1(k.name));
        EXPECT_EQ(m->typeLabel(), QString::fromLatin1(k.type));
        // Without a vault record there is no creation date, and the dash takes its place in the
        // sentence.
        EXPECT_EQ(m->createdLine(), QStringLiteral("Created -"));
        EXPECT_EQ(m->entryCount(), 0);
        EXPECT_EQ(m->recipientCount(), 0);
        EXPECT_EQ(m->lastActivity(), QStringLiteral("-"));
        // This is an ASSERT because first() below must not run on an empty list.
        ASSERT_EQ(categories(*m).size(), 8);
        // The row is copied: first() refers into a temporary list that is gone at the end of this
        // statement.
        const VaultDetailCategoryRow first = categories(*m).first();
        EXPECT_EQ(first.categoryId, QString::fromLatin1(k.firstId));
        EXPECT_EQ(first.route, QString::fromLatin1(k.firstRoute));
        for (const VaultDetailCategoryRow& c : categories(*m))
            EXPECT_EQ(c.countText, QStringLiteral("0 items"));
        EXPECT_TRUE(recent(*m).isEmpty());
    }
}

TEST_F(DetailFixture, TheBusinessCategoriesTheirLabelsIconsAndRoutes)
{
    auto m = page(QStringLiteral("pellory_pro"));
    // Each row is joined into one string, so the single comparison checks the fields, the order
    // and the number of rows, and a failure prints the whole row. The routes cannot be worked out
    // from the ids: contracts_legal leads to /pellory/legal/step1.
    QStringList rows;
    for (const VaultDetailCategoryRow& c : categories(*m))
        rows.append(c.categoryId + QLatin1Char('|') + c.label + QLatin1Char('|') + c.iconName + QLatin1Char('|') + c.route);
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("business_overview|Business Overview|work_outline|/pellory/business-overview/step1"),
                        QStringLiteral("operations|Operations & Procedures|settings|/pellory/operations/step1"),
                        QStringLiteral("financial|Financial & Banking|account_balance|/pellory/financial/step1"),
                        QStringLiteral("contracts_legal|Contracts & Legal|balance|/pellory/legal/step1"),
                        QStringLiteral("employees_hr|Employees & HR|group|/pellory/hr/step1"),
                        QStringLiteral("suppliers_partners|Suppliers & Partners|handshake|/pellory/partners/step1"),
                        QStringLiteral("digital_systems|Digital Systems & Access|dns|/pellory/digital/step1"),
                        QStringLiteral("pro_destroy|To Be Destroyed|delete_outline|/pellory/destroy/step1"),
                    }));
}

TEST_F(DetailFixture, OneQuickAddedEntryCountsInItsSection)
{
    // The page is attached before anything is added, so the figures below show that it follows the
    // store without being built again.
    auto m = page(QStringLiteral("personal"));
    store().addVaultEntries(quickAddRecords({QStringLiteral("Lamp")}, QStringLiteral("home-possessions")));
    EXPECT_EQ(m->entryCount(), 1);
    const VaultDetailCategoryRow card = category(*m, QStringLiteral("home-possessions"));
    EXPECT_EQ(card.label, QStringLiteral("Home and Possessions"));
    EXPECT_EQ(card.countText, QStringLiteral("1 item"));
    EXPECT_EQ(card.route, QStringLiteral("/vault/home-possessions"));
    ASSERT_EQ(recent(*m).size(), 1);
    EXPECT_EQ(recent(*m)[0].title, QStringLiteral("Lamp"));
    EXPECT_EQ(recent(*m)[0].subtitle, QStringLiteral("Home and Possessions · just now"));
    EXPECT_EQ(m->lastActivity(), QStringLiteral("just now"));

    // The page's figures follow the clock when the store next changes.
    t.clock->advanceMs(2 * kHour);
    // This section id belongs to no category. The entry still counts in the total and in the
    // recent list, where the raw id stands in for a label.
    add(QStringLiteral("Note"), QStringLiteral("an-old-section"));
    EXPECT_EQ(m->entryCount(), 2);
    // The latest entry comes first. Lamp was added two hours earlier by the manual clock, so it
    // moves to second place and its age is worked out anew.
    EXPECT_EQ(recent(*m)[0].subtitle, QStringLiteral("an-old-section · just now"));
    EXPECT_EQ(recent(*m)[1].subtitle, QStringLiteral("Home and Possessions · 2h ago"));
    int counted = 0;
    for (const VaultDetailCategoryRow& c : categories(*m))
        counted += c.count;
    // The cards add up to 1 while entryCount is 2, as the entry with the unknown section lands on
    // no card.
    EXPECT_EQ(counted, 1);
}

TEST_F(DetailFixture, TwelveEntriesShowTheTenLatest)
{
    auto m = page(QStringLiteral("personal"));
    for (int i = 0; i < 12; ++i) {
        add(QStringLiteral("Item %1").arg(i), QStringLiteral("assets-digital-access"));
        // Moving the clock a minute after each entry gives each its own time, so the order of the
        // recent list is definite.
        t.clock->advanceMs(kMinute);
    }
    EXPECT_EQ(m->entryCount(), 12);
    ASSERT_EQ(recent(*m).size(), 10);
    EXPECT_EQ(recent(*m).first().title, QStringLiteral("Item 11"));
    // Ten rows run from Item 11 down to Item 2. Items 0 and 1 drop off the list but stay in both
    // counts.
    EXPECT_EQ(recent(*m).last().title, QStringLiteral("Item 2"));
    EXPECT_EQ(category(*m, QStringLiteral("assets-digital-access")).countText,
              QStringLiteral("12 items"));
}

TEST_F(DetailFixture, TheVaultRecordNamesTheHeaderAndMarksArchiving)
{
    // The clock is set before the vault is stored, since the created line below takes its date
    // from that moment.
    t.clock->setMs(1'741'176'000'000); // 2025-03-05T12:00:00Z
    // The returned record is kept for its id, which setVaultArchived needs later.
    const DemoVault vault = store().upsertVault({QStringLiteral("Family vault"), QStringLiteral("family"), std::nullopt,
                                                 QStringLiteral("personal")});
    auto m = page(QStringLiteral("personal"));
    EXPECT_EQ(m->displayName(), QStringLiteral("Family vault"));
    EXPECT_EQ(m->createdLine(), QStringLiteral("Created 3/5/2025"));
    EXPECT_EQ(page(QStringLiteral("personal"), QStringLiteral("fr"))->createdLine(), QStringLiteral("Créé le 05/03/2025"));
    // The business page does not take the personal record.
    EXPECT_EQ(page(QStringLiteral("pellory_pro"))->displayName(), QStringLiteral("Pellory Pro Vault"));

    store().setVaultArchived(vault.id);
    // The page made before archiving shows the mark, and the creation date stays in front of it.
    EXPECT_EQ(m->createdLine(), QStringLiteral("Created 3/5/2025 · Archived"));
}

TEST_F(DetailFixture, EachPageCountsOnlyItsOwnScope)
{
    DemoRecipient business;
    business.name = QStringLiteral("Acme Ltd");
    business.scope = QStringLiteral("business");
    store().addRecipient(business);
    DemoRecipient person;
    // This recipient keeps the default scope, which the personal page counts as its own.
    person.name = QStringLiteral("Ann");
    store().addRecipient(person);
    add(QStringLiteral("Ledger"), QStringLiteral("financial"), QStringLiteral("pellory_pro"));
    add(QStringLiteral("Passport"), QStringLiteral("personal-identification"));

    // The pages are made after the records this time, so attach has to take in what the store
    // already holds. Of two entries and two recipients, each page counts one of each.
    auto personal = page(QStringLiteral("personal"));
    EXPECT_EQ(personal->entryCount(), 1);
    EXPECT_EQ(personal->recipientCount(), 1);
    ASSERT_EQ(recent(*personal).size(), 1);
    EXPECT_EQ(recent(*personal)[0].title, QStringLiteral("Passport"));

    auto pro = page(QStringLiteral("pellory_pro"));
    EXPECT_EQ(pro->entryCount(), 1);
    EXPECT_EQ(pro->recipientCount(), 1);
    EXPECT_EQ(category(*pro, QStringLiteral("financial")).countText, QStringLiteral("1 item"));
    EXPECT_EQ(recent(*pro)[0].subtitle, QStringLiteral("Financial & Banking · just now"));

    // Any kind but "pellory_pro" is the personal page.
    EXPECT_EQ(page(QStringLiteral("business"))->entryCount(), 1);
    // The word business is a recipient scope that the pellory_pro page counts, but as a vault kind
    // it falls back to the personal page.
    EXPECT_EQ(page(QStringLiteral("business"))->typeLabel(), QStringLiteral("Personal"));
}

TEST_F(DetailFixture, ArabicTextsOfThePage)
{
    auto m = page(QStringLiteral("personal"), QStringLiteral("ar"));
    EXPECT_EQ(m->createdLine(), QStringLiteral("أُنشئ في -"));
    EXPECT_EQ(category(*m, QStringLiteral("home-possessions")).countText, QStringLiteral("0 عناصر"));
    add(QStringLiteral("مصباح"), QStringLiteral("home-possessions"));
    // One entry takes its own wording without a digit, whereas zero above is written with the
    // digit and the plural.
    EXPECT_EQ(category(*m, QStringLiteral("home-possessions")).countText, QStringLiteral("عنصر واحد"));
    EXPECT_EQ(recent(*m)[0].subtitle, QStringLiteral("المنزل والممتلكات · الآن"));
}

namespace {

// The host window contains the screen itself, so the screen stays up while the router's location
// changes. That lets one probe press the buttons one after another.
const QByteArray kHost = R"(
import QtQuick
import QtQuick.Controls
import Testavia.Features.VaultDetail
import Testavia.Navigation
ApplicationWindow {
    id: window
    width: 1280; height: 900; visible: true
    required property PageScopes scopes
    VaultDetailScreen { anchors.fill: parent; scopes: window.scopes; locale: "en"; vaultKind: "personal" }
}
)";

} // namespace

TEST_F(DetailFixture, EachActionSetsItsNoteAndGoesToItsRoute)
{
    QuickProbe probe(*t.scope, kHost);
    EXPECT_TRUE(probe.idle());
    const struct {
        const char* button;
        const char* note;
        const char* route;
    } actions[] = {
        {"vaultDetailRename", "Rename flow opens in vault settings.", "/en/vault/vault-settings"},
        {"vaultDetailArchive", "Archive is handled from vault settings → Danger Zone.", "/en/vault/vault-settings"},
        {"vaultDetailExport", "Archive is handled from vault settings → Danger Zone.", "/en/export-vault"},
        {"vaultDetailDelete", "Delete is handled from vault settings → Danger Zone.", "/en/vault/vault-settings"},
    };
    // The note is absent until an action has been pressed.
    EXPECT_FALSE(probe.shows(QStringLiteral("vaultDetailNote")));
    for (const auto& a : actions) {
        // Going back to /en first matters because three of the four actions end on the same route;
        // without it, a button that did nothing could pass on the location left by the one before.
        t.scope->router().go(QStringLiteral("/en"));
        probe.click(QString::fromLatin1(a.button));
        EXPECT_EQ(probe.text(QStringLiteral("vaultDetailNote")), QString::fromUtf8(a.note)) << a.button;
        EXPECT_EQ(t.scope->router().location(), QString::fromLatin1(a.route)) << a.button;
    }
    // The empty activity panel and the figures of an empty store.
    EXPECT_EQ(probe.text(QStringLiteral("vaultDetailNoActivity")), QStringLiteral("No recent activity yet - add an entry to any section."));
    EXPECT_EQ(probe.text(QStringLiteral("vaultDetailStatDeliveryValue")), QStringLiteral("Not set"));
    // The button's name ends in the category id. The router's location carries the /en prefix,
    // which the model's own row routes, such as /vault/home-possessions, do not have.
    probe.click(QStringLiteral("vaultDetailCategory_to-be-destroyed"));
    EXPECT_EQ(t.scope->router().location(), QStringLiteral("/en/vault/to-be-destroyed"));
}

namespace {

// The stored customer-surface document of the overview fixture: a named
// personal vault, an archived business vault, recipients of both scopes and
// entries from seconds to months before 2025-12-15T12:00:00Z.
QString fixtureDocument()
{
    return test::storedPreferenceText(QStringLiteral(TAV_SURFACE_FIXTURE), customerSurfaceKey);
}

} // namespace

TEST(VaultDetailShots, FromTheStoreFixture)
{
    // mkpath also succeeds when the folder is already there, so the test can be run again over old
    // pictures.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR)));
    const QString document = fixtureDocument();
    const struct {
        const char* route;
        const char* name;
    } pages[] = {
        {"/en/vault/vault-detail", "detail_en"},
        {"/en/vault/vault-detail?type=pellory_pro", "detail_pro"},
        {"/ar/vault/vault-detail", "detail_ar"},
    };
    // Two themes, two sizes and three pages, each taken at the top and at the end, give 24
    // pictures. They are saved and not compared with anything; the test fails when a page does not
    // appear or settle, or a picture cannot be saved.
    for (const QString theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
            for (const auto& p : pages) {
                const QString route = QString::fromLatin1(p.route);
                // Takes the two letters after the first slash, so /ar/vault/vault-detail gives ar.
                // This relies on two-letter language codes.
                const QString locale = route.mid(1, 2);
                // Each picture gets a scope of its own, with the language, the theme and the
                // stored document in its preferences from the start. Reduced motion keeps
                // animations out of the pictures.
                TestScope t({{PrefKeys::locale, locale}, {PrefKeys::themeMode, theme}, {customerSurfaceKey, document}},
                            [](AppScopeOptions& o) { o.reduceMotion = true; });
                // This is 2025-12-15T12:00:00Z, the moment the fixture's entries are dated
                // against, so the ages in the pictures stay the same on each run.
                t.clock->setMs(1'765'800'000'000);
                QuickProbe probe(*t.scope, size);
                t.scope->router().go(route);
                ASSERT_TRUE(probe.waitFor([&] { return probe.byName(QStringLiteral("vaultDetailFlick")) != nullptr; }));
                EXPECT_TRUE(probe.idle());
                // For example, detail_en_dark_1280x900.
                const QString name = QStringLiteral("%1_%2_%3x%4").arg(QString::fromLatin1(p.name), theme).arg(size.width()).arg(size.height());
                EXPECT_TRUE(probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/") + name + QStringLiteral(".png")));
                // And scrolled to its end: the activity and the actions.
                QQuickItem* flick = probe.require(QStringLiteral("vaultDetailFlick"));
                // The furthest scroll position is the content's height less the visible height:
                // 1500 in a view of 900 gives 600. Content shorter than the view would give a
                // negative number, so it is held at 0.
                flick->setProperty("contentY", std::max(0.0, flick->property("contentHeight").toDouble() - flick->height()));
                EXPECT_TRUE(probe.idle());
                EXPECT_TRUE(probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/") + name + QStringLiteral("_end.png")));
            }
        }
    }
}
