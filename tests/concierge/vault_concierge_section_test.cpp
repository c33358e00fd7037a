// The vault's concierge page in the root view over store fixtures on the
// manual clock: the block each application state and vault shows, the
// requirement texts in French and Arabic, the cards' two layouts, the long
// date of the blocks and the way into the directory.
#include "features/concierge/concierge_scope.h"
#include "features/concierge/data/concierge_records.h"
#include "features/concierge/data/concierge_surface_controller.h"
#include "features/concierge/section/vault_concierge_section_page.h"
#include "l10n/long_date.h"
#include "navigation/routes.h"
#include "support/keyboard_page.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>

using namespace tav;
using tav::test::KeyboardPage;

namespace {

// The scope's clock starts at 2023-11-14T22:13:20Z.
const std::int64_t now = 1'700'000'000'000;
const std::int64_t day = 86'400'000;

// Counted back from the same instant at which the scope's clock starts, so the page finds exactly
// this number of days. The factor of 1000 turns milliseconds into the microseconds demoIsoTime
// takes.
QString daysAgo(std::int64_t days) { return demoIsoTime((now - days * day) * 1000); }

// The id is built from section and time, so two records alike in both would share one. A test that
// adds to a fixture has to vary at least one of them.
DemoVaultEntry entry(const QString& section, const QString& created)
{
    DemoVaultEntry e;
    e.id = QStringLiteral("e-") + section + created;
    e.ownerId = demoVaultOwnerId;
    e.sectionId = section;
    e.title = QStringLiteral("Item");
    e.createdAt = created;
    e.updatedAt = created;
    return e;
}

// Records in the first `sections` sections, the earliest `age` days old.
QList<DemoVaultEntry> vaultOf(int sections, std::int64_t age)
{
    // Eight ids, so no more than eight sections may be asked for; a larger number would index past
    // the end. The order matters to tests that add a section not yet used.
    static const QStringList ids{QStringLiteral("legal"),   QStringLiteral("financial"), QStringLiteral("health"),
                                 QStringLiteral("digital"), QStringLiteral("home"),      QStringLiteral("family"),
                                 QStringLiteral("wishes"),  QStringLiteral("business")};
    QList<DemoVaultEntry> out;
    // The first record carries the age and the others are one day old. The age must therefore be
    // at least 1 to be the earliest.
    for (int i = 0; i < sections; ++i)
        out.append(entry(ids[i], daysAgo(i == 0 ? age : 1)));
    return out;
}

// Starts from the blank application and sets no times, so a test that needs a date on the page
// uses one of the two helpers below.
ConciergeApplication application(const QString& status)
{
    ConciergeApplication a = blankConciergeApplication();
    a.id = QStringLiteral("app_x_1");
    a.status = status;
    return a;
}

ConciergeApplication submittedOn(const QString& at)
{
    ConciergeApplication a = application(QStringLiteral("submitted"));
    a.submittedAt = at;
    return a;
}

// The feedback is optional because the page leaves its feedback part out when there is none.
ConciergeApplication declinedUntil(const QString& at, std::optional<QString> feedback)
{
    ConciergeApplication a = application(QStringLiteral("declined"));
    a.canReapplyAt = at;
    a.reviewerFeedback = std::move(feedback);
    return a;
}

QHash<QString, PreferenceStore::Value> fixture(const std::optional<ConciergeApplication>& app,
                                               const QList<DemoVaultEntry>& entries)
{
    QHash<QString, PreferenceStore::Value> values;
    // Without an application the key is left out entirely, so "nothing stored" really starts from
    // an absent document and not from an empty one. The text is stored in clear, which the
    // concierge store accepts and seals itself.
    if (app)
        values.insert(conciergeSurfaceKey, QString::fromStdString(conciergeDocument({{}, app})));
    // Likewise, an empty list leaves the vault's key out instead of storing a vault without
    // records.
    if (!entries.isEmpty()) {
        DemoSurfaceState surface;
        for (const DemoVaultEntry& e : entries)
            surface.vaultEntries.append(e);
        values.insert(customerSurfaceKey, QString::fromStdString(surface.toDocument()));
    }
    return values;
}

struct View : KeyboardPage {
    View(const std::optional<ConciergeApplication>& app, const QList<DemoVaultEntry>& entries,
         const QString& locale = QStringLiteral("en"), QSize size = {1280, 900}, bool dark = true)
        : KeyboardPage(fixture(app, entries), locale, dark, size, Routes::vaultConcierge())
    {
        // The lookups below take the page as it is at that moment, so the constructor waits until
        // the page is on screen.
        EXPECT_TRUE(probe.waitShown(QStringLiteral("vaultConciergeSectionScreen")));
    }
    // The one block shown.
    QString block()
    {
        // Collects all blocks that are visible instead of stopping at the first. Two at once give
        // "Approved,Pending" and none gives an empty text, and both fail a comparison with a
        // single name.
        QStringList shown;
        for (const char* name : {"Approved", "Pending", "Declined", "Eligible", "Ineligible"})
            if (visible(QStringLiteral("vaultConcierge") + QLatin1String(name)))
                shown.append(QLatin1String(name));
        return shown.join(u',');
    }
    QString shownText(const QString& name) const
    {
        QQuickItem* item = visible(name);
        // The marker keeps an item that is not there apart from one that shows an empty text.
        return item ? item->property("text").toString() : QStringLiteral("<absent>");
    }
    // The bar's fill as a share of its track.
    qreal fillShare(const QString& bar) const
    {
        // Measured against the parent, which is the track, so the result does not depend on the
        // window's width. A missing fill gives -1, which cannot be taken for a share.
        QQuickItem* fill = visible(bar + QStringLiteral("Fill"));
        return fill ? fill->width() / fill->parentItem()->width() : -1;
    }
};

} // namespace

TEST(VaultConciergeSection, BlockTable)
{
    const ConciergeApplication submitted = submittedOn(QStringLiteral("2026-03-05T10:00:00.000Z"));
    const ConciergeApplication declined =
        declinedUntil(QStringLiteral("2026-09-01T12:00:00Z"), QStringLiteral("<b>More</b> references, please"));
    const ConciergeApplication declinedQuietly = declinedUntil(QStringLiteral("not-a-date-at-all"), std::nullopt);

    struct Case {
        const char* name;
        std::optional<ConciergeApplication> app;
        QList<DemoVaultEntry> entries;
        const char* block;
    };
    // An approved, submitted or declined application decides the block whatever the vault holds. A
    // draft does not: there the vault decides, and four sections with 30 days meet both limits
    // exactly.
    const QList<Case> cases{
        {"approved", application(QStringLiteral("approved")), {}, "Approved"},
        {"submitted while not eligible", submitted, vaultOf(1, 2), "Pending"},
        {"declined with feedback", declined, {}, "Declined"},
        {"declined without feedback", declinedQuietly, {}, "Declined"},
        {"a draft while eligible", application(QStringLiteral("draft")), vaultOf(4, 30), "Eligible"},
        {"nothing stored", std::nullopt, {}, "Ineligible"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View v(c.app, c.entries);
        EXPECT_EQ(v.block(), QLatin1String(c.block));
    }

    {
        View v(submitted, vaultOf(1, 2));
        EXPECT_EQ(v.shownText(QStringLiteral("vaultConciergePendingHeadingText")),
                  QStringLiteral("Your application was submitted on March 5, 2026. We'll respond within 5 business "
                                 "days. We will email you the moment we have an answer."));
    }
    {
        View v(declined, {});
        EXPECT_EQ(v.shownText(QStringLiteral("vaultConciergeDeclinedHeadingText")),
                  QStringLiteral("Thank you for applying. You can re-apply on September 1, 2026."));
        QQuickItem* feedback = v.visible(QStringLiteral("vaultConciergeFeedbackText"));
        ASSERT_NE(feedback, nullptr);
        EXPECT_EQ(feedback->property("text").toString(), *declined.reviewerFeedback);
        // The feedback contains a tag on purpose. As plain text it appears with its "<b>" as
        // typed, where rich text would swallow the tag and show bold letters.
        EXPECT_EQ(feedback->property("textFormat").toInt(), int(Qt::PlainText));
    }
    {
        View v(declinedQuietly, {});
        EXPECT_EQ(v.visible(QStringLiteral("vaultConciergeFeedback")), nullptr);
        // A date that cannot be read is cut to its first ten characters, so "not-a-date-at-all"
        // shows as "not-a-date".
        EXPECT_EQ(v.shownText(QStringLiteral("vaultConciergeDeclinedHeadingText")),
                  QStringLiteral("Thank you for applying. You can re-apply on not-a-date."));
    }
    {
        // Nothing stored: 0 days, 0 %, and a sliver of each bar.
        View v(std::nullopt, {});
        EXPECT_EQ(v.shownText(QStringLiteral("vaultConciergeAgeText")),
                  QStringLiteral("You've owned your vault for 0 days. We require 30 days of consistent use."));
        EXPECT_EQ(v.shownText(QStringLiteral("vaultConciergeCompletionText")),
                  QStringLiteral("Your vault is 0% complete. We require at least 50% completion."));
        EXPECT_EQ(v.shownText(QStringLiteral("vaultConciergeAgePercent")), QStringLiteral("0%"));
        // At 0 percent the bar still fills 2 percent of its track, while the label beside it says
        // 0%.
        EXPECT_NEAR(v.fillShare(QStringLiteral("vaultConciergeAge")), 0.02, 0.001);
        EXPECT_NEAR(v.fillShare(QStringLiteral("vaultConciergeCompletion")), 0.02, 0.001);
    }
    {
        // One record without a creation time among dated ones: 0 days;
        // four sections meet the completion.
        QList<DemoVaultEntry> entries = vaultOf(4, 60);
        // The legal section is already counted, so the completion stays at four sections. The
        // empty time becomes the earliest, which turns the 60 days of the others into 0.
        entries.append(entry(QStringLiteral("legal"), QString()));
        View v(std::nullopt, entries);
        EXPECT_EQ(v.block(), QStringLiteral("Ineligible"));
        EXPECT_EQ(v.shownText(QStringLiteral("vaultConciergeAgeText")),
                  QStringLiteral("You've owned your vault for 0 days. We require 30 days of consistent use."));
        EXPECT_EQ(v.shownText(QStringLiteral("vaultConciergeCompletionText")),
                  QStringLiteral("Vault completion requirement met."));
        // Four sections at 12.5 percent each fill half of the track.
        EXPECT_NEAR(v.fillShare(QStringLiteral("vaultConciergeCompletion")), 0.5, 0.001);
    }
}

TEST(VaultConciergeSection, FollowsBothStores)
{
    // Forty days meet the age but three sections give just 38 percent, so the completion alone
    // keeps this vault from being eligible.
    View v(std::nullopt, vaultOf(3, 40));
    EXPECT_EQ(v.shownText(QStringLiteral("vaultConciergeCompletionText")),
              QStringLiteral("Your vault is 38% complete. We require at least 50% completion."));
    // A record in a fourth section: eligible, at once.
    v.t.scope->feature<SurfaceScope>().demoSurface().addVaultEntries(
        {entry(QStringLiteral("wishes"), daysAgo(0))});
    // The new record is from today, yet the age stays at 40 days because the earliest record
    // counts. The section is not among the first three, so it raises the completion to 50 percent.
    EXPECT_TRUE(v.probe.waitShown(QStringLiteral("vaultConciergeEligible")));
    // A submission from the application flow shows under review.
    ConciergeSurfaceController& concierge = v.t.scope->feature<ConciergeScope>().surface();
    // Submitting does nothing without an application, so a draft has to be saved first. The draft
    // by itself must leave the block as it is.
    test::await(concierge.saveApplicationDraft({}));
    EXPECT_EQ(v.block(), QStringLiteral("Eligible"));
    test::await(concierge.submitApplication());
    EXPECT_TRUE(v.probe.waitShown(QStringLiteral("vaultConciergePending")));
}

TEST(VaultConciergeSection, RequirementTextsInFrenchAndArabic)
{
    const QList<DemoVaultEntry> entries = vaultOf(3, 12);
    {
        View v(std::nullopt, entries, QStringLiteral("fr"));
        EXPECT_EQ(v.shownText(QStringLiteral("vaultConciergeAgeText")),
                  QStringLiteral("Vous avez votre coffre depuis 12 jours. Nous demandons 30 jours d'utilisation "
                                 "régulière."));
        const QString completion = v.shownText(QStringLiteral("vaultConciergeCompletionText"));
        // French sets a no-break space between number and sign. The label at the bar, checked
        // below, keeps the plain "40%" in French as well, which is 12 of 30 days.
        EXPECT_TRUE(completion.contains(QStringLiteral("38\u00a0%"))) << completion.toStdString();
        EXPECT_TRUE(completion.contains(QStringLiteral("50\u00a0%"))) << completion.toStdString();
        EXPECT_EQ(v.shownText(QStringLiteral("vaultConciergeAgePercent")), QStringLiteral("40%"));
    }
    {
        View v(std::nullopt, entries, QStringLiteral("ar"));
        const QString completion = v.shownText(QStringLiteral("vaultConciergeCompletionText"));
        // Arabic uses its own percent sign here, but the digits stay Western, as the "12" in the
        // age text does.
        EXPECT_TRUE(completion.contains(QStringLiteral("38\u066a"))) << completion.toStdString();
        EXPECT_TRUE(completion.contains(QStringLiteral("50\u066a"))) << completion.toStdString();
        EXPECT_TRUE(v.shownText(QStringLiteral("vaultConciergeAgeText")).contains(QStringLiteral("12")));
    }
}

TEST(VaultConciergeSection, CardsStackBelow640)
{
    // The column is the window less 24 on each side.
    for (const auto& [width, sideBySide] : {std::pair{687, false}, std::pair{688, true}}) {
        SCOPED_TRACE(width);
        View v(std::nullopt, {}, QStringLiteral("en"), {width, 900});
        QQuickItem* browse = v.visible(QStringLiteral("vaultConciergeBrowse"));
        QQuickItem* bookings = v.visible(QStringLiteral("vaultConciergeBookings"));
        ASSERT_NE(browse, nullptr);
        ASSERT_NE(bookings, nullptr);
        // Cards at the same height stand side by side, and different heights mean that they are
        // stacked.
        EXPECT_EQ(browse->y() == bookings->y(), sideBySide);
        // At 688 the column is 640, and with a gap of 12 each card gets 314. At 687 the column is
        // 639, one short of the limit, and the card takes all of it.
        EXPECT_NEAR(browse->width(), sideBySide ? (width - 48 - 12) / 2.0 : width - 48, 0.5);
    }
    // A width with a fraction just under the limit shows that the value is not rounded up before
    // it is compared.
    EXPECT_FALSE(conciergeCardsSideBySide(639.9));
    EXPECT_TRUE(conciergeCardsSideBySide(640));
}

TEST(VaultConciergeSection, LongDate)
{
    const QString iso = QStringLiteral("2026-03-05T10:00:00Z");
    EXPECT_EQ(conciergeLongDate(iso, QStringLiteral("en")), QStringLiteral("March 5, 2026"));
    EXPECT_EQ(conciergeLongDate(iso, QStringLiteral("fr")), QStringLiteral("5 mars 2026"));
    EXPECT_EQ(conciergeLongDate(iso, QStringLiteral("es")), QStringLiteral("5 de marzo de 2026"));
    const QString ar = conciergeLongDate(iso, QStringLiteral("ar"));
    EXPECT_TRUE(ar.contains(QStringLiteral("مارس"))) << ar.toStdString();
    // The invitation's date formatter gives the same Arabic text, so the two cannot drift apart
    // unnoticed.
    EXPECT_EQ(ar, longInviteDate(iso, QStringLiteral("ar")));
    // Shorter than ten characters, so the unreadable text comes back whole.
    EXPECT_EQ(conciergeLongDate(QStringLiteral("soon"), QStringLiteral("en")), QStringLiteral("soon"));
    EXPECT_EQ(conciergeLongDate(QStringLiteral("not-a-date-at-all"), QStringLiteral("en")),
              QStringLiteral("not-a-date"));
    // An empty date and a missing one both give an empty text.
    EXPECT_EQ(conciergeLongDate(QString(), QStringLiteral("en")), QString());
    EXPECT_EQ(conciergeLongDate(std::nullopt, QStringLiteral("en")), QString());
}

TEST(VaultConciergeSection, AgePercentAndBlockRules)
{
    // Days as a share of 30, rounded to the nearest: 14 gives 46.7 and so 47, 29 gives 96.7 and so
    // 97. Beyond 30 days it stops at 100.
    for (const auto& [days, pct] : {std::pair<std::int64_t, int>{0, 0}, {12, 40}, {14, 47}, {29, 97}, {45, 100}})
        EXPECT_EQ(conciergeAgePercent(days), pct) << days;
    EXPECT_EQ(conciergeSectionBlock(std::nullopt, true), QStringLiteral("eligible"));
    // A status the page has no block for is treated like no application, and the vault decides.
    EXPECT_EQ(conciergeSectionBlock(application(QStringLiteral("withdrawn")), false), QStringLiteral("ineligible"));
    EXPECT_EQ(conciergeSectionBlock(application(QStringLiteral("submitted")), true), QStringLiteral("submitted"));
}

TEST(VaultConciergeSection, BrowseOpensTheDirectoryFromTheKeyboard)
{
    View v(std::nullopt, {});
    v.press(QStringLiteral("vaultConciergeBrowse"));
    // The end of the location is compared, so whatever stands before the directory's route does
    // not matter. The wait allows for a change of page that is not finished when the key press
    // returns.
    EXPECT_TRUE(v.probe.waitFor([&] { return v.t.scope->router().location().endsWith(Routes::conciergeDirectory()); }));
}

TEST(VaultConciergeSectionPictures, FiveStates)
{
    const ConciergeApplication submitted = submittedOn(QStringLiteral("2026-03-05T10:00:00.000Z"));
    const ConciergeApplication declined = declinedUntil(QStringLiteral("2026-09-01T12:00:00Z"),
                                                        QStringLiteral("Please add two more professional references."));
    const QList<std::tuple<const char*, std::optional<ConciergeApplication>, QList<DemoVaultEntry>>> states{
        {"approved", application(QStringLiteral("approved")), {}},
        {"pending", submitted, {}},
        {"declined", declined, {}},
        {"eligible", std::nullopt, vaultOf(4, 30)},
        {"ineligible", std::nullopt, vaultOf(3, 12)},
    };
    // The folder comes from a macro set by the build, which has to be a string literal for this
    // line to compile.
    const QString dir = QStringLiteral(TAV_SHOTS_DIR);
    QDir().mkpath(dir);
    for (const auto& [name, app, entries] : states)
        for (const auto& [locale, size, dark] :
             {std::tuple{"en", QSize(1280, 900), true}, std::tuple{"ar", QSize(700, 900), false}}) {
            // Ten pictures, five states in two settings, with names such as "approved_ar.png". The
            // narrower window of 700 leaves a column of 652, so the cards stand side by side there
            // too.
            View v(app, entries, QLatin1String(locale), size, dark);
            // Waits for the page to settle, so the picture does not catch it halfway. The pictures
            // are not compared with anything: the test fails if the page does not settle or a file
            // cannot be saved.
            EXPECT_TRUE(v.probe.idle());
            EXPECT_TRUE(v.probe.grab().save(dir + u'/' + QLatin1String(name) + u'_' + QLatin1String(locale)
                                            + QStringLiteral(".png")));
        }
}
