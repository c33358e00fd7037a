// The insights page in the application's window: its side margin and
// columns, the back button's arrow and where it goes, the eight cards in four
// languages, which show 0% whatever the vault holds, and its place outside
// the vault gate.
#include "app/router/router.h"
#include "features/insights/insights_layout.h"
#include "l10n/l10n.h"
#include "prefs/preferences.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/memory_vault_repository.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// One window over a fresh scope in the given locale. The constructor does not navigate; a test
// calls open() before it asks for cards or labels.
struct Page {
    explicit Page(const QString& locale = QStringLiteral("en"), QSize size = {1000, 900})
        : t({{PrefKeys::locale, locale}}, [](AppScopeOptions& o) { o.reduceMotion = true; }), probe(*t.scope, size)
    {
    }
    void open(const QString& location)
    {
        t.scope->router().go(location);
        // The route may take several turns of the event loop to bring up its page, so the screen's
        // item is waited for before the idle check.
        ASSERT_TRUE(probe.waitFor([&] { return item(QStringLiteral("insightsScreen")) != nullptr; }));
        EXPECT_TRUE(probe.idle());
    }
    QQuickItem* item(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    // Gives eight entries in every case, with null where a card is missing, so an index keeps its
    // meaning and at(0) to at(7) stay in range.
    QList<QQuickItem*> cards() const
    {
        QList<QQuickItem*> out;
        for (int i = 0; i < 8; ++i)
            out.append(item(QStringLiteral("metricCard_") + QString::number(i)));
        return out;
    }
    QStringList labels() const
    {
        QStringList out;
        // A missing card gives an empty label and so leaves a gap in its place, where skipping it
        // would shift the labels after it.
        for (QQuickItem* card : cards())
            out.append(card ? visibleByName(card, QStringLiteral("metricLabel"))->property("text").toString() : QString());
        return out;
    }
    // Every card shows 0% and a fill of no width.
    void expectEmptyCards() const
    {
        for (QQuickItem* card : cards()) {
            ASSERT_TRUE(card);
            EXPECT_EQ(visibleByName(card, QStringLiteral("metricValue"))->property("text").toString(), QStringLiteral("0%"));
            QQuickItem* track = visibleByName(card, QStringLiteral("metricTrack"));
            EXPECT_EQ(track->height(), 6);
            // findChild goes by name whatever the item's visibility, which suits a fill that is
            // expected to have no width.
            EXPECT_EQ(card->findChild<QQuickItem*>(QStringLiteral("metricFill"))->width(), 0);
        }
    }

    TestScope t;
    QuickProbe probe;
};

} // namespace

TEST(Insights, SideMarginAndColumnsFollowTheWidth)
{
    // The expected margins fit a centred body of 896: (1000 - 896) / 2 = 52 and (1280 - 896) / 2 =
    // 192. At 896 and below nothing is left over, so the margin is 0 and not negative.
    const std::tuple<qreal, qreal> margins[] = {{1000, 52}, {896, 0}, {700, 0}, {1280, 192}};
    for (const auto& [width, margin] : margins)
        EXPECT_EQ(insightsSideMargin(width), margin) << width;
    EXPECT_EQ(insightsColumns(700), 2);
    EXPECT_EQ(insightsColumns(699), 1);
    // Two cards with a gap of 12 between them share the 700: (700 - 12) / 2 = 344.
    EXPECT_EQ(insightsCardWidth(700), 344);

    // The page alone, 1000 wide.
    TestScope t({}, [](AppScopeOptions& o) { o.reduceMotion = true; });
    // The screen is placed straight in a window, without the shell, so it gets the full 1000 and
    // the figures below can be exact.
    QuickProbe probe(*t.scope, QByteArray(R"(
import QtQuick
import Testavia.Features.Insights
Window {
    width: 1000; height: 900; visible: true
    InsightsScreen { anchors.fill: parent; locale: "en" }
}
)"), QSize(1000, 900));
    EXPECT_TRUE(probe.idle());
    QQuickItem* screen = probe.require(QStringLiteral("insightsScreen"));
    EXPECT_EQ(screen->property("sideMargin").toReal(), 52);
    // The body starts at 76, which is the margin of 52 and a further 24 inside it.
    EXPECT_EQ(probe.require(QStringLiteral("insightsBody"))->x(), 76);
    EXPECT_EQ(probe.require(QStringLiteral("insightsBody"))->y(), 32);
    EXPECT_EQ(screen->property("columns").toInt(), 2);
    // The page scrolls even when its content is shorter than the view.
    QQuickItem* scroll = probe.require(QStringLiteral("insightsScroll"));
    EXPECT_GT(scroll->property("contentHeight").toReal(), scroll->height());
}

TEST(Insights, TwoColumnsFromABodyOf700)
{
    // A window of 1000 in the shell leaves the page less than that: check both
    // sides of 700 on the page itself.
    Page p(QStringLiteral("en"), {1400, 900});
    p.open(QStringLiteral("/en/insights"));
    QQuickItem* screen = p.item(QStringLiteral("insightsScreen"));
    const QList<QQuickItem*> cards = p.cards();
    // The comparisons below hold only in two columns, with card 1 beside card 0 and card 2 under
    // it, so another count ends the test here.
    ASSERT_EQ(screen->property("columns").toInt(), 2);
    EXPECT_EQ(cards.at(0)->y(), cards.at(1)->y());
    // The gap is 12 both across and down; the half pixel of tolerance allows for fractional sizes.
    EXPECT_NEAR(cards.at(1)->x() - cards.at(0)->x() - cards.at(0)->width(), 12, 0.5);
    EXPECT_NEAR(cards.at(2)->y() - cards.at(0)->y() - cards.at(0)->height(), 12, 0.5);

    Page narrow(QStringLiteral("en"), {700, 900});
    narrow.open(QStringLiteral("/en/insights"));
    QQuickItem* small = narrow.item(QStringLiteral("insightsScreen"));
    // The column rule goes by the width of the body, not of the window: a window of exactly 700
    // leaves the body less, which gives one column.
    EXPECT_LT(small->property("bodyWidth").toReal(), 700);
    EXPECT_EQ(small->property("columns").toInt(), 1);
    const QList<QQuickItem*> stacked = narrow.cards();
    EXPECT_EQ(stacked.at(0)->x(), stacked.at(1)->x());
    EXPECT_NEAR(stacked.at(0)->width(), small->property("bodyWidth").toReal(), 0.5);
}

TEST(Insights, LabelsInTableOrderInFourLanguages)
{
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("en"), {"Identity", "Family", "Assets", "Home", "Legal & financial", "Memories", "Delivery", "Destroy"}},
        {QStringLiteral("fr"), {"Identité", "Famille", "Actifs", "Maison", "Juridique et financier", "Souvenirs", "Livraison", "Destruction"}},
        {QStringLiteral("es"), {"Identidad", "Familia", "Activos", "Hogar", "Legal y financiero", "Recuerdos", "Entrega", "Destruir"}},
        {QStringLiteral("ar"), {"الهوية", "العائلة", "الأصول", "المنزل", "القانوني والمالي", "الذكريات", "التسليم", "للإتلاف"}},
    };
    for (const auto& [locale, labels] : cases) {
        Page p(locale);
        p.open(QStringLiteral("/") + locale + QStringLiteral("/insights"));
        // Comparing the whole list checks the order of the cards together with their wording.
        EXPECT_EQ(p.labels(), labels) << locale.toStdString();
        const QString arrow = p.item(QStringLiteral("insightsBackArrow"))->property("name").toString();
        // Arabic reads from right to left, so there the way back points forward.
        EXPECT_EQ(arrow, locale == QStringLiteral("ar") ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"));
    }
}

TEST(Insights, BackReturnsToThePageBelowOrTheVault)
{
    Page p;
    p.open(QStringLiteral("/en/insights"));
    p.probe.click(QStringLiteral("insightsBack"));
    EXPECT_EQ(p.t.scope->router().location(), QStringLiteral("/en/vault"));

    // With go() alone nothing lay below the page, and back fell to the vault. Here push() keeps
    // legal-services underneath, so back must return to it.
    p.t.scope->router().go(QStringLiteral("/en/legal-services"));
    p.t.scope->router().push(QStringLiteral("/en/insights"));
    // open() is no use at this point, since it navigates with go() and would not leave the page
    // below in place.
    ASSERT_TRUE(p.probe.waitFor([&] { return p.item(QStringLiteral("insightsScreen")) != nullptr; }));
    p.probe.click(QStringLiteral("insightsBack"));
    EXPECT_EQ(p.t.scope->router().location(), QStringLiteral("/en/legal-services"));
}

TEST(Insights, CardsReadNoDataLockedOrFull)
{
    // Locked: the page opens, not the locked view.
    {
        Page p;
        // Makes sure that the first half really runs on a locked vault.
        ASSERT_TRUE(p.t.scope->feature<VaultScope>().locked());
        p.open(QStringLiteral("/en/insights"));
        EXPECT_EQ(p.item(QStringLiteral("vaultLockedView")), nullptr);
        p.expectEmptyCards();
    }
    // Unlocked over a vault with an entry in every section: still 0%.
    Page p;
    QList<VaultEntry> entries;
    // One entry for each section, so a card that did count entries would have something to count.
    for (const VaultSection& section : vaultSections()) {
        VaultEntry e;
        e.id = QStringLiteral("e-") + section.id;
        e.sectionId = section.id;
        e.title = section.title;
        e.createdAt = e.updatedAt = LocalDateTime::of(2026, 1, 1);
        entries.append(e);
    }
    auto repository = std::make_shared<MemoryVaultRepository>(entries, p.t.clock);
    // The lambda holds the repository by shared pointer and hands out the same one at each call.
    // The seam is registered before unlock(), so it is in place when the session opens.
    VaultRepositorySeam seam{[repository](const VaultSessionUnlocked&) { return repository; }};
    p.t.scope->registry().provide<VaultRepositorySeam>([&]() -> VaultRepositorySeam& { return seam; });
    p.t.scope->feature<SessionScope>().session().unlock(QStringLiteral("owner"), QStringLiteral("token"),
                                                     std::make_shared<OwnerKeyMaterial>());
    // The cards show 0% on a locked vault too, so without this check a failed unlock would pass
    // unnoticed.
    ASSERT_FALSE(p.t.scope->feature<VaultScope>().locked());
    p.open(QStringLiteral("/en/insights"));
    p.expectEmptyCards();
}
