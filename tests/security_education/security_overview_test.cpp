// The security course's overview: what follows from the completed chapters
// (counter, percentage, nodes, connectors), the card grid and its tags, the
// sample phrase's cells; then the page in the root view: the hero's toggle,
// a card and a node leading to their chapter, a completion shown at once, and
// the sample grid left to right in a mirrored Arabic page.
#include "features/security_education/data/sec_phrase_sample.h"
#include "features/security_education/data/security_progress.h"
#include "features/security_education/security_education_scope.h"
#include "features/security_education/security_overview_model.h"
#include "platform/preference_store.h"
#include "support/keyboard_page.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

using namespace tav;

namespace {

// Takes a pointer to a bool member, so the same loop can collect by completed or by goldBefore.
// The numbers come out in list order, so comparing with an expected vector also checks the order
// of the nodes; no match gives an empty vector.
std::vector<int> numbersWhere(const QList<SecJourneyNode>& nodes, bool SecJourneyNode::*flag)
{
    std::vector<int> out;
    for (const SecJourneyNode& node : nodes)
        if (node.*flag)
            out.push_back(node.number);
    return out;
}

// Adjacent raw literals join into one JSON array without line breaks, in the form the progress
// stores. The slugs stand in course order, 1 to 12.
const char* const kAllTwelve = R"(["zero-knowledge","recovery-phrase","encryption-stack","split-key",)"
                               R"("content-blind-authorization","audit-trail","secret-garden",)"
                               R"("beneficiary-delivery","quantum","compliance","sovereignty","covenant"])";

} // namespace

// Each case runs the whole path: the stored JSON goes into a preference store, the progress loads
// it, and the model derives its figures from the progress it is attached to.
TEST(SecurityOverviewRules, ProgressGivesCounterPercentNodesAndConnectors)
{
    // A connector is gold when the nodes on both sides of it are complete. With 9, 10 and 12 done,
    // the one before 10 is gold, while the one before 12 is not because 11 is open. The stored
    // order (covenant first) plays no part in it. With all twelve done, 1, 3 and 9 are still
    // missing from the gold list, since they begin their rows.
    const struct {
        const char* stored;
        int count;
        int percent;
        std::vector<int> completed;  // node numbers, all acts
        std::vector<int> goldBefore; // nodes whose connector before them is gold
    } cases[] = {
        {nullptr, 0, 0, {}, {}},
        {R"(["zero-knowledge","recovery-phrase"])", 2, 17, {1, 2}, {2}},
        // Not neighbours: no gold anywhere.
        {R"(["zero-knowledge","encryption-stack"])", 2, 17, {1, 3}, {}},
        {R"(["covenant","quantum","compliance"])", 3, 25, {9, 10, 12}, {10}},
        {kAllTwelve, 12, 100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {2, 4, 5, 6, 7, 8, 10, 11, 12}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(nothing stored)");
        QHash<QString, PreferenceStore::Value> values;
        // A null case leaves the key out altogether, which is not the same as storing an empty
        // array.
        if (c.stored)
            values.insert(securityProgressKey, QString::fromUtf8(c.stored));
        // Locals are destroyed in reverse order, so the model goes before the progress it was
        // attached to, and the progress before its store. Keep this order of declaration.
        auto store = PreferenceStore::fromValues(dir.filePath(QStringLiteral("p.json")), values);
        SecurityProgress progress(*store);
        SecurityOverviewModel model;
        model.attach(progress);
        EXPECT_EQ(model.completedCount(), c.count);
        EXPECT_EQ(model.total(), 12);
        EXPECT_EQ(model.percent(), c.percent);
        // The fraction stays unrounded beside the rounded percentage: two completions give
        // 0.1666..., not 0.17.
        EXPECT_DOUBLE_EQ(model.fraction(), c.count / 12.0);

        // The rows of the three acts are joined into one list, so the expected numbers can be
        // written for the course as a whole.
        QList<SecJourneyNode> all;
        for (int act = 0; act < 3; ++act) {
            const QList<SecJourneyNode> row = model.nodes(act)->rows<SecJourneyNode>();
            // An empty row would let the loop below pass without having checked anything.
            ASSERT_FALSE(row.isEmpty());
            // Only the first node of a row stands without a connector.
            for (const SecJourneyNode& node : row)
                EXPECT_EQ(node.first, &node == &row.first()) << node.number;
            all.append(row);
        }
        EXPECT_EQ(numbersWhere(all, &SecJourneyNode::completed), c.completed);
        EXPECT_EQ(numbersWhere(all, &SecJourneyNode::goldBefore), c.goldBefore);
    }
    // Acts are indexed 0 to 2 here. The index just past them gives null instead of a row, even on
    // a model with no progress attached.
    EXPECT_EQ(SecurityOverviewModel().nodes(3), nullptr);
}

TEST(SecurityOverviewRules, ConnectorsJoinOnlyNeighboursOfOneAct)
{
    // Chapters 8 and 9 are neighbours in the course but end and open two
    // acts: no connector joins them.
    const QStringList done{QStringLiteral("beneficiary-delivery"), QStringLiteral("quantum")};
    // Act two has 8 done but not 7, so it has no gold of its own. nodesOf works straight from a
    // list of slugs, so no store or progress is needed here.
    EXPECT_EQ(numbersWhere(SecurityOverviewModel::nodesOf(SecAct::two, done), &SecJourneyNode::goldBefore),
              std::vector<int>{});
    // Node 9 opens the row of act three. It has no connector that could turn gold, although 8 is
    // done too.
    const QList<SecJourneyNode> three = SecurityOverviewModel::nodesOf(SecAct::three, done);
    EXPECT_TRUE(three.first().first);
    EXPECT_FALSE(three.first().goldBefore);
    EXPECT_EQ(numbersWhere(three, &SecJourneyNode::completed), std::vector<int>{9});
}

TEST(SecurityOverviewRules, PercentageIsRoundedToTheNearestWholeNumber)
{
    // Thirteen entries, because both 0 and 12 completions count. Five of twelve is 41.67 and must
    // give 42, where cutting off the decimals would give 41; one of twelve is 8.33 and gives 8. No
    // count lands on an exact half, so the direction of rounding at .5 is not fixed by this table.
    const int expected[13] = {0, 8, 17, 25, 33, 42, 50, 58, 67, 75, 83, 92, 100};
    for (int count = 0; count <= 12; ++count)
        EXPECT_EQ(SecurityOverviewModel::percentOf(count), expected[count]) << count;
}

TEST(SecurityOverviewRules, ColumnsFollowTheWindowAndCardsShareTheRow)
{
    // The limits 600 and 900 belong to the wider layout. The width 599.5 must still give one
    // column, so the comparison has to use the fractional width and not one rounded up to 600.
    const struct {
        qreal window;
        int columns;
    } cases[] = {{320, 1}, {599, 1}, {599.5, 1}, {600, 2}, {899, 2}, {900, 3}, {1600, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(SecurityOverviewModel::columnsFor(c.window), c.columns) << c.window;

    // The gaps come off before the width is shared: (324 - 2 * 12) / 3 is 100 and (412 - 12) / 2
    // is 200. A single column has no gap and takes all 500.
    EXPECT_DOUBLE_EQ(SecurityOverviewModel::cardWidthFor(324, 3), 100);
    EXPECT_DOUBLE_EQ(SecurityOverviewModel::cardWidthFor(412, 2), 200);
    EXPECT_DOUBLE_EQ(SecurityOverviewModel::cardWidthFor(500, 1), 500);
}

TEST(SecurityOverviewRules, OnlyTheFirstChapterOfEachActCarriesTheOpenerTag)
{
    // Going through the acts in order and collecting the numbers shows two things at once: no
    // chapter is missing from the cards or repeated, and the tag sits on 1, 3 and 9 alone.
    std::vector<int> numbers, tagged;
    for (SecAct act : {SecAct::one, SecAct::two, SecAct::three})
        for (const SecChapterCard& card : SecurityOverviewModel::cardsOf(act)) {
            numbers.push_back(card.number);
            if (card.opensAct)
                tagged.push_back(card.number);
            EXPECT_EQ(card.numberText, secPad2(card.number));
        }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(tagged, (std::vector<int>{1, 3, 9}));
}

TEST(SecurityOverviewRules, TheSampleHighlightsTheFourLettersThatNameAWord)
{
    // The words cover both sides of the split: longer than four letters, where the rest becomes
    // the tail (avoid gives avoi and d), and exactly four, where the tail is empty.
    const QList<SecPhraseCell> cells = secPhraseCells(
        {QStringLiteral("academic"), QStringLiteral("avoid"), QStringLiteral("both"), QStringLiteral("axle")});
    // Stops the test here on a short list, since at(i) below needs four cells.
    ASSERT_EQ(cells.size(), 4);
    const struct {
        const char* head;
        const char* tail;
    } expected[] = {{"acad", "emic"}, {"avoi", "d"}, {"both", ""}, {"axle", ""}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cells.at(i).number, i + 1);
        EXPECT_EQ(cells.at(i).head, QLatin1String(expected[i].head));
        EXPECT_EQ(cells.at(i).tail, QLatin1String(expected[i].tail));
    }

    // The set drops repeats, so its size equals the list's only while the 33 sample words all
    // differ. The last cell's number then shows that numbering runs on from 1 to the end of the
    // list.
    const QStringList& words = secPhraseSampleWords();
    EXPECT_EQ(words.size(), 33);
    EXPECT_EQ(QSet<QString>(words.begin(), words.end()).size(), 33);
    EXPECT_EQ(secPhraseCells(words).last().number, 33);
}

namespace {

// The overview in the root view over this stored progress.
struct OverviewPage : test::KeyboardPage {
    // A null stored value starts the page with no progress key at all. The default width of 1280
    // gives three columns of cards. The wait is an EXPECT because GoogleTest's ASSERT macros
    // return from the function and cannot be used in a constructor; a test therefore runs on after
    // a failed wait.
    explicit OverviewPage(const char* stored, const QString& locale = QStringLiteral("en"), QSize size = {1280, 900})
        : KeyboardPage(stored ? QHash<QString, PreferenceStore::Value>{{securityProgressKey, QString::fromUtf8(stored)}}
                              : QHash<QString, PreferenceStore::Value>{},
                       locale, true, size, QStringLiteral("/security"))
    {
        EXPECT_TRUE(probe.waitShown(QStringLiteral("securityEducationScreen")));
    }
    // This is the instance in the page's own scope, so a completion marked through it reaches the
    // page on show.
    SecurityProgress& progress() { return t.scope->feature<SecurityEducationScope>().progress(); }
    // The location carries the language: a page opened at /security in English reports
    // /en/security.
    QString location() const { return t.scope->router().location(); }
};

// Qt gives a null interface for an object it cannot describe. The placeholder text turns that into
// a readable mismatch in the test's output instead of a crash.
QString accessibleName(QQuickItem* item)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

} // namespace

TEST(SecurityOverviewPage, WhyThisMattersOpensAndCloses)
{
    OverviewPage p(nullptr);
    EXPECT_TRUE(p.probe.waitHidden(QStringLiteral("securityOverviewWhyBody")));
    EXPECT_EQ(p.probe.text(QStringLiteral("secPillToggleSign")), QStringLiteral("+"));

    // Opening goes through the page's press helper and closing, further down, through the probe's
    // click, so the toggle has to answer to both.
    p.press(QStringLiteral("securityOverviewWhyToggle"));
    EXPECT_TRUE(p.probe.waitShown(QStringLiteral("securityOverviewWhyBody")));
    // Comparing just the opening words shows that the right text is there without tying the test
    // to the whole paragraph.
    EXPECT_TRUE(p.probe.text(QStringLiteral("securityOverviewWhyBody")).startsWith(u"Most security pages ask you"));
    // The open state shows the minus sign U+2212, not the hyphen of the keyboard; the two do not
    // compare equal.
    EXPECT_EQ(p.probe.text(QStringLiteral("secPillToggleSign")), QStringLiteral("\u2212"));

    p.probe.click(QStringLiteral("securityOverviewWhyToggle"));
    EXPECT_TRUE(p.probe.waitHidden(QStringLiteral("securityOverviewWhyBody")));
    // Opening and closing happens within the page and must not navigate.
    EXPECT_EQ(p.location(), QStringLiteral("/en/security"));
}

TEST(SecurityOverviewPage, CardsAndNodesLeadToTheirChapterInThePagesLanguage)
{
    OverviewPage p(nullptr, QStringLiteral("fr"));
    QQuickItem* card = p.visible(QStringLiteral("securityOverviewCard-quantum"));
    ASSERT_NE(card, nullptr);
    // The click is aimed at a place in the window, so the card is scrolled into view first.
    p.probe.reveal(card);
    p.probe.click(card);
    EXPECT_TRUE(p.probe.waitFor([&] { return p.location() == u"/fr/security/quantum"; })) << p.location().toStdString();
    EXPECT_TRUE(p.probe.waitShown(QStringLiteral("securityChapterScreen")));

    // Every step starts again from the overview. Waiting for its screen matters, because the next
    // press looks up an item of that screen and not of the chapter just left.
    p.go(QStringLiteral("/fr/security"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("securityEducationScreen")));
    p.press(QStringLiteral("securityOverviewNode12"));
    EXPECT_TRUE(p.probe.waitFor([&] { return p.location() == u"/fr/security/covenant"; })) << p.location().toStdString();

    p.go(QStringLiteral("/fr/security"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("securityEducationScreen")));
    // With nothing completed, the tour begins at the first chapter.
    p.press(QStringLiteral("securityOverviewStartTour"));
    EXPECT_TRUE(p.probe.waitFor([&] { return p.location() == u"/fr/security/zero-knowledge"; }))
        << p.location().toStdString();
}

TEST(SecurityOverviewPage, ANodeIsNamedChapterInEnglishInEveryLanguage)
{
    OverviewPage p(nullptr, QStringLiteral("ar"));
    QQuickItem* node = p.visible(QStringLiteral("securityOverviewNode09"));
    ASSERT_NE(node, nullptr);
    // The number is padded to two digits in the name, as it is in the item's object name.
    EXPECT_EQ(accessibleName(node), QStringLiteral("Chapter 09"));
    // The card says more, in the page's language.
    EXPECT_TRUE(accessibleName(p.visible(QStringLiteral("securityOverviewCard-quantum"))).startsWith(u"الفصل 09"));
}

TEST(SecurityOverviewPage, ACompletionShowsAtOnceWithoutLeaving)
{
    OverviewPage p(R"(["quantum"])");
    EXPECT_TRUE(p.probe.waitText(QStringLiteral("securityOverviewCounter"), QStringLiteral("1 of 12 proofs run")));
    EXPECT_EQ(p.probe.text(QStringLiteral("securityOverviewPercent")), QStringLiteral("8%"));
    EXPECT_FALSE(p.probe.property(QStringLiteral("securityOverviewNode10"), "completed").toBool());
    // Read before the next completion, as the measure for one chapter's share of the bar.
    const qreal before = p.probe.property(QStringLiteral("securityOverviewBarFill"), "width").toReal();

    // Marked on the progress itself, with no navigation or reload: whatever changes on the page
    // from here on comes from its bindings.
    p.progress().markComplete(QStringLiteral("compliance"));
    EXPECT_TRUE(p.probe.waitText(QStringLiteral("securityOverviewCounter"), QStringLiteral("2 of 12 proofs run")));
    EXPECT_TRUE(p.probe.waitProperty(QStringLiteral("securityOverviewNode10"), "completed", true));
    EXPECT_EQ(p.probe.text(QStringLiteral("securityOverviewPercent")), QStringLiteral("17%"));
    // Two chapters must fill twice the width of one, to within half a pixel. This holds for a bar
    // driven by the exact fraction. Driven by the rounded percentages it would grow from 8 to 17,
    // and on a bar 400 wide that is 68 instead of 64.
    EXPECT_NEAR(p.probe.property(QStringLiteral("securityOverviewBarFill"), "width").toReal(), 2 * before, 0.5);
    // The connector between 9 and 10 turned gold, and the page stayed.
    QQuickItem* node10 = p.visible(QStringLiteral("securityOverviewNode10"));
    ASSERT_NE(node10, nullptr);
    // The connector is looked up from the node's parent, since it lies beside the node and not
    // inside it; the badge below is looked up inside the node.
    EXPECT_TRUE(test::visibleByName(node10->parentItem(), QStringLiteral("securityOverviewConnector"))
                    ->property("gold").toBool());
    EXPECT_TRUE(test::visibleByName(node10, QStringLiteral("securityOverviewNodeBadge")));
    EXPECT_EQ(p.location(), QStringLiteral("/en/security"));
}

TEST(SecurityOverviewPage, TheCounterTakesTheFormsOfArabic)
{
    OverviewPage p(R"(["quantum","compliance"])", QStringLiteral("ar"));
    // Arabic has a dual: two proofs are one word with no digit, while three take the digit and a
    // plural. A text that merely inserts the number would fail one of the two checks.
    EXPECT_TRUE(p.probe.waitText(QStringLiteral("securityOverviewCounter"), QStringLiteral("أُجري برهانان من 12")));
    p.progress().markComplete(QStringLiteral("covenant"));
    EXPECT_TRUE(p.probe.waitText(QStringLiteral("securityOverviewCounter"), QStringLiteral("أُجريت 3 براهين من 12")));
}

TEST(SecurityOverviewPage, TheCardGridFollowsTheWindow)
{
    // 899 and 599 are the last whole widths before a further column appears. The window's size is
    // given at construction, so each width gets a page of its own.
    for (const auto& [width, columns] : {std::pair{1280, 3}, std::pair{899, 2}, std::pair{599, 1}}) {
        SCOPED_TRACE(width);
        OverviewPage p(nullptr, QStringLiteral("en"), {width, 900});
        EXPECT_EQ(p.probe.property(QStringLiteral("securityOverviewCardGrid"), "columns").toInt(), columns);
    }
}

TEST(SecurityOverviewPage, TheSampleGridRunsLeftToRightInAMirroredArabicPage)
{
    test::TestScope t({{PrefKeys::locale, QStringLiteral("ar")}});
    // The demo sits in a mirrored parent whose children inherit the mirroring. Without
    // childrenInherit the mirroring would not reach the grid, and the checks below would pass
    // without proving anything.
    test::QuickProbe probe(*t.scope, R"(
import QtQuick
import Testavia.Features.SecurityEducation
import Testavia.L10n
Window {
    width: 700; height: 900; visible: true
    Item {
        objectName: "mirroredPage"
        anchors.fill: parent
        LayoutMirroring.enabled: L10n.rtl
        LayoutMirroring.childrenInherit: true
        SecPhraseSampleDemo { x: 20; y: 20; width: 660 }
    }
}
)");
    ASSERT_TRUE(probe.waitShown(QStringLiteral("secSampleGrid")));
    QQuickItem* grid = probe.require(QStringLiteral("secSampleGrid"));
    QQuickItem* first = probe.require(QStringLiteral("secSampleCell1"));
    QQuickItem* second = probe.require(QStringLiteral("secSampleCell2"));
    QQuickItem* fourth = probe.require(QStringLiteral("secSampleCell4"));
    // In a mirrored grid the first cell would stand at the right edge, so x = 0 together with a
    // second cell further right rules that out.
    EXPECT_DOUBLE_EQ(first->x(), 0);
    EXPECT_DOUBLE_EQ(first->y(), 0);
    EXPECT_GT(second->x(), first->x());
    // The fourth cell is back at the left edge and lower down, which makes the rows three cells
    // long. Three cells have two gaps between them, hence the 16 taken off the grid's width below.
    EXPECT_DOUBLE_EQ(fourth->x(), 0);
    EXPECT_GT(fourth->y(), first->y());
    // Three to a row, 8 apart.
    EXPECT_DOUBLE_EQ(first->width(), (grid->width() - 16) / 3);
}

TEST(SecurityOverviewPage, TabWalksHeroMapCardsAndFooterInReadingOrderInView)
{
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        // Lower than the default window, so that more of the stops lie outside the view until
        // focus reaches them.
        OverviewPage p(nullptr, QString::fromLatin1(language), {1280, 700});
        QQuickItem* toggle = p.visible(QStringLiteral("securityOverviewWhyToggle"));
        ASSERT_NE(toggle, nullptr);
        // Gives the walk a known start; the first Tab then has to lead to the second expected
        // name.
        toggle->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(p.probe.idle());

        // The reading order from top to bottom, the same in both languages: two stops in the hero,
        // twelve nodes, a card for each section, then two in the footer, 28 with the twelve
        // sections.
        QStringList expected{QStringLiteral("securityOverviewWhyToggle"), QStringLiteral("securityOverviewStartTour")};
        for (int n = 1; n <= 12; ++n)
            expected.append(QStringLiteral("securityOverviewNode") + secPad2(n));
        for (const SecSection& section : secSections())
            expected.append(QStringLiteral("securityOverviewCard-") + section.slug);
        expected.append({QStringLiteral("securityOverviewSetUp"), QStringLiteral("securityOverviewBack")});

        QStringList walked{toggle->objectName()};
        QQuickItem* scroll = p.visible(QStringLiteral("securityOverviewScroll"));
        ASSERT_NE(scroll, nullptr);
        // The loop is bounded by the number of expected stops, not by reaching the last one. If
        // focus goes astray or stays in place, the walk still ends and the comparison after it
        // shows both lists.
        while (walked.size() < expected.size()) {
            p.key(Qt::Key_Tab);
            QQuickItem* focused = p.probe.window()->activeFocusItem();
            ASSERT_NE(focused, nullptr);
            walked.append(focused->objectName());
            // Kept in view inside the page's scroll.
            const QRectF inView = focused->mapRectToItem(scroll, QRectF(0, 0, focused->width(), focused->height()));
            EXPECT_TRUE(inView.top() >= -0.5 && inView.bottom() <= scroll->height() + 0.5)
                << focused->objectName().toStdString() << " at " << inView.top() << ".." << inView.bottom();
        }
        EXPECT_EQ(walked, expected);
    }
}
