// The section grid in an offscreen window over an inline host given a
// language, a vault context and a count map: columns, search and its results
// panel on the manual clock, the cards' figures and routes, the info dialog
// and the health ring. Pictures go to build/shots/dashboard/.
#include "app/router/router.h"
#include "dashboard/dashboard_hosts.h"
#include "features/dashboard/dashboard_scope.h"
#include "features/dashboard/section_grid_model.h"
#include "features/search/search_results_model.h"
#include "features/search/search_scope.h"
#include "l10n/l10n.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDeadlineTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// The rows the results panel's model holds.
QList<SearchResultRow> resultRows(QObject* state)
{
    // The object must be the results panel's model. For anything else the cast gives null, and the
    // result is used without a check.
    return qobject_cast<SearchResultsModel*>(state)->rows()->rows<SearchResultRow>();
}

// One section grid with a scope and a window of its own. A test that goes through several cases
// builds a new one for each, so no query, dialog or location carries over.
struct Grid {
    // Reduced motion is on, so a change is complete once the window is idle and no test has to
    // wait for an animation.
    explicit Grid(const QString& locale = QStringLiteral("en"), const QString& theme = QStringLiteral("dark"))
        : t({{PrefKeys::locale, locale}, {PrefKeys::themeMode, theme}},
            [](AppScopeOptions& o) { o.reduceMotion = true; }),
          probe(*t.scope, tav::test::kSectionGridHost)
    {
        // The language is also set directly, before the window first settles, so that the first
        // cards read already have the right texts.
        t.scope->l10n().setLocale(locale);
        EXPECT_TRUE(probe.idle());
    }

    QQuickItem* item(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    SectionGridModel* model() const
    {
        // Read from the host's grid on each call, never kept.
        return probe.byName(QStringLiteral("hostGrid"))->property("model").value<SectionGridModel*>();
    }
    // A copy of the rows as they are now. After a key, a click or a new property the list has to
    // be fetched again.
    QList<SectionGridCard> cards() const { return model()->cards()->rows<SectionGridCard>(); }
    SectionGridCard card(const QString& id) const
    {
        for (const SectionGridCard& c : cards())
            if (c.sectionId == id)
                return c;
        // An unknown id fails the test and yields an empty card, so the caller's own comparisons
        // run on and fail as well.
        ADD_FAILURE() << "no card " << id.toStdString();
        return {};
    }
    QString field() const { return probe.byName(QStringLiteral("sectionSearchField"))->property("text").toString(); }
    // Text is added to what the field already holds: "w" followed by "i" makes the query "wi".
    void typeText(const QString& text) { probe.type(QStringLiteral("sectionSearchField"), text); }
    void key(Qt::Key key)
    {
        // Goes to whatever has the focus in the window. After typeText() that is the search field.
        QTest::keyClick(probe.window(), key);
        EXPECT_TRUE(probe.idle());
    }
    // Moves the manual clock, firing the search's settle timers on the way.
    void advance(int ms)
    {
        t.clock->advanceMs(ms);
        EXPECT_TRUE(probe.idle());
    }
    bool panelShown() const { return probe.shows(QStringLiteral("searchResultsPanel")); }
    QStringList dimmed() const
    {
        // Taken from the model's flags in card order, so it says what the search decided and not
        // how a card is drawn.
        QStringList out;
        for (const SectionGridCard& c : cards())
            if (c.dimmed)
                out.append(c.sectionId);
        return out;
    }
    QString location() { return t.scope->router().location(); }
    void shot(const QString& name)
    {
        EXPECT_TRUE(probe.idle());
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR)));
        EXPECT_TRUE(probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/") + name + QStringLiteral(".png")));
    }

    // Members are built in this order and destroyed in reverse. The probe needs the scope in its
    // constructor, and the window must be gone before the scope is.
    TestScope t;
    QuickProbe probe;
};

} // namespace

TEST(SectionGrid, ColumnsFollowTheWindowWidth)
{
    // Each limit is tried on both sides: 1000 still gives four columns and 999 three, 680 three
    // and 679 two, 460 two and 459 one. A width of 0, as before the first layout, still gives one
    // column and not zero.
    const std::pair<qreal, int> cases[] = {{1000, 4}, {999, 3}, {680, 3}, {679, 2}, {460, 2}, {459, 1}, {0, 1}};
    for (const auto& [width, columns] : cases)
        EXPECT_EQ(sectionGridColumns(width), columns) << width;

    Grid g;
    QQuickItem* grid = g.probe.require(QStringLiteral("hostGrid"));
    for (const auto& [width, columns] : cases) {
        // The same widths again through the grid's own property, which shows that the item follows
        // the function.
        grid->setProperty("windowWidth", width);
        EXPECT_EQ(grid->property("columns").toInt(), columns) << width;
    }
    // Cards are 1.45 times as wide as they are high, 12 apart.
    grid->setProperty("windowWidth", 1280);
    // Positions are only right after the layout has run. At 1280 there are four columns, so the
    // first two cards share a row.
    EXPECT_TRUE(g.probe.idle());
    QQuickItem* first = g.item(QStringLiteral("sectionCard_personal-identification"));
    QQuickItem* second = g.item(QStringLiteral("sectionCard_family-beneficiaries"));
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->width() / first->height(), 1.45, 0.01);
    // The gap is measured from the right edge of the first card to the left edge of the second,
    // with half a pixel allowed for rounding.
    EXPECT_NEAR(second->x() - (first->x() + first->width()), 12, 0.5);
}

TEST(SectionGrid, OneLetterDimsTwoOpenThePanelAfterTheQuerySettles)
{
    Grid g;
    g.typeText(QStringLiteral("w"));
    // The clock has not moved yet: cards dim with the key itself, and only the panel waits for the
    // query to settle.
    EXPECT_FALSE(g.dimmed().isEmpty());
    EXPECT_TRUE(g.card(QStringLiteral("legal-financial-documents")).highlighted);
    // Twice the settling time, so a panel that was merely late would have opened by now.
    g.advance(200);
    EXPECT_FALSE(g.panelShown()) << "one letter opens no panel";

    g.typeText(QStringLiteral("i"));
    // 99 ms and then one more put the two checks on either side of the 100 ms limit.
    g.advance(99);
    EXPECT_FALSE(g.panelShown()) << "the query settles 100 ms after the last key";
    g.advance(1);
    EXPECT_TRUE(g.panelShown());
    // Nothing answers yet: the no-matches state for the settled query.
    EXPECT_TRUE(g.probe.shows(QStringLiteral("searchEmptyState")));

    // Keys typed in quick succession settle once, on the last one.
    g.typeText(QStringLiteral("l"));
    // The second key comes 60 ms after the first. At 120 ms the first key's timer would have run
    // out at 100, yet the settled query is still "wi", since each key starts the wait again.
    // Another 40 ms make 160, which is 100 after the last key, and "will" settles.
    g.advance(60);
    g.typeText(QStringLiteral("l"));
    g.advance(60);
    auto* panel = g.probe.byName(QStringLiteral("searchResultsPanel"));
    auto* state = panel->property("model").value<QObject*>();
    EXPECT_EQ(state->property("settledQuery").toString(), QStringLiteral("wi")) << "a stale timer settled the query";
    g.advance(40);
    EXPECT_EQ(state->property("settledQuery").toString(), QStringLiteral("will"));

    // Escape closes the panel and keeps the text; the next key reopens it.
    g.key(Qt::Key_Escape);
    // Closing the panel leaves the query in force, so the cards stay dimmed and the text can be
    // typed on.
    EXPECT_FALSE(g.panelShown());
    EXPECT_EQ(g.field(), QStringLiteral("will"));
    EXPECT_FALSE(g.dimmed().isEmpty()) << "the query still dims after Escape";
    g.typeText(QStringLiteral("s"));
    // The text is "wills" now. The panel comes back after the usual wait, not on the key itself.
    g.advance(100);
    EXPECT_TRUE(g.panelShown());

    // The clear icon empties the field and undims everything.
    g.probe.click(QStringLiteral("sectionSearchClear"));
    // Field, dimming and icon change at once, with no move of the clock.
    EXPECT_EQ(g.field(), QString());
    EXPECT_TRUE(g.dimmed().isEmpty());
    EXPECT_FALSE(g.probe.shows(QStringLiteral("sectionSearchClear")));
    // A further 100 ms let any timer still running from the last key fire, to show that it does
    // not bring the panel back.
    g.advance(100);
    EXPECT_FALSE(g.panelShown());
}

TEST(SectionGrid, BlanksDimNothingAndOpenNoPanel)
{
    Grid g;
    // Trimmed, this is the single letter "a", which is too short for the panel.
    g.typeText(QStringLiteral(" a "));
    g.advance(100);
    EXPECT_FALSE(g.panelShown());
    EXPECT_TRUE(g.probe.shows(QStringLiteral("sectionSearchClear"))) << "the clear icon follows the untrimmed text";
    g.probe.click(QStringLiteral("sectionSearchClear"));
    // Only spaces leave an empty query after trimming. It matches everything, so no card dims,
    // although the field is not empty and keeps its clear icon.
    g.typeText(QStringLiteral("   "));
    EXPECT_TRUE(g.dimmed().isEmpty());
    EXPECT_TRUE(g.probe.shows(QStringLiteral("sectionSearchClear")));
}

TEST(SectionGrid, TheCatalogueIndexFindsTheFormsAndFieldsOfAWord)
{
    Grid g;
    // No result source is set in this test, so the rows come from the application's own index.
    g.typeText(QStringLiteral("passport"));
    g.advance(100);
    ASSERT_TRUE(g.panelShown());
    EXPECT_FALSE(g.probe.shows(QStringLiteral("searchEmptyState")));
    auto* state = g.probe.byName(QStringLiteral("searchResultsPanel"))->property("model").value<QObject*>();
    QStringList titles;
    for (const SearchResultRow& r : resultRows(state))
        titles.append(r.title);
    EXPECT_TRUE(titles.contains(QStringLiteral("Passport number"))) << titles.join(u',').toStdString();
    // The word the query names stands out in the accent colour; the rest of
    // the text, markup signs and all, stays as it is.
    EXPECT_EQ(resultRows(state).size(), 12);
    QVariantList pieces;
    // Called by name because only the plain object is at hand. Each piece comes back as a map with
    // its text and whether it is a hit.
    QMetaObject::invokeMethod(state, "highlightSegments", Q_RETURN_ARG(QVariantList, pieces),
                              Q_ARG(QString, QStringLiteral("Passport <number> & passports")));
    QStringList shown;
    for (const QVariant& piece : pieces) {
        const QString text = piece.toMap().value(QStringLiteral("text")).toString();
        shown.append(piece.toMap().value(QStringLiteral("hit")).toBool() ? u'[' + text + u']' : text);
    }
    // Hits are found whatever their case, and keep the case they have in the text. "passports" is
    // cut into the hit "passport" and a plain "s". Put together, the pieces give the original text
    // again, with < and & untouched.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("[Passport]"), QStringLiteral(" <number> & "),
                                  QStringLiteral("[passport]"), QStringLiteral("s")}));
    g.shot(QStringLiteral("grid_search_passport_en_dark"));

    // In Arabic the index holds the translated labels.
    Grid ar(QStringLiteral("ar"));
    // The Arabic word for passport, typed into a second grid that has its own scope and index; the
    // first one stays in English.
    ar.typeText(QStringLiteral("جواز"));
    ar.advance(100);
    ASSERT_TRUE(ar.panelShown());
    state = ar.probe.byName(QStringLiteral("searchResultsPanel"))->property("model").value<QObject*>();
    titles.clear();
    for (const SearchResultRow& r : resultRows(state))
        titles.append(r.title);
    EXPECT_TRUE(titles.contains(QStringLiteral("رقم جواز السفر"))) << titles.join(u',').toStdString();
    ar.shot(QStringLiteral("grid_search_passport_ar_dark"));
}

// With "All vaults" the personal dashboard's search also finds the business
// wizards' places, under "Pellory Pro".
TEST(SectionGrid, AllVaultsFindsTheBusinessPlaces)
{
    Grid g;
    // Set before anything is typed, so that the very first search already covers all vaults.
    g.t.scope->feature<SearchFeatureScope>().scopeController().set(SearchScope::all);
    g.typeText(QStringLiteral("treasury"));
    g.advance(100);
    ASSERT_TRUE(g.panelShown());
    auto* state = g.probe.byName(QStringLiteral("searchResultsPanel"))->property("model").value<QObject*>();
    const QList<SearchResultRow> results = resultRows(state);
    ASSERT_FALSE(results.isEmpty());
    // The alias names the digital wizard's crypto treasury before the
    // financial wizard's treasury, whose title alone matches.
    ASSERT_GE(results.size(), 2);
    EXPECT_EQ(results.at(1).title, QStringLiteral("Treasury & hedging"));
    const SearchResultRow first = results.first();
    EXPECT_EQ(first.title, QStringLiteral("Crypto treasury & multi-sig"));
    EXPECT_EQ(first.actionLabel, QStringLiteral("Open category"));
    // Only the start of the breadcrumb matters here: it names the business side as the place of
    // the result.
    EXPECT_TRUE(first.breadcrumb.startsWith(u"PELLORY PRO"));
    g.shot(QStringLiteral("grid_search_treasury_all_en_dark"));
}

TEST(SectionGrid, AChosenResultClearsTheFieldAndNavigatesWithItsFocus)
{
    Grid g;
    QList<SearchRequest> asked;
    // Fixed answers take the place of the index, and every request is kept so the test can see
    // what was asked. The second result has a query in its route and a focus with a space in it,
    // the two things the final location depends on.
    g.t.scope->feature<SearchFeatureScope>().setResultSource([&](const SearchRequest& request) {
        asked.append(request);
        SearchAnswer answer;
        answer.results = {
            {QStringLiteral("personalEntryType"), QStringLiteral("Will"), QString(), {QStringLiteral("Legal")},
             QStringLiteral("Open"), QStringLiteral("/vault/legal-financial-documents/edit/legal-will"), std::nullopt},
            {QStringLiteral("wizardField"), QStringLiteral("Executor"), QStringLiteral("Will"), {},
             QStringLiteral("Open"), QStringLiteral("/vault/legal-financial-documents/edit/legal-will?x=1"),
             QStringLiteral("executor name")},
        };
        answer.total = 2;
        return answer;
    });
    g.typeText(QStringLiteral("wil"));
    g.advance(100);
    ASSERT_TRUE(g.panelShown());
    ASSERT_FALSE(asked.isEmpty());
    // The last request is the one that counts; the source may have been asked earlier as well.
    EXPECT_EQ(asked.last().query, QStringLiteral("wil"));
    EXPECT_EQ(asked.last().currentVault, QStringLiteral("personal"));
    EXPECT_EQ(g.probe.text(QStringLiteral("searchResultsCount")), QStringLiteral("2 results for \"wil\""));

    g.shot(QStringLiteral("grid_results_en_dark"));
    QQuickItem* firstRow = g.item(QStringLiteral("searchResultRow"));
    ASSERT_NE(firstRow, nullptr);
    EXPECT_TRUE(firstRow->property("selected").toBool()) << "the first row starts selected";
    g.key(Qt::Key_Up); // stays on the first row
    g.key(Qt::Key_Down);
    g.key(Qt::Key_Down); // stays on the last row
    // The selection starts at row 0, stays there on Up, goes to row 1 on the first Down and stays
    // on the second. Return therefore opens the second result.
    g.key(Qt::Key_Return);
    // The route already has a "?", so the focus is joined with "&" and its space becomes %20. The
    // router puts the locale in front.
    EXPECT_EQ(g.location(), QStringLiteral("/en/vault/legal-financial-documents/edit/legal-will?x=1&focus=executor%20name"));
    EXPECT_EQ(g.field(), QString());
    EXPECT_TRUE(g.dimmed().isEmpty());
}

TEST(SectionGrid, ThePanelShowsAtMostTwelveResultsAndCountsTheRest)
{
    // `given` is how many results the source hands over and `total` how many it says there are.
    // With 12 of 20 the source has already cut the list; with 15 of 15 the panel must cut it to 12
    // itself. The footer appears in both cases, because fewer are shown than the total.
    struct Case {
        int given;
        int total;
        int rows;
        const char* count;  // "" when no count is shown
        const char* refine; // "" when no footer is shown
    } const cases[] = {
        {1, 1, 1, "1 result for \"tax\"", ""},
        {3, 3, 3, "3 results for \"tax\"", ""},
        {12, 20, 12, "20 results for \"tax\"", "Showing 12 of 20 results. Refine your search to see more."},
        {15, 15, 12, "15 results for \"tax\"", "Showing 12 of 15 results. Refine your search to see more."},
    };
    for (const Case& c : cases) {
        // A new grid for each case, since the source and the typed text would otherwise remain
        // from the one before.
        Grid g;
        g.t.scope->feature<SearchFeatureScope>().setResultSource([&](const SearchRequest&) {
            SearchAnswer answer;
            for (int i = 0; i < c.given; ++i)
                answer.results.append({QStringLiteral("wizard"), QStringLiteral("Result %1").arg(i), QString(), {},
                                       QStringLiteral("Open"), QStringLiteral("/pellory/financial/step1"), std::nullopt});
            answer.total = c.total;
            return answer;
        });
        // The space in front is not part of the query: the count line quotes "tax" without it.
        g.typeText(QStringLiteral(" tax"));
        g.advance(100);
        ASSERT_TRUE(g.panelShown()) << c.given;
        auto* state = g.probe.byName(QStringLiteral("searchResultsPanel"))->property("model").value<QObject*>();
        EXPECT_EQ(resultRows(state).size(), c.rows) << c.given;
        EXPECT_EQ(g.probe.text(QStringLiteral("searchResultsCount")), QString::fromUtf8(c.count)) << c.given;
        // An empty text in the table means no footer. `*c.refine` is its first character, which is
        // zero for "".
        EXPECT_EQ(g.probe.shows(QStringLiteral("searchResultsRefine")), *c.refine != 0) << c.given;
        if (*c.refine) {
            EXPECT_EQ(g.probe.text(QStringLiteral("searchResultsRefine")), QString::fromUtf8(c.refine));
        }
        EXPECT_FALSE(g.probe.shows(QStringLiteral("searchEmptyState"))) << c.given;
    }
}

TEST(SectionGrid, TheScopePillsSearchAllVaultsAndKeepTheChoice)
{
    Grid g;
    QList<SearchRequest> asked;
    g.t.scope->feature<SearchFeatureScope>().setResultSource([&](const SearchRequest& request) {
        asked.append(request);
        return SearchAnswer{};
    });
    // The context is set before typing, as a switch would clear the query. The request names this
    // vault "business", not "pelloryPro".
    g.probe.window()->setProperty("vaultContext", QStringLiteral("pelloryPro"));
    g.typeText(QStringLiteral("tax"));
    g.advance(100);
    ASSERT_TRUE(g.panelShown());
    EXPECT_EQ(g.probe.byName(QStringLiteral("searchScopeCurrent"))->property("label").toString(),
              QStringLiteral("This business"));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last().scope, SearchScope::current);
    EXPECT_EQ(asked.last().currentVault, QStringLiteral("business"));

    // The clock does not move after this click: a change of scope asks again at once, with the
    // query that has already settled.
    g.probe.click(QStringLiteral("searchScopeAll"));
    EXPECT_EQ(asked.last().scope, SearchScope::all);
    EXPECT_EQ(asked.last().query, QStringLiteral("tax"));
    // The preferences are written out first, because reopen() reads them anew from storage and not
    // from the running scope.
    tav::test::await(g.t.scope->preferences().flush());
    EXPECT_EQ(g.t.reopen()->getString(QStringLiteral("tav.search.scope")), QStringLiteral("all"));
}

TEST(SectionGrid, EnterWithoutAResultNavigatesNowhere)
{
    Grid g;
    const QString before = g.location();
    // Nothing matches this, so the panel is open with no row selected. Enter then has nothing to
    // open, and the text stays.
    g.typeText(QStringLiteral("zz"));
    g.advance(100);
    ASSERT_TRUE(g.panelShown());
    g.key(Qt::Key_Return);
    EXPECT_EQ(g.location(), before);
    EXPECT_EQ(g.field(), QStringLiteral("zz"));
}

TEST(SectionGrid, CardsShowCountOverCapAndOpenTheirSection)
{
    Grid g;
    // The host hands the counts to the grid as one map from section id to number. An id that
    // belongs to no section is passed along on purpose.
    g.probe.window()->setProperty(
        "counts", QVariantMap{{QStringLiteral("personal-identification"), 20}, {QStringLiteral("unknown-section"), 4}});
    EXPECT_TRUE(g.probe.idle());
    const auto figures = [&](const QString& id) {
        const SectionGridCard card = g.card(id);
        return std::make_pair(card.countText, card.progress);
    };
    // The second figure is the cap or the count, whichever is larger. Twenty entries over a cap of
    // 18 show "20/20" and a full bar, not more than full; none shows "0/18".
    EXPECT_EQ(figures(QStringLiteral("personal-identification")), std::make_pair(QStringLiteral("20/20"), 1.0));
    EXPECT_EQ(figures(QStringLiteral("family-beneficiaries")), std::make_pair(QStringLiteral("0/18"), 0.0));
    // This section has a cap of 0. With no entries the progress must be 0, with no division by
    // zero; three entries below give "3/3" and 1.0.
    EXPECT_EQ(figures(QStringLiteral("security-delivery")), std::make_pair(QStringLiteral("0/0"), 0.0));
    // A new map replaces the old one completely, so a section it leaves out falls back to zero.
    g.probe.window()->setProperty("counts", QVariantMap{{QStringLiteral("security-delivery"), 3}});
    EXPECT_TRUE(g.probe.idle());
    EXPECT_EQ(figures(QStringLiteral("security-delivery")), std::make_pair(QStringLiteral("3/3"), 1.0));
    EXPECT_EQ(figures(QStringLiteral("personal-identification")), std::make_pair(QStringLiteral("0/18"), 0.0));
    EXPECT_EQ(g.cards().size(), 8) << "an unknown id adds no card";

    QQuickItem* card = g.item(QStringLiteral("sectionCard_home-possessions"));
    ASSERT_NE(card, nullptr);
    g.probe.click(card);
    EXPECT_EQ(g.location(), QStringLiteral("/en/vault/home-possessions"));
}

TEST(SectionGrid, DimmedCardsStayTappable)
{
    Grid g;
    g.typeText(QStringLiteral("w"));
    // Read before the click, because the click leaves the page.
    const QStringList dimmed = g.dimmed();
    ASSERT_FALSE(dimmed.isEmpty());
    QQuickItem* card = g.item(QStringLiteral("sectionCard_") + dimmed.first());
    ASSERT_NE(card, nullptr);
    // A quarter of full opacity marks the card as not matching, but it still takes the click and
    // opens its section.
    EXPECT_DOUBLE_EQ(card->opacity(), 0.25);
    g.probe.click(card);
    EXPECT_EQ(g.location(), QStringLiteral("/en/vault/") + dimmed.first());
}

TEST(SectionGrid, TheBusinessContextShowsEmptyCardsThatOpenTheWizards)
{
    Grid g;
    // Set on purpose for a business section: its card must show "0/0" all the same, as business
    // cards take no figures from this map.
    g.probe.window()->setProperty("counts", QVariantMap{{QStringLiteral("business-overview"), 5}});
    // A query has to be there before the switch, otherwise the check that it is cleared would
    // prove nothing.
    g.typeText(QStringLiteral("wi"));
    ASSERT_FALSE(g.dimmed().isEmpty());
    g.probe.window()->setProperty("vaultContext", QStringLiteral("pelloryPro"));
    EXPECT_TRUE(g.probe.idle());
    EXPECT_EQ(g.field(), QString()) << "switching context clears the query";
    EXPECT_TRUE(g.dimmed().isEmpty());

    const QList<SectionGridCard> cards = g.cards();
    ASSERT_EQ(cards.size(), 8);
    for (const SectionGridCard& card : cards) {
        EXPECT_EQ(card.countText, QStringLiteral("0/0"));
        EXPECT_EQ(card.progress, 0.0);
    }
    // A card's route carries no locale. The router adds it on navigation, as the location below
    // shows with its "/en".
    EXPECT_EQ(cards.at(3).route, QStringLiteral("/pellory/legal/step1"));
    g.probe.click(QStringLiteral("sectionCard_operations-blueprint"));
    EXPECT_EQ(g.location(), QStringLiteral("/en/pellory/operations/step1"));

    // An empty query stays as it is across a switch.
    g.probe.window()->setProperty("vaultContext", QStringLiteral("personal"));
    // The way back begins with an empty field, so there is no query to clear; the model must take
    // the new context all the same.
    EXPECT_TRUE(g.probe.idle());
    EXPECT_EQ(g.model()->scopeWord(), QStringLiteral("personal"));
}

TEST(SectionGrid, FollowsTheScopesVaultContext)
{
    Grid g;
    EXPECT_EQ(g.model()->context(), QStringLiteral("personal")) << "a fresh scope shows the personal vault";
    // Here the context changes in the scope and not through the host's property, and the grid has
    // to follow that too.
    g.t.scope->feature<DashboardScope>().vaultContext().set(VaultContext::pelloryPro);
    EXPECT_TRUE(g.probe.idle());
    EXPECT_EQ(g.model()->context(), QStringLiteral("pelloryPro"));
    EXPECT_EQ(g.cards().first().sectionId,
              QStringLiteral("business-overview"));
}

TEST(SectionGrid, TheInfoDialogListsEighteenChipsThenHowManyMore)
{
    // The dialog shows 18 chips at most. The second case has 37 items, so 18 are shown and "+19
    // more" follows; the first has exactly 18 and needs no such text.
    struct Case {
        const char* context;
        const char* id;
        int chips;
        const char* more; // "" when no "more" text
    } const cases[] = {
        {"personal", "personal-identification", 18, ""},
        {"personal", "legal-financial-documents", 18, "+19 more"},
        {"personal", "security-delivery", 6, ""},
        {"personal", "to-be-destroyed", 5, ""},
        {"pelloryPro", "contracts-legal", 14, ""},
    };
    for (const Case& c : cases) {
        Grid g;
        // The context comes before the click, since the info button exists only on the cards of
        // the vault shown.
        g.probe.window()->setProperty("vaultContext", QString::fromLatin1(c.context));
        EXPECT_TRUE(g.probe.idle());
        g.probe.click(QStringLiteral("sectionInfoButton_") + QString::fromLatin1(c.id));
        ASSERT_TRUE(g.probe.waitShown(QStringLiteral("sectionInfoDialog"))) << c.id;
        int chips = 0;
        // The container can hold items that are not chips, such as the repeater that makes them,
        // so they are counted by name.
        for (QQuickItem* chip : g.probe.byName(QStringLiteral("sectionInfoChips"))->childItems())
            chips += chip->objectName() == u"sectionInfoChip" ? 1 : 0;
        EXPECT_EQ(chips, c.chips) << c.id;
        EXPECT_EQ(g.probe.shows(QStringLiteral("sectionInfoMore")), *c.more != 0) << c.id;
        if (*c.more) {
            EXPECT_EQ(g.probe.text(QStringLiteral("sectionInfoMore")), QString::fromLatin1(c.more)) << c.id;
        }
        EXPECT_TRUE(g.probe.shows(QStringLiteral("sectionInfoIncludes"))) << c.id;
        // The expected title comes from the section texts for the same language, context and id,
        // which keeps this test out of the wording.
        EXPECT_EQ(g.probe.text(QStringLiteral("sectionInfoTitle")),
                  SectionTextsQml().info(QStringLiteral("en"), QString::fromLatin1(c.context), QString::fromLatin1(c.id))
                      .value(QStringLiteral("title"))
                      .toString());
    }
}

TEST(SectionGrid, InfoChipsOverflowAtEighteen)
{
    // Lists of any length given to the dialog of one section.
    struct Case {
        int items;
        int chips;
        int more;
    } const cases[] = {{0, 0, 0}, {18, 18, 0}, {19, 18, 1}, {37, 18, 19}};
    for (const Case& c : cases) {
        Grid g;
        QStringList items;
        for (int i = 0; i < c.items; ++i)
            items.append(QStringLiteral("Item %1").arg(i));
        QVariant dialog;
        // Opens the dialog through a function of the host window. A function written in QML takes
        // and returns QVariant, so the dialog is unpacked from one.
        QMetaObject::invokeMethod(g.probe.window(), "showInfo", Q_RETURN_ARG(QVariant, dialog),
                                  Q_ARG(QVariant, QStringLiteral("home-possessions")));
        auto* popup = dialog.value<QObject*>();
        ASSERT_NE(popup, nullptr);
        // The section's own list is replaced by the made-up one, divided as the dialog expects:
        // mid() gives at most 18 items and the rest is only a number. 19 items make 18 and 1, 37
        // make 18 and 19, and none makes 0 and 0.
        popup->setProperty("chips", items.mid(0, 18));
        popup->setProperty("more", std::max(0, c.items - 18));
        EXPECT_TRUE(g.probe.idle());
        int chips = 0;
        for (QQuickItem* chip : g.probe.byName(QStringLiteral("sectionInfoChips"))->childItems())
            chips += chip->objectName() == u"sectionInfoChip" ? 1 : 0;
        EXPECT_EQ(chips, c.chips) << c.items;
        // With no items at all the heading goes too, so it does not stand over an empty list.
        EXPECT_EQ(g.probe.shows(QStringLiteral("sectionInfoIncludes")), c.items > 0) << c.items;
        EXPECT_EQ(g.probe.shows(QStringLiteral("sectionInfoMore")), c.more > 0) << c.items;
        if (c.more > 0) {
            EXPECT_EQ(g.probe.text(QStringLiteral("sectionInfoMore")), QStringLiteral("+%1 more").arg(c.more));
        }
    }
}

TEST(SectionGrid, OpenClosesTheDialogBeforeNavigatingAndOtherClosesRunNothing)
{
    {
        Grid g;
        g.probe.click(QStringLiteral("sectionInfoButton_home-possessions"));
        ASSERT_TRUE(g.probe.waitShown(QStringLiteral("sectionInfoDialog")));
        EXPECT_EQ(g.probe.text(QStringLiteral("sectionInfoOpen")), QStringLiteral("Open Home and Possessions"));
        // The dialog is gone by the time the location changes.
        bool dialogShownAtNavigation = true;
        // The flag starts as true and only this handler can clear it, so the check below also
        // fails if the signal never comes. With the window as context, the connection ends when
        // the window does.
        QObject::connect(&g.t.scope->router(), &Router::navigated, g.probe.window(),
                         [&] { dialogShownAtNavigation = g.probe.shows(QStringLiteral("sectionInfoDialog")); });
        g.probe.click(QStringLiteral("sectionInfoOpen"));
        EXPECT_EQ(g.location(), QStringLiteral("/en/vault/home-possessions"));
        EXPECT_FALSE(dialogShownAtNavigation);
    }
    // Two ways to close without opening the section: a click beside the dialog and its close
    // button. Neither may change the location.
    for (const bool outside : {false, true}) {
        Grid g;
        const QString before = g.location();
        g.probe.click(QStringLiteral("sectionInfoButton_home-possessions"));
        ASSERT_TRUE(g.probe.waitShown(QStringLiteral("sectionInfoDialog")));
        if (outside) {
            // A point in the corner of the window, outside the dialog.
            QTest::mouseClick(g.probe.window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            EXPECT_TRUE(g.probe.idle());
        } else {
            g.probe.click(QStringLiteral("sectionInfoClose"));
        }
        EXPECT_TRUE(g.probe.waitHidden(QStringLiteral("sectionInfoDialog"))) << outside;
        EXPECT_EQ(g.location(), before) << outside;
    }
}

TEST(SectionGrid, Pictures)
{
    // Two themes and two languages with five pictures each, twenty in all. They are for looking
    // at: nothing is compared, and the test fails only if a step or a save does.
    for (const QString& theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")}) {
            const QString suffix = locale + u'_' + theme;
            Grid g(locale, theme);
            g.probe.window()->setProperty(
                "counts", QVariantMap{{QStringLiteral("personal-identification"), 7},
                                      {QStringLiteral("home-possessions"), 8},
                                      {QStringLiteral("security-delivery"), 2}});
            g.shot(QStringLiteral("grid_personal_") + suffix);
            g.typeText(QStringLiteral("wi"));
            g.advance(100);
            g.shot(QStringLiteral("grid_query_") + suffix);
            // The query is cleared first so that the cards behind the dialog are not dimmed in the
            // picture.
            g.probe.click(QStringLiteral("sectionSearchClear"));
            g.probe.click(QStringLiteral("sectionInfoButton_legal-financial-documents"));
            g.shot(QStringLiteral("grid_info_") + suffix);
            // The dialog has to be closed before the switch, or it would cover the business cards.
            QTest::keyClick(g.probe.window(), Qt::Key_Escape);
            g.probe.window()->setProperty("vaultContext", QStringLiteral("pelloryPro"));
            g.shot(QStringLiteral("grid_business_") + suffix);
            g.probe.click(QStringLiteral("sectionInfoButton_financial-banking"));
            g.shot(QStringLiteral("grid_business_info_") + suffix);
        }
    }
}

namespace {

// The ring's percent is bound to the window's, so a test changes the ring by setting `percent` on
// the window.
const QByteArray kRingHost = R"(
import QtQuick
import QtQuick.Controls
import Testavia
import Testavia.Design
import Testavia.Features.Dashboard
import Testavia.L10n
import Testavia.Design
import Testavia.Features.Dashboard
import Testavia.L10n
ApplicationWindow {
    id: window
    width: 200; height: 200; visible: true
    color: TavTheme.palette.background
    property int percent: 63
    HealthRing { objectName: "ring"; anchors.centerIn: parent; percent: window.percent; diameter: 120 }
}
)";

// One ring in a small window. Whether motion is reduced is the caller's choice: with it the final
// value is there at once, without it the tests can watch the ring move.
struct Ring {
    explicit Ring(bool reduceMotion)
        : t({}, [reduceMotion](AppScopeOptions& o) { o.reduceMotion = reduceMotion; }), probe(*t.scope, kRingHost)
    {
    }
    QString label() const { return probe.byName(QStringLiteral("healthRingPainter"))->property("label").toString(); }
    qreal value() const { return probe.byName(QStringLiteral("healthRingPainter"))->property("value").toReal(); }
    // Drops the percent sign: "63%" becomes 63.
    int shownPercent() const { return label().chopped(1).toInt(); }
    // The figures shown on each frame until the ring has come to `percent`,
    // for at most five seconds; its last frame is drawn when this returns.
    QList<int> sampleTo(int percent)
    {
        QList<int> seen;
        const QDeadlineTimer deadline(5000);
        // At least one figure is taken even if the ring is already there. When time runs out the
        // figures so far are returned, and the caller sees from the last one that the goal was
        // missed.
        while ((seen.isEmpty() || !qFuzzyCompare(value(), percent / 100.0)) && !deadline.hasExpired()) {
            EXPECT_TRUE(probe.idle());
            seen.append(shownPercent());
        }
        EXPECT_TRUE(probe.idle());
        return seen;
    }

    TestScope t;
    QuickProbe probe;
};

} // namespace

TEST(HealthRing, ShowsTheBusinessHealthOfTheWizardDrafts)
{
    // One stored wizard draft, in place before the scope is made, fills one section of eight: 12.5
    // percent, shown as 13%.
    TestScope t({{QStringLiteral("testavia.wizard.financial"), QStringLiteral(R"({"1": {"accounts": [{"bank": "B"}]}})")}},
                [](AppScopeOptions& o) { o.reduceMotion = true; });
    QuickProbe probe(*t.scope, R"(
import QtQuick
import QtQuick.Controls
import Testavia
import Testavia.Design
import Testavia.Features.Dashboard
import Testavia.L10n
import Testavia.Design
import Testavia.Features.Dashboard
import Testavia.L10n
ApplicationWindow {
    width: 200; height: 200; visible: true
    HealthRing { anchors.centerIn: parent; percent: PelloryHealthState.percent; diameter: 64 }
    Text { objectName: "firstEmpty"; text: PelloryHealthState.missing[0] + " " + PelloryHealthState.total }
}
)");
    EXPECT_EQ(probe.byName(QStringLiteral("healthRingPainter"))->property("label").toString(), QStringLiteral("13%"));
    EXPECT_EQ(probe.text(QStringLiteral("firstEmpty")), QStringLiteral("business-overview 8"));
    // The second draft makes two of eight, so 25%. It also takes business-overview off the front
    // of the missing list, and operations-blueprint comes first.
    tav::test::await(t.scope->preferences().setString(QStringLiteral("testavia.wizard.business-overview"),
                                                      QStringLiteral(R"({"2": {"owners": [{"name": "O"}]}})")));
    // The ring learns of the new draft from the preferences, so its label is waited for; once it
    // has changed, the list can be read.
    EXPECT_TRUE(probe.waitProperty(QStringLiteral("healthRingPainter"), "label", QStringLiteral("25%")));
    EXPECT_EQ(probe.text(QStringLiteral("firstEmpty")), QStringLiteral("operations-blueprint 8"));
}

TEST(HealthRing, ReducedMotionShowsTheFinalValueInTheFirstFrame)
{
    Ring r(true);
    // Read straight after construction, with no wait for frames, so a ring that counted up would
    // be caught at a lower figure.
    EXPECT_EQ(r.label(), QStringLiteral("63%"));
    EXPECT_DOUBLE_EQ(r.value(), 0.63);
}

TEST(HealthRing, ARebuildMovesFromTheValueShownWithoutDroppingBelowIt)
{
    Ring r(false);
    const QList<int> first = r.sampleTo(63);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_LT(first.first(), 63) << "the first showing counts up";
    EXPECT_EQ(first.last(), 63);
    // Sorted figures mean that the ring never stepped back on its way up.
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));

    r.probe.window()->setProperty("percent", 75);
    const QList<int> second = r.sampleTo(75);
    // The smallest figure tells where the move began: a ring that started over would show values
    // below 63.
    EXPECT_GE(*std::min_element(second.begin(), second.end()), 63);
    EXPECT_TRUE(std::is_sorted(second.begin(), second.end()));
    EXPECT_EQ(second.last(), 75);

    // The same percent again restarts nothing, and an unchanged value is not repainted.
    QObject* painter = r.probe.byName(QStringLiteral("healthRingPainter"));
    const int paints = painter->property("paintCount").toInt();
    // Setting a property to the value it has signals no change, so neither the animation nor the
    // painter has a reason to run. The paint count would give away a repaint the label cannot
    // show.
    r.probe.window()->setProperty("percent", 75);
    EXPECT_TRUE(r.probe.idle());
    EXPECT_EQ(r.shownPercent(), 75);
    EXPECT_EQ(painter->property("paintCount").toInt(), paints);
}

TEST(HealthRing, AboveOneHundredDrawsOneFullCircleAndShowsThePercent)
{
    Ring r(true);
    r.probe.window()->setProperty("percent", 120);
    EXPECT_TRUE(r.probe.idle());
    // The label is not capped at 100 as the arc is.
    EXPECT_EQ(r.label(), QStringLiteral("120%"));
    // The arc covers the whole circle: the pixel at 6 o'clock on the ring is gold, as at 12.
    const QImage full = r.probe.grab();
    // A second picture for comparison: 40 percent of the circle is 144 degrees from 12 o'clock,
    // which falls short of 6 o'clock at 180.
    r.probe.window()->setProperty("percent", 40);
    EXPECT_TRUE(r.probe.idle());
    const QImage partial = r.probe.grab();
    // The middle of the stroke at 6 o'clock: the radius is (w - 6) / 2.
    auto* painter = qobject_cast<QQuickItem*>(r.probe.byName(QStringLiteral("healthRingPainter")));
    // Half the width plus the radius gives the width less 3. A painter 120 wide has its centre at
    // 60 and a radius of 57, so the point lies at 117.
    const QPointF six = painter->mapToScene(QPointF(painter->width() / 2, painter->width() - 3));
    const qreal dpr = full.devicePixelRatio();
    // The scene counts in logical units and the picture in device pixels. On a display with a
    // ratio of 2, the point (100, 157) is the pixel (200, 314).
    const QPoint bottom(int(six.x() * dpr), int(six.y() * dpr));
    EXPECT_NE(full.pixelColor(bottom), partial.pixelColor(bottom)) << "the arc does not reach 6 o'clock at 120 %";
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR)));
    full.save(QStringLiteral(TAV_SHOTS_DIR "/ring_120.png"));
    partial.save(QStringLiteral(TAV_SHOTS_DIR "/ring_40.png"));
}
