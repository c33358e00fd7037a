// The dashboard's side cards in an offscreen window over an inline host, on
// the manual clock: entry ages, the health card's lines and routes, the legal
// chips in three languages, activity rows, and the business review card with
// its figures from the customer-surface store. Pictures go to
// build/shots/dashboard/.
#include "app/router/router.h"
#include "features/dashboard/dashboard_cards.h"
#include "features/dashboard/dashboard_model.h"
#include "features/dashboard/dashboard_scope.h"
#include "features/vault_detail/vault_detail_model.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// The inputs of the health, legal and activity cards are bound to properties of the window, so a
// test changes a card by setting a property there. The defaults stand for a page without health
// figures. entries has no value until Cards hands over its model, and mirroring follows the
// language for the whole column.
const QByteArray kHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Testavia.Design
import Testavia.Features.Dashboard
import Testavia.L10n
ApplicationWindow {
    id: window
    width: 1280; height: 900; visible: true
    color: TavTheme.palette.background
    property bool healthKnown: false
    property int healthPercent: 0
    property var healthMissing: []
    property int legalMissing: 8
    property var entries
    ColumnLayout {
        objectName: "sideColumn"
        x: 24; y: 24
        width: 380
        spacing: 24
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true
        VaultHealthCard {
            Layout.fillWidth: true
            locale: L10n.locale
            vaultContext: VaultContextState.context
            known: window.healthKnown
            percent: window.healthPercent
            missing: window.healthMissing
        }
        LegalServicesCard {
            Layout.fillWidth: true
            missing: window.legalMissing
        }
        ProfessionalReviewCard {
            Layout.fillWidth: true
        }
        RecentActivityCard {
            Layout.fillWidth: true
            locale: L10n.locale
            entries: window.entries
        }
    }
}
)";

// One window with the four cards and the scope behind it. Language and theme go in as starting
// preferences, so a test that needs another of either makes a new Cards. Motion is reduced, and
// the helpers that change something wait for the window to be idle before they return.
struct Cards {
    explicit Cards(const QString& locale = QStringLiteral("en"), const QString& theme = QStringLiteral("dark"))
        : t({{PrefKeys::locale, locale}, {PrefKeys::themeMode, theme}},
            [](AppScopeOptions& o) { o.reduceMotion = true; }),
          probe(*t.scope, kHost)
    {
        // The model can be handed over here because the members, entries included, are built
        // before this body runs.
        probe.window()->setProperty("entries", QVariant::fromValue(entries));
        t.scope->l10n().setLocale(locale);
        EXPECT_TRUE(probe.idle());
    }

    // Null when nothing matches, which the tests also use to prove that a line is absent.
    QQuickItem* item(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    QString text(const QString& name) const
    {
        QQuickItem* found = item(name);
        // A marker in place of the text lets a comparison fail readably when the item is missing.
        return found ? found->property("text").toString() : QStringLiteral("<none>");
    }
    // The name must be one that kHost declares: for an unknown name, setProperty would just add a
    // dynamic property to the window and no card would change.
    void set(const char* name, const QVariant& value)
    {
        probe.window()->setProperty(name, value);
        EXPECT_TRUE(probe.idle());
    }
    // A row of the activity card for an entry updated `agoMs` before now.
    DashboardEntryRow row(const QString& id, const QString& section, qint64 agoMs) const
    {
        // The clock gives milliseconds and LocalDateTime takes microseconds, hence the factor
        // 1000. A negative agoMs gives a time ahead of the clock.
        const LocalDateTime updated = LocalDateTime::fromEpochMicros((t.clock->nowMs() - agoMs) * 1000);
        return {id, section, QStringLiteral("edit-legal-document"), QStringLiteral("Entry ") + id, updated.toIsoString()};
    }
    // The activity card's rows.
    void setEntries(const QList<DashboardEntryRow>& rows)
    {
        entries->setRows(rows);
        EXPECT_TRUE(probe.idle());
    }
    QString subtitle(const QString& id) const
    {
        // Searches inside the row, not the whole window, because each row has an activitySubtitle
        // of its own.
        QQuickItem* r = item(QStringLiteral("activityRow_") + id);
        if (!r)
            return QStringLiteral("<no row>");
        return visibleByName(r, QStringLiteral("activitySubtitle"))->property("text").toString();
    }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    // UTC text with milliseconds. As in row, a negative value lies ahead: isoAgo(-kHour) is an
    // hour from now.
    QString isoAgo(qint64 ms) const
    {
        return QDateTime::fromMSecsSinceEpoch(t.clock->nowMs() - ms, Qt::UTC).toString(Qt::ISODateWithMs);
    }
    void shot(const QString& name)
    {
        EXPECT_TRUE(probe.idle());
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR)));
        QQuickItem* column = probe.require(QStringLiteral("sideColumn"));
        const QImage all = probe.grab();
        // Cuts the column out of the window picture: its rectangle in scene coordinates, widened
        // to whole pixels, plus 16 on each side. With the column at 24,24 and 380 wide, the cut
        // starts at 8,8 and is 412 wide.
        const QRectF r = column->mapRectToScene(QRectF(0, 0, column->width(), column->height()));
        EXPECT_TRUE(all.copy(r.toAlignedRect().adjusted(-16, -16, 16, 16))
                        .save(QStringLiteral(TAV_SHOTS_DIR "/") + name + QStringLiteral(".png")));
    }

    // The order matters: the probe is built on the scope, and the model on the probe's window.
    // Destruction runs the other way, so the window goes before the scope it was loaded with.
    TestScope t;
    QuickProbe probe;
    GadgetListModel* entries = GadgetListModel::of<DashboardEntryRow>(probe.window());
};

constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;

} // namespace

TEST(DashboardCards, EntryAgesAreWholeTruncatedUnitsInTheLanguageShown)
{
    const std::int64_t now = 1'700'000'000'000;
    // The ages sit on both sides of each change of unit: 59'999 ms is not yet a minute, 59 minutes
    // and 59 seconds stay 59m, and 47 hours are still one day. A negative age, from an entry
    // stamped ahead of now, reads as just now. A null text marks a language whose exact words are
    // not fixed here.
    const struct {
        qint64 ago;
        const char* locale;
        const char* text;
    } cases[] = {
        {-5 * kMinute, "en", "just now"},
        {0, "en", "just now"},
        {59'999, "en", "just now"},
        {kMinute, "en", "1m ago"},
        {59 * kMinute + 59'000, "en", "59m ago"},
        {60 * kMinute, "en", "1h ago"},
        {23 * kHour + 59 * kMinute, "en", "23h ago"},
        {24 * kHour, "en", "1d ago"},
        {47 * kHour, "en", "1d ago"},
        {48 * kHour, "en", "2d ago"},
        {0, "ar", "الآن"},
        {8 * kMinute, "ar", "منذ 8 دقائق"},
        {2 * kHour, "ar", "منذ ساعتين"},
        {8 * kMinute, "fr", nullptr},
        {8 * kMinute, "es", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.ago);
        const AppLocalizations& messages = lookupAppLocalizations(QString::fromLatin1(c.locale));
        // The age is taken off in milliseconds first and the result scaled to microseconds, so
        // both arguments describe instants exactly c.ago apart.
        const QString text = entryAgeText(messages, now, LocalDateTime::fromEpochMicros((now - c.ago) * 1000));
        if (c.text)
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        else // another language's words, with the number
            EXPECT_TRUE(text.contains(u'8') && text != QStringLiteral("8m ago")) << text.toStdString();
    }
}

TEST(DashboardCards, ActivityRowsSayAgesInThePageLanguage)
{
    for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")}) {
        Cards c(locale);
        EXPECT_TRUE(c.probe.shows(QStringLiteral("recentActivityEmpty")));
        // Row a is a second short of an hour, b has a section the catalogue lacks, and c is
        // stamped an hour ahead of the clock, for which an age of 0 is expected below.
        c.setEntries({c.row(QStringLiteral("a"), QStringLiteral("legal-financial-documents"), 59 * kMinute + 59'000),
                                      c.row(QStringLiteral("b"), QStringLiteral("not-a-section"), 48 * kHour),
                                      c.row(QStringLiteral("c"), QStringLiteral("legal-financial-documents"), -kHour)});
        EXPECT_FALSE(c.probe.shows(QStringLiteral("recentActivityEmpty")));
        // The message is joined to the section id with nothing in between, so any space has to
        // come from the message itself.
        const QString in = c.t.scope->l10n().messages().text(QStringLiteral("dashboardActivityIn"));
        const AppLocalizations& messages = c.t.scope->l10n().messages();
        // Expected ages come from the app's own wording for the page language, so the same checks
        // serve both languages.
        const auto age = [&](qint64 ago) { return elapsedTimeText(messages, ago); };
        EXPECT_TRUE(c.subtitle(QStringLiteral("a")).endsWith(QStringLiteral(" · ") + age(59 * kMinute + 59'000)))
            << c.subtitle(QStringLiteral("a")).toStdString();
        // True in English and false in Arabic. Without this, the rows and the expected texts could
        // both be in the wrong language and still agree.
        EXPECT_EQ(age(59 * kMinute + 59'000) == QStringLiteral("59m ago"), locale == QStringLiteral("en"));
        // An id outside the catalogue: the document icon and the raw id.
        EXPECT_EQ(c.subtitle(QStringLiteral("b")), in + QStringLiteral("not-a-section · ") + age(48 * kHour));
        QQuickItem* unknown = c.item(QStringLiteral("activityRow_b"));
        EXPECT_EQ(visibleByName(unknown, QStringLiteral("activityIcon"))->property("name").toString(), QStringLiteral("description"));
        EXPECT_TRUE(c.subtitle(QStringLiteral("c")).endsWith(QStringLiteral(" · ") + age(0)));
        if (locale == QStringLiteral("en"))
            c.shot(QStringLiteral("side-cards-activity-en"));
        else
            c.shot(QStringLiteral("side-cards-activity-ar"));

        // The route takes the raw section id as well, so an entry in an unknown section can still
        // be opened, with its own id in the query.
        c.probe.click(unknown);
        EXPECT_EQ(c.t.scope->router().location(),
                  QStringLiteral("/") + locale + QStringLiteral("/vault/not-a-section/edit/edit-legal-document?id=b"));
    }
}

TEST(DashboardCards, ActivityAgesAdvanceWithTheClockWhileThePageStaysOpen)
{
    Cards c;
    // The update time is fixed here and the rows are not set again, so any new text comes from the
    // clock alone. From 30 seconds, one more minute makes 90 seconds, shown as 1m; the hour after
    // that makes 1 hour, 1 minute and 30 seconds, shown as 1h.
    c.setEntries({c.row(QStringLiteral("a"), QStringLiteral("legal-financial-documents"), 30'000)});
    EXPECT_TRUE(c.subtitle(QStringLiteral("a")).endsWith(QStringLiteral(" · just now")));
    c.t.clock->advanceMs(kMinute);
    EXPECT_TRUE(c.probe.waitFor([&] { return c.subtitle(QStringLiteral("a")).endsWith(QStringLiteral(" · 1m ago")); }))
        << c.subtitle(QStringLiteral("a")).toStdString();
    c.t.clock->advanceMs(kHour);
    EXPECT_TRUE(c.probe.waitFor([&] { return c.subtitle(QStringLiteral("a")).endsWith(QStringLiteral(" · 1h ago")); }))
        << c.subtitle(QStringLiteral("a")).toStdString();
}

TEST(DashboardCards, HealthCardListsTheFirstThreeEmptySections)
{
    Cards c;
    // No figures: the title alone and the ring at 0.
    EXPECT_EQ(c.text(QStringLiteral("vaultHealthTitle")), QStringLiteral("Vault health"));
    EXPECT_FALSE(c.probe.shows(QStringLiteral("vaultHealthComplete")));
    EXPECT_EQ(c.item(QStringLiteral("vaultHealthRing"))->property("percent").toInt(), 0);
    // The lines share this object name for their text, so finding none means that no line is
    // shown.
    EXPECT_EQ(c.item(QStringLiteral("vaultHealthLineText")), nullptr);

    const QStringList seven = {QStringLiteral("family-beneficiaries"), QStringLiteral("assets-digital-access"),
                               QStringLiteral("home-possessions"), QStringLiteral("legal-financial-documents"),
                               QStringLiteral("memories-personal-notes"), QStringLiteral("security-delivery"),
                               QStringLiteral("to-be-destroyed")};
    // healthKnown is switched on last, so the percentage and the sections are already in place
    // when the card starts to show them.
    c.set("healthPercent", 13);
    c.set("healthMissing", seven);
    c.set("healthKnown", true);
    EXPECT_EQ(c.item(QStringLiteral("vaultHealthRing"))->property("percent").toInt(), 13);
    for (int i = 0; i < seven.size(); ++i)
        EXPECT_EQ(c.item(QStringLiteral("vaultHealthLine_") + seven.at(i)) != nullptr, i < 3) << i;
    c.shot(QStringLiteral("side-cards-health-missing"));
    c.probe.click(QStringLiteral("vaultHealthLine_assets-digital-access"));
    EXPECT_EQ(c.t.scope->router().location(), QStringLiteral("/en/vault/assets-digital-access"));

    // Now that the figures are known, an empty list brings up the complete text. The same empty
    // list showed nothing at the start, while healthKnown was false.
    c.set("healthMissing", QStringList());
    c.set("healthPercent", 100);
    EXPECT_TRUE(c.probe.shows(QStringLiteral("vaultHealthComplete")));
    EXPECT_EQ(c.item(QStringLiteral("vaultHealthLineText")), nullptr);
}

TEST(DashboardCards, BusinessHealthLinesOpenTheWizard)
{
    Cards c;
    // The context decides where a line leads: here to the first step of a wizard, where the
    // personal vault opens the section's page.
    c.t.scope->feature<DashboardScope>().vaultContext().set(VaultContext::pelloryPro);
    c.set("healthMissing", QStringList{QStringLiteral("operations")});
    c.set("healthKnown", true);
    QStringList ids;
    // A line is named by the section's id while the route uses its slug, so the id is looked up.
    // Exactly one match is required, as ids.first() below relies on it.
    for (const VaultSection& s : pelloryVaultSections())
        if (s.slug == QStringLiteral("operations"))
            ids.append(s.id);
    ASSERT_EQ(ids.size(), 1);
    c.set("healthMissing", ids);
    c.probe.click(QStringLiteral("vaultHealthLine_") + ids.first());
    EXPECT_EQ(c.t.scope->router().location(), QStringLiteral("/en/pellory/operations/step1"));
}

TEST(DashboardCards, LegalChipsFollowTheMissingCountAndTheLanguage)
{
    // Zero alone counts as complete, and its number is still shown. The plural forms differ by
    // language: French keeps the singular for 0 as well as 1, and Arabic writes one item in words
    // without a digit, so a single rule of "1 or many" would not do.
    struct Case {
        const char* locale;
        int missing;
        bool complete;
        const char* count;
    } cases[] = {
        {"en", 0, true, "0 items"}, {"en", 1, false, "1 item"}, {"en", 8, false, "8 items"},
        {"fr", 0, true, "0 élément"}, {"fr", 1, false, "1 élément"}, {"fr", 8, false, "8 éléments"},
        {"ar", 0, true, "0 عناصر"}, {"ar", 1, false, "عنصر واحد"}, {"ar", 8, false, "8 عناصر"},
    };
    for (const Case& k : cases) {
        Cards c(QString::fromLatin1(k.locale));
        c.set("legalMissing", k.missing);
        // The two chips are checked as opposites, so showing both or neither fails.
        EXPECT_EQ(c.probe.shows(QStringLiteral("legalStatusComplete")), k.complete) << k.locale << k.missing;
        EXPECT_EQ(c.probe.shows(QStringLiteral("legalStatusIncomplete")), !k.complete) << k.locale << k.missing;
        EXPECT_EQ(c.text(QStringLiteral("legalMissingCount")), QString::fromUtf8(k.count)) << k.locale << k.missing;
    }
    // A new window in English, since the route checked below starts with the page language.
    Cards c;
    c.probe.click(QStringLiteral("legalViewAdvisory"));
    EXPECT_EQ(c.t.scope->router().location(), QStringLiteral("/en/legal-services"));
}

TEST(DashboardCards, ReviewCardCountsLiveInvitationsAndOpenComments)
{
    Cards c;
    // Fetched once while still hidden and kept, so the same item is followed as the context
    // changes.
    QQuickItem* card = c.probe.require(QStringLiteral("professionalReviewCard"));
    // Personal vault: nothing, and no space.
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(card->height(), 0);

    c.t.scope->feature<DashboardScope>().vaultContext().set(VaultContext::pelloryPro);
    EXPECT_TRUE(c.probe.idle());
    EXPECT_TRUE(card->isVisible());
    EXPECT_GT(card->height(), 0);
    EXPECT_TRUE(c.probe.shows(QStringLiteral("reviewCardInvite")));
    c.shot(QStringLiteral("side-cards-review-invite"));

    // The id joins status and expiry, which keeps the four invitations below apart although two of
    // them are pending.
    auto invitation = [&](const QString& status, const QString& expires) {
        DemoReviewInvitation i;
        i.id = QStringLiteral("inv-") + status + expires;
        i.status = status;
        i.expiresAt = expires;
        c.surface().addReviewInvitation(i);
    };
    invitation(QStringLiteral("pending"), c.isoAgo(kMinute));   // expired a minute ago
    invitation(QStringLiteral("revoked"), c.isoAgo(-kHour));
    invitation(QStringLiteral("expired"), c.isoAgo(-kHour));
    invitation(QStringLiteral("pending"), QString());            // unreadable expiry: counted
    EXPECT_TRUE(c.probe.idle());
    // Looks inside the named stat, since both stats hold a countStatNumber.
    auto stat = [&](const QString& name) {
        return visibleByName(c.item(name), QStringLiteral("countStatNumber"))->property("text").toString();
    };
    ASSERT_TRUE(c.probe.shows(QStringLiteral("reviewCardStats")));
    EXPECT_FALSE(c.probe.shows(QStringLiteral("reviewCardInvite")));
    // Only the pending invitation without a readable expiry is counted. The revoked and the
    // expired one still have an hour to run by their dates, so their status alone rules them out.
    EXPECT_EQ(stat(QStringLiteral("reviewActiveStat")), QStringLiteral("1"));
    EXPECT_EQ(stat(QStringLiteral("reviewOpenStat")), QStringLiteral("0"));

    // Left with its default status, which counts as open; the copy differs in id and status only,
    // so 1 is expected from two comments.
    DemoReviewComment open;
    open.id = QStringLiteral("c1");
    DemoReviewComment resolved = open;
    resolved.id = QStringLiteral("c2");
    resolved.status = QStringLiteral("resolved");
    c.surface().addReviewComment(open);
    c.surface().addReviewComment(resolved);
    EXPECT_TRUE(c.probe.idle());
    EXPECT_EQ(stat(QStringLiteral("reviewOpenStat")), QStringLiteral("1"));
    c.shot(QStringLiteral("side-cards-review-counts"));

    // Only the review lists rebuild the card.
    const int builds = card->property("builds").toInt();
    // The entry goes into the same surface controller as the invitations and comments, so a card
    // that followed any change there would rebuild and raise its builds count.
    DemoVaultEntry quick;
    quick.id = QStringLiteral("q1");
    quick.title = QStringLiteral("Quick");
    c.surface().addVaultEntries({quick});
    EXPECT_TRUE(c.probe.idle());
    EXPECT_EQ(card->property("builds").toInt(), builds);

    c.probe.click(card);
    EXPECT_EQ(c.t.scope->router().location(), QStringLiteral("/en/vault/professional-review"));
}

// Compares nothing with a stored picture: the test fails only if a window does not settle or a
// picture cannot be written. The theme is part of the file name, so the dark and light pictures do
// not overwrite each other.
TEST(DashboardCards, Pictures)
{
    for (const QString& theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        Cards c(QStringLiteral("en"), theme);
        c.set("healthPercent", 63);
        c.set("healthMissing", QStringList{QStringLiteral("memories-personal-notes"), QStringLiteral("to-be-destroyed")});
        c.set("healthKnown", true);
        c.set("legalMissing", 3);
        c.setEntries({c.row(QStringLiteral("a"), QStringLiteral("legal-financial-documents"), 5 * kMinute),
                                      c.row(QStringLiteral("b"), QStringLiteral("family-beneficiaries"), 3 * kHour)});
        c.shot(QStringLiteral("side-cards-") + theme);
    }
}
