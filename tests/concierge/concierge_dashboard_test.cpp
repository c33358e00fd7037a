// The concierge dashboard in the root view on the manual clock, in Tokyo's
// time zone (nine hours ahead of UTC, no summer time), so that a local date is
// not the UTC one: the session dates around the clock, the fixed figures, the
// two layouts at their thresholds, the same content whatever the concierge
// store holds, and the way back to the vault's concierge page.
#include "features/concierge/data/concierge_records.h"
#include "features/concierge/data/concierge_surface_controller.h"
#include "features/concierge/dashboard/concierge_dashboard_page.h"
#include "l10n/app_localizations.h"
#include "navigation/routes.h"
#include "support/fixed_time_zone.h"
#include "support/icon_glyphs.h"
#include "support/keyboard_page.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using namespace tav;
using tav::test::KeyboardPage;

namespace {

// Opens the concierge dashboard in the root view and compares what its items show, looked up by
// object name, with literal texts and sizes. A test builds a Dashboard, whose constructor seeds
// the preference store, passes on the page's route and waits for the screen; its helpers then read
// the visible item tree, so hidden items do not count. The fixture sets the time zone before the
// test body runs, because the dates shown are local ones. Tests that compare languages, widths or
// store contents build a fresh Dashboard per case, so no page state carries over.
const std::int64_t day = 86'400'000;

ConciergeApplication applicationWith(const QString& status)
{
    ConciergeApplication a = blankConciergeApplication();
    a.id = QStringLiteral("app_x_1");
    a.status = status;
    if (status != u"draft")
        a.submittedAt = QStringLiteral("2023-11-01T10:00:00.000Z");
    return a;
}

// Without an application the key is left out altogether, rather than stored with an empty
// document. With one, the value is the serialised document, its first member left empty.
QHash<QString, PreferenceStore::Value> storeWith(const std::optional<ConciergeApplication>& app)
{
    QHash<QString, PreferenceStore::Value> values;
    if (app)
        values.insert(conciergeSurfaceKey, QString::fromStdString(conciergeDocument({{}, app})));
    return values;
}

// The helpers return strings and counts copied out of the items, so a result stays valid after the
// page is gone.
struct Dashboard : KeyboardPage {
    explicit Dashboard(const std::optional<ConciergeApplication>& app = std::nullopt,
                       const QString& locale = QStringLiteral("en"), QSize size = {1280, 900})
        : KeyboardPage(storeWith(app), locale, true, size, Routes::conciergeDashboard())
    {
        // An EXPECT, since gtest's fatal assertions return from the function and cannot stand in a
        // constructor; a failure is recorded and the test runs on.
        EXPECT_TRUE(probe.waitShown(QStringLiteral("conciergeDashboardScreen")));
    }
    // Searches below a named parent because the upcoming and past lists use the same names for the
    // parts of their cards. A parent that is not visible gives an empty list, so the comparison
    // fails without a null access.
    QStringList texts(const QString& parent, const QString& name) const
    {
        QQuickItem* p = visible(parent);
        QStringList out;
        if (p)
            for (QQuickItem* item : test::visibleAllByName(p, name))
                out.append(item->property("text").toString());
        return out;
    }
    // The number of stars shown on each card of a list.
    QList<qsizetype> stars(const QString& list) const
    {
        // One entry per visible card, with 0 for a card without stars: {0, 0, 0} says that three
        // cards are there and none is rated. Cards must be direct children of the list item to be
        // counted.
        QList<qsizetype> out;
        QQuickItem* p = visible(list);
        if (p)
            for (QQuickItem* card : p->childItems())
                if (card->objectName().startsWith(u"conciergeSession-") && card->isVisible())
                    out.append(test::visibleAllByName(card, QStringLiteral("conciergeSessionStar")).size());
        return out;
    }
    // Every text the page's column shows, in order.
    QStringList content() const
    {
        QStringList out;
        QQuickItem* column = visible(QStringLiteral("conciergeDashboardColumn"));
        collect(column, out);
        return out;
    }
    // Walks depth first, an item's own text before its children's. A hidden or null item ends the
    // walk for its whole subtree.
    static void collect(QQuickItem* item, QStringList& out)
    {
        if (!item || !item->isVisible())
            return;
        // An item without a text property gives an invalid QVariant. It adds nothing, but its
        // children are still visited.
        const QVariant text = item->property("text");
        if (text.isValid() && !text.toString().isEmpty())
            out.append(text.toString());
        for (QQuickItem* child : item->childItems())
            collect(child, out);
    }
};

class ConciergeDashboardTest : public ::testing::Test {
private:
    // As a fixture member this is built before the test body and destroyed after it, so a
    // Dashboard in the body lives wholly in the Tokyo zone.
    test::FixedTimeZone m_zone{"Asia/Tokyo"};
};

} // namespace

// The scope's clock reads 2023-11-14T22:13:20Z, 07:13 on November 15 in Tokyo.
TEST_F(ConciergeDashboardTest, SessionDatesFollowTheClock)
{
    Dashboard d;
    // Now is November 15 locally, so the upcoming sessions stand 3, 7 and 14 days ahead at the
    // same time of day: 15 + 3 = 18. In UTC the first would read November 17, 10:13 PM.
    EXPECT_EQ(d.texts(QStringLiteral("conciergeUpcoming"), QStringLiteral("conciergeSessionSubtitle")),
              QStringList({QStringLiteral("November 18, 2023, 7:13 AM · Plus"),
                           QStringLiteral("November 22, 2023, 7:13 AM · Setup"),
                           QStringLiteral("November 29, 2023, 7:13 AM · Private")}));
    // The past sessions lie 9, 30 and 45 days back, the last two crossing into October: 30 days
    // before November 15 is October 16.
    EXPECT_EQ(d.texts(QStringLiteral("conciergePast"), QStringLiteral("conciergeSessionSubtitle")),
              QStringList({QStringLiteral("November 6, 2023, 7:13 AM · Setup"),
                           QStringLiteral("October 16, 2023, 7:13 AM · Plus"),
                           QStringLiteral("October 1, 2023, 7:13 AM · Private")}));

    // The next day, opened again: every date a day later.
    d.t.clock->advanceMs(day);
    // Leaving and coming back opens the page a second time; the new dates are checked after that,
    // not on the page that was open while the clock moved.
    d.go(QStringLiteral("/en") + Routes::vaultConcierge());
    d.go(QStringLiteral("/en") + Routes::conciergeDashboard());
    ASSERT_TRUE(d.probe.waitShown(QStringLiteral("conciergeDashboardScreen")));
    EXPECT_EQ(d.texts(QStringLiteral("conciergeUpcoming"), QStringLiteral("conciergeSessionSubtitle")),
              QStringList({QStringLiteral("November 19, 2023, 7:13 AM · Plus"),
                           QStringLiteral("November 23, 2023, 7:13 AM · Setup"),
                           QStringLiteral("November 30, 2023, 7:13 AM · Private")}));
    EXPECT_EQ(d.texts(QStringLiteral("conciergePast"), QStringLiteral("conciergeSessionSubtitle")),
              QStringList({QStringLiteral("November 7, 2023, 7:13 AM · Setup"),
                           QStringLiteral("October 17, 2023, 7:13 AM · Plus"),
                           QStringLiteral("October 2, 2023, 7:13 AM · Private")}));
}

TEST_F(ConciergeDashboardTest, FixedFiguresStarsAndIds)
{
    Dashboard d;
    // Four copies of one text, so this also fixes the number of tiles.
    EXPECT_EQ(d.texts(QStringLiteral("conciergeEarnings"), QStringLiteral("conciergeStatValue")),
              QStringList(4, QStringLiteral("$0")));
    EXPECT_EQ(d.texts(QStringLiteral("conciergeEarnings"), QStringLiteral("conciergeStatLabel")),
              QStringList({QStringLiteral("This month"), QStringLiteral("This year"), QStringLiteral("Pending payout"),
                           QStringLiteral("Lifetime")}));
    EXPECT_EQ(d.texts(QStringLiteral("conciergePast"), QStringLiteral("conciergeSessionEarned")),
              QStringList({QStringLiteral("+$559"), QStringLiteral("+$420"), QStringLiteral("+$3,500")}));
    EXPECT_EQ(d.stars(QStringLiteral("conciergePast")), QList<qsizetype>({5, 5, 5}));
    EXPECT_EQ(d.stars(QStringLiteral("conciergeUpcoming")), QList<qsizetype>({0, 0, 0}));

    // Upcoming sessions show their id and focus; past ones neither.
    EXPECT_EQ(d.texts(QStringLiteral("conciergeUpcoming"), QStringLiteral("conciergeSessionId")),
              QStringList({QStringLiteral("DEMO-CON-DASH-1"), QStringLiteral("DEMO-CON-DASH-2"),
                           QStringLiteral("DEMO-CON-DASH-3")}));
    EXPECT_EQ(d.texts(QStringLiteral("conciergeUpcoming"), QStringLiteral("conciergeSessionDetail")).first(),
              QStringLiteral("Quarterly review, trust restructure follow-up."));
    // An absent list would give an empty result as well; the amounts and titles read from the same
    // list show that it is there.
    EXPECT_TRUE(d.texts(QStringLiteral("conciergePast"), QStringLiteral("conciergeSessionId")).isEmpty());
    EXPECT_TRUE(d.texts(QStringLiteral("conciergePast"), QStringLiteral("conciergeSessionDetail")).isEmpty());
    EXPECT_EQ(d.texts(QStringLiteral("conciergePast"), QStringLiteral("conciergeSessionTitle")),
              QStringList({QStringLiteral("Sigrid A."), QStringLiteral("Andrés V."), QStringLiteral("Malcolm J.")}));

    // Every tile's icon is one of the icon set's.
    QQuickItem* screen = d.visible(QStringLiteral("conciergeDashboardScreen"));
    ASSERT_NE(screen, nullptr);
    // Looked up below the shown screen, so the rows read here belong to the page on display.
    auto* page = screen->findChild<ConciergeDashboardPage*>();
    ASSERT_NE(page, nullptr);
    for (const ConciergeStatRow& row : page->stats()->rows<ConciergeStatRow>())
        EXPECT_EQ(test::iconGlyphs(row.icon), 1) << row.icon.toStdString();
}

TEST_F(ConciergeDashboardTest, OtherLanguagesFormatAmountsTiersAndTheResponseTime)
{
    // The spaces are escapes because they look alike: U+00A0 stands before the dollar sign, the
    // narrower U+202F between the French thousands. Spanish leaves a four-digit number ungrouped,
    // hence 3500, and Arabic uses its own digits and separator.
    const struct {
        const char* locale;
        QString zero;
        QString earned;
        QString tier;     // the first upcoming session's
        QString response; // the response time
    } cases[] = {
        {"fr", QStringLiteral("0\u00a0$"), QStringLiteral("+3\u202f500\u00a0$"), QStringLiteral("Plus"),
         QStringLiteral("2h")},
        {"es", QStringLiteral("0\u00a0$"), QStringLiteral("+3500\u00a0$"), QStringLiteral("Plus"),
         QStringLiteral("2h")},
        {"ar", QStringLiteral("٠\u00a0$"), QStringLiteral("+٣٬٥٠٠\u00a0$"), QStringLiteral("بلس"),
         QStringLiteral("2 س")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        Dashboard d(std::nullopt, QString::fromLatin1(c.locale));
        EXPECT_EQ(d.texts(QStringLiteral("conciergeEarnings"), QStringLiteral("conciergeStatValue")),
                  QStringList(4, c.zero));
        // The last past session is the one of 3,500, the only amount of the three long enough to
        // need a thousands separator.
        EXPECT_EQ(d.texts(QStringLiteral("conciergePast"), QStringLiteral("conciergeSessionEarned")).last(), c.earned);
        EXPECT_TRUE(d.texts(QStringLiteral("conciergeUpcoming"), QStringLiteral("conciergeSessionSubtitle"))
                        .first()
                        .endsWith(QStringLiteral(" · ") + c.tier));
        // The response time is the second metric. Its digit stays a Latin 2 in Arabic, unlike the
        // amounts.
        EXPECT_EQ(d.texts(QStringLiteral("conciergeMetricsCard"), QStringLiteral("conciergeMetricValue")).at(1),
                  c.response);
    }
}

TEST_F(ConciergeDashboardTest, TilesAndCardsAtTheirThresholds)
{
    // The column is the window less 24 on each side: 687 leaves 639, 688 640.
    for (const auto& [window, perRow] : {std::pair{687, 2}, std::pair{688, 4}}) {
        SCOPED_TRACE(window);
        Dashboard d(std::nullopt, QStringLiteral("en"), {window, 900});
        const QList<QQuickItem*> tiles =
            test::visibleAllByName(d.visible(QStringLiteral("conciergeEarnings")), QStringLiteral("conciergeStat"));
        ASSERT_EQ(tiles.size(), 4);
        const qreal available = window - 48;
        EXPECT_EQ(tiles.at(1)->y(), tiles.at(0)->y());
        // With two per row this is the second tile again, so the third one's lower place is
        // checked apart; with four it is the last tile, still in the first row.
        EXPECT_EQ(tiles.at(perRow - 1)->y(), tiles.at(0)->y());
        if (perRow == 2)
            EXPECT_GT(tiles.at(2)->y(), tiles.at(0)->y());
        // The gaps of 12 come off before the division: 639 gives (639 - 12) / 2 = 313.5, and 640
        // gives (640 - 36) / 4 = 151.
        EXPECT_NEAR(tiles.at(0)->width(), (available - (perRow - 1) * 12) / perRow, 0.5);
        EXPECT_NEAR(tiles.at(1)->x() - tiles.at(0)->x() - tiles.at(0)->width(), 12, 0.5);
    }
    for (const auto& [window, sideBySide] : {std::pair{719, false}, std::pair{720, true}}) {
        SCOPED_TRACE(window);
        Dashboard d(std::nullopt, QStringLiteral("en"), {window, 900});
        QQuickItem* profile = d.visible(QStringLiteral("conciergeProfileCard"));
        QQuickItem* metrics = d.visible(QStringLiteral("conciergeMetricsCard"));
        ASSERT_NE(profile, nullptr);
        ASSERT_NE(metrics, nullptr);
        const qreal available = window - 48;
        if (sideBySide) {
            EXPECT_EQ(profile->y(), metrics->y());
            EXPECT_LT(profile->x(), metrics->x());
            // The gap comes off first and the rest is split 12 to 10: a window of 720 leaves 672,
            // less 12 is 660, so 360 for the profile and 300 for the metrics.
            EXPECT_NEAR(profile->width(), (available - 12) * 12 / 22, 0.5);
            EXPECT_NEAR(metrics->width(), (available - 12) * 10 / 22, 0.5);
        } else {
            EXPECT_GT(metrics->y(), profile->y());
            EXPECT_NEAR(profile->width(), available, 0.5);
        }
    }
}

TEST_F(ConciergeDashboardTest, TheContentIsTheSameWhateverTheStoreHolds)
{
    const QStringList empty = Dashboard().content();
    // These two texts make sure the comparisons below cannot pass by matching two empty lists.
    EXPECT_TRUE(empty.contains(QStringLiteral("Performance metrics")));
    EXPECT_TRUE(empty.contains(QStringLiteral("DEMO-CON-DASH-3")));
    for (const char* status : {"submitted", "approved"}) {
        SCOPED_TRACE(status);
        // Whole lists are compared, dates included, so an added, missing or moved text fails. The
        // dates agree because a fresh scope's clock starts at the same instant.
        EXPECT_EQ(Dashboard(applicationWith(QString::fromLatin1(status))).content(), empty);
    }
}

TEST_F(ConciergeDashboardTest, TheBackLinkOpensTheVaultsConciergePage)
{
    Dashboard d;
    EXPECT_EQ(d.text(QStringLiteral("conciergeDashboardScreen"), QStringLiteral("conciergeDashboardTitle")),
              QStringLiteral("Concierge dashboard"));
    // "Edit profile" stays where it is.
    d.press(QStringLiteral("conciergeEditProfile"));
    EXPECT_TRUE(d.t.scope->router().location().endsWith(Routes::conciergeDashboard()));
    d.press(QStringLiteral("conciergeDashboardBack"));
    // Waits for the location to change instead of reading it at once, and compares it whole,
    // language prefix included.
    EXPECT_TRUE(d.probe.waitFor([&] { return d.t.scope->router().location() == QStringLiteral("/en") + Routes::vaultConcierge(); }));
}
