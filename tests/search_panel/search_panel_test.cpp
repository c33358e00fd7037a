// The search results panel under the section grid and the vault wheel in an
// offscreen window, on the manual clock over the real index unless a test
// gives its own results: settling, keys, navigation with a focus key, the
// scope pills, counts in four languages, highlight pieces and a failed index
// build. Pictures go to build/shots/search/.
#include "app/router/router.h"
#include "dashboard/dashboard_hosts.h"
#include "features/search/search_engine.h"
#include "features/search/search_results_model.h"
#include "features/search/search_scope.h"
#include "l10n/l10n.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <stdexcept>

using namespace tav;
using tav::test::kSectionGridHost;
using tav::test::kVaultWheelHost;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleAllByName;
using tav::test::visibleByName;

namespace {

// Picks the surface a Panel test runs on. The constructor turns it into the QML host, the name of
// the search field to type in and the name of the item that carries the host's model, so one test
// body can run on either surface.
enum class Host { grid, wheel };

// One test's window with its scope, clock and probe. Most tests call search() to type a query and
// let it settle, key() to press keys, then read state(), results() or location(). The helpers wait
// for the scene to go idle after they act, except typeText(), which leaves the clock alone so that
// a test can look at the moments before the query settles.
struct Panel {
    explicit Panel(Host host = Host::grid, const QString& locale = QStringLiteral("en"),
                   const QString& theme = QStringLiteral("dark"), QSize size = {1280, 900})
        : t({{PrefKeys::locale, locale}, {PrefKeys::themeMode, theme}},
            [](AppScopeOptions& o) { o.reduceMotion = true; }),
          fieldName(host == Host::grid ? QStringLiteral("sectionSearchField") : QStringLiteral("wheelFilterField")),
          hostName(host == Host::grid ? QStringLiteral("hostGrid") : QStringLiteral("hostWheel")),
          probe(*t.scope, host == Host::grid ? kSectionGridHost : kVaultWheelHost, size)
    {
        // The probe has already been built here, so the locale is set on a scope in use, and the
        // idle wait lets the scene catch up before a test reads any text.
        t.scope->l10n().setLocale(locale);
        EXPECT_TRUE(probe.idle());
    }

    SearchFeatureScope& search() { return t.scope->feature<SearchFeatureScope>(); }
    // Reads the model from the panel item, found by name whether or not it is on show: a test asks
    // for allVaults() before its first query. The item is used without a null check, so the host
    // must already hold it.
    SearchResultsModel* state() const
    {
        return probe.byName(QStringLiteral("searchResultsPanel"))->property("model").value<SearchResultsModel*>();
    }
    // The object behind the host item, separate from the panel's own model. The Escape test reads
    // its "dismissed" property to see that the host was told.
    QObject* host() const { return probe.byName(hostName)->property("model").value<QObject*>(); }
    void setContext(const char* context)
    {
        probe.window()->setProperty("vaultContext", QString::fromLatin1(context));
        EXPECT_TRUE(probe.idle());
    }
    // Replaces the field's text from the keyboard.
    void typeText(const QString& text)
    {
        // Ctrl+A selects what the field holds, so the typed text replaces it. Calling probe.type()
        // alone adds to the text instead, which the settling test uses to go from "pa" to "pas".
        probe.require(fieldName)->forceActiveFocus();
        QTest::keyClick(probe.window(), Qt::Key_A, Qt::ControlModifier);
        probe.type(fieldName, text);
    }
    // Types and lets the query settle.
    void search(const QString& text)
    {
        typeText(text);
        // Exactly the settling delay: 99 ms would still show the previous answer.
        advance(100);
    }
    void key(Qt::Key key)
    {
        QTest::keyClick(probe.window(), key);
        EXPECT_TRUE(probe.idle());
    }
    void advance(int ms)
    {
        // Only the manual clock moves, so timers fire at exact millisecond counts and no test
        // sleeps. The idle wait then lets what those timers changed reach the scene.
        t.clock->advanceMs(ms);
        EXPECT_TRUE(probe.idle());
    }
    bool shown() const { return probe.shows(QStringLiteral("searchResultsPanel")); }
    QList<SearchResultRow> results() const { return state()->rows()->rows<SearchResultRow>(); }
    // The first row of this type whose path does not start with `notUnder`,
    // -1 without one.
    int firstOf(const QString& type, const QString& notUnder = {}) const
    {
        // A row's place in this list is also its index for pathAt() and for the selection, so the
        // number returned can go straight to enterOn().
        const QList<SearchResultRow> all = results();
        for (int i = 0; i < all.size(); ++i)
            if (all.at(i).type == type
                && (notUnder.isEmpty() || !state()->pathAt(i).startsWith(notUnder)))
                return i;
        return -1;
    }
    // Moves the selection to row `index` from the keyboard and presses Enter.
    void enterOn(int index)
    {
        // Counts on the selection standing at row 0, as it does after a new query: index 2 takes
        // two Downs. Had a test already moved to row 1, the same call would end on row 3 and the
        // check below would fail.
        for (int i = 0; i < index; ++i)
            key(Qt::Key_Down);
        EXPECT_EQ(state()->selectedIndex(), index);
        key(Qt::Key_Return);
    }
    QString location() { return t.scope->router().location(); }
    void shot(const QString& name)
    {
        EXPECT_TRUE(probe.idle());
        // A folder that cannot be made ends only this helper; the calling test goes on, marked as
        // failed.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR)));
        EXPECT_TRUE(probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/") + name + QStringLiteral(".png")));
    }

    // Must stay declared before probe: members are built in declaration order and probe's
    // initialiser uses t.scope. Destruction runs the other way, so the window goes before the
    // scope it shows. The two names sit between them because probe does not need them.
    TestScope t;
    QString fieldName;
    QString hostName;
    QuickProbe probe;
};

// A minimal answer row. Title and subtitle are the only parts that vary; the rows share one route
// and carry no focus key, so they suit tests of the list and its text, not of where Enter leads.
SearchResult result(const QString& title, const QString& subtitle = {})
{
    return {QStringLiteral("wizardField"), title, subtitle, {}, QStringLiteral("Open"),
            QStringLiteral("/pellory/financial/step1"), std::nullopt};
}

// A source that gives the same rows for whatever is asked, so a test controls the row count
// whatever the query. The rows are captured by value, but `asked` is a bare pointer: the list
// behind it must live as long as the panel may still ask.
SearchResultSource fixed(QList<SearchResult> results, QStringList* asked = nullptr)
{
    return [results, asked](const SearchRequest& request) {
        if (asked)
            asked->append(request.query);
        SearchAnswer answer;
        answer.results = results;
        answer.total = int(results.size());
        // The tokens come from the real query even though the rows are canned, and the highlight
        // depends on them: "notes" marks a word in its title, while "zz" returns the same kind of
        // row with nothing marked.
        answer.tokens = searchTokenize(searchNormalize(request.query));
        return answer;
    };
}

// The pieces a highlighted line of the first row shows, as "text" or "[hit]".
QStringList pieces(const Panel& p, const char* line)
{
    QStringList out;
    QQuickItem* row = visibleByName(p.probe.window()->contentItem(), QStringLiteral("searchResultRow"));
    // A row without a subtitle shows no such line, which gives "<no line>" rather than an empty
    // list, so a missing line cannot be mistaken for a line without pieces.
    QQuickItem* text = row ? visibleByName(row, QString::fromLatin1(line)) : nullptr;
    if (!text)
        return {QStringLiteral("<no line>")};
    for (QQuickItem* piece : visibleAllByName(text, QStringLiteral("searchHighlightPiece"))) {
        const QString shown = piece->property("text").toString();
        out.append(piece->property("hit").toBool() ? QLatin1Char('[') + shown + QLatin1Char(']') : shown);
    }
    return out;
}

} // namespace

TEST(SearchPanel, AResultPathAppendsItsFocusKeyPercentEncoded)
{
    // Without a key the route stays as it is. With one, "?" opens the query, or "&" when the route
    // already has one, as in "?tab=1". The key is encoded whole, "&", "=" and "/" included, so it
    // cannot split the query; "ü" becomes its two UTF-8 bytes, %C3%BC.
    const struct {
        const char* route;
        std::optional<QString> key;
        const char* path;
    } cases[] = {
        {"/vault/legal/edit/will", std::nullopt, "/vault/legal/edit/will"},
        {"/vault/legal/edit/will", QStringLiteral("executor"), "/vault/legal/edit/will?focus=executor"},
        {"/pellory/financial/step2", QStringLiteral("treasury & hedging"),
         "/pellory/financial/step2?focus=treasury%20%26%20hedging"},
        {"/vault/x?tab=1", QStringLiteral("a=b/ü"), "/vault/x?tab=1&focus=a%3Db%2F%C3%BC"},
    };
    for (const auto& c : cases) {
        SearchResult r = result(QStringLiteral("t"));
        r.route = QString::fromLatin1(c.route);
        r.scrollTo = c.key;
        EXPECT_EQ(searchResultPath(r), QString::fromUtf8(c.path)) << c.route;
    }
}

TEST(SearchPanel, TheQuerySettlesAHundredMillisecondsAfterTheLastKey)
{
    Panel p;
    QStringList asked;
    p.search().setResultSource(fixed({result(QStringLiteral("Passport"))}, &asked));
    // The full delay passes here too, so it is the length of the query that keeps the panel
    // hidden, not the timer.
    p.search(QStringLiteral("p"));
    EXPECT_FALSE(p.shown()) << "one letter shows nothing";

    p.typeText(QStringLiteral("pa"));
    // Both sides of the limit: hidden at 99 ms, shown at 100 ms.
    p.advance(99);
    EXPECT_FALSE(p.shown());
    p.advance(1);
    EXPECT_TRUE(p.shown());

    // "pa" has been asked by now; clearing the list leaves only what the next two keys cause.
    asked.clear();
    p.probe.type(p.fieldName, QStringLiteral("s")); // "pas"
    p.advance(50);
    p.probe.type(p.fieldName, QStringLiteral("s")); // "pass"
    p.advance(50); // the timer of "pas" fires and finds the query moved on
    EXPECT_EQ(p.state()->settledQuery(), QStringLiteral("pa"));
    // Now 100 ms after the second "s" and 150 ms after the first. The list of queries below proves
    // that "pas" was never asked, not merely that its answer was replaced.
    p.advance(50);
    EXPECT_EQ(p.state()->settledQuery(), QStringLiteral("pass"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("pass")});
}

TEST(SearchPanel, ANewAnswerRefillsTheRowsTheListShows)
{
    // The list keeps the rows it has built: each answer must still show its
    // own titles, in its own number, whether it has more rows or fewer.
    const QHash<QString, QStringList> answers{
        {QStringLiteral("tax"), {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}},
        {QStringLiteral("taxes"), {QStringLiteral("Four")}},
        {QStringLiteral("taxi"), {QStringLiteral("Five"), QStringLiteral("Six")}},
    };
    Panel p;
    // The lambda holds `answers` by reference, which is sound because the hash is declared before
    // the panel and so outlives it.
    p.search().setResultSource([&answers](const SearchRequest& request) {
        SearchAnswer answer;
        for (const QString& title : answers.value(request.query))
            answer.results.append(result(title));
        answer.total = int(answer.results.size());
        answer.tokens = searchTokenize(request.query);
        return answer;
    });
    // The row count goes 3, 1, 3, 2, 1, so the list shrinks, grows back and shrinks twice more.
    // Titles are read from the visible items rather than the model, since a stale delegate would
    // show only there.
    for (const char* query : {"tax", "taxes", "tax", "taxi", "taxes"}) {
        p.search(QString::fromLatin1(query));
        QStringList shown;
        for (QQuickItem* row : visibleAllByName(p.probe.window()->contentItem(), QStringLiteral("searchResultRow")))
            shown.append(visibleByName(row, QStringLiteral("searchResultTitle"))->property("text").toString());
        EXPECT_EQ(shown, answers.value(QString::fromLatin1(query))) << query;
    }
}

TEST(SearchPanel, ArrowsStayInTheListAndANewQueryResetsTheSelection)
{
    for (Host host : {Host::grid, Host::wheel}) {
        SCOPED_TRACE(host == Host::grid ? "grid" : "wheel");
        Panel p(host);
        p.search().setResultSource(
            fixed({result(QStringLiteral("One")), result(QStringLiteral("Two")), result(QStringLiteral("Three"))}));
        p.search(QStringLiteral("tax"));
        ASSERT_TRUE(p.shown());
        // Up on the first row stays there and does not wrap round to row 2.
        p.key(Qt::Key_Up);
        EXPECT_EQ(p.state()->selectedIndex(), 0);
        for (int i = 0; i < 5; ++i)
            p.key(Qt::Key_Down);
        EXPECT_EQ(p.state()->selectedIndex(), 2);
        QQuickItem* selectedRow = visibleAllByName(p.probe.window()->contentItem(), QStringLiteral("searchResultRow")).at(2);
        EXPECT_TRUE(selectedRow->property("selected").toBool()) << "the selected row is drawn selected";

        // The fixed source gives the same three rows for either scope, so the selected index still
        // points at a row after the change.
        p.probe.click(QStringLiteral("searchScopeAll"));
        EXPECT_EQ(p.state()->selectedIndex(), 2) << "a scope change keeps the selection";
        p.key(Qt::Key_Up);
        EXPECT_EQ(p.state()->selectedIndex(), 1) << "after a pill's click the arrows still reach the panel";
        // The rows are the same again and the selection stood at 1, so the return to 0 can only
        // come from the new query.
        p.search(QStringLiteral("taxes"));
        EXPECT_EQ(p.state()->selectedIndex(), 0) << "a new query starts at the first row";
        EXPECT_EQ(p.probe.window()->activeFocusItem(), p.probe.byName(p.fieldName)) << "the field keeps the keys";
    }
}

TEST(SearchPanel, EnterOpensAPersonalFieldWithItsFocusKey)
{
    Panel p(Host::wheel);
    p.search(QStringLiteral("passport"));
    ASSERT_TRUE(p.shown());
    // The identity's fields lead to the identity's own page (SearchWalk).
    const int field = p.firstOf(QStringLiteral("wizardField"), QStringLiteral("/vault/my-identity/"));
    ASSERT_GE(field, 0) << "a field of a personal form";
    const QString path = p.state()->pathAt(field);
    // The entry form's address with a non-empty, percent-encoded focus key. The real index
    // supplies the row, so the test checks the shape of the path and not one fixed field.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/vault/[a-z-]+/edit/[a-z0-9-]+\\?focus=[A-Za-z0-9%._-]+$"))
                    .match(path)
                    .hasMatch())
        << path.toStdString();
    p.enterOn(field);
    // The panel's paths carry no language; the router's location has it in front. The path was
    // read before Enter because opening the row also clears the field.
    EXPECT_EQ(p.location(), QStringLiteral("/en") + path);
    EXPECT_EQ(p.probe.text(p.fieldName), QString()) << "the host cleared its field before navigating";
}

TEST(SearchPanel, EnterOpensAWizardCategoryOnItsStepWithItsFocusKey)
{
    Panel p;
    // The context is set before the query, so the search already runs as the business vault when
    // it settles.
    p.setContext("pelloryPro");
    p.search(QStringLiteral("treasury"));
    ASSERT_TRUE(p.shown());
    const int category = p.firstOf(QStringLiteral("wizardCategory"));
    ASSERT_GE(category, 0);
    const QString path = p.state()->pathAt(category);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/pellory/[a-z-]+/step[0-9]+\\?focus=[A-Za-z0-9%._-]+$"))
                    .match(path)
                    .hasMatch())
        << path.toStdString();
    p.enterOn(category);
    EXPECT_EQ(p.location(), QStringLiteral("/en") + path);
}

TEST(SearchPanel, EscapeRunsTheHostsDismissAndLeavesThePanelAsItWas)
{
    Panel p;
    p.search().setResultSource(fixed({result(QStringLiteral("One")), result(QStringLiteral("Two"))}));
    p.search(QStringLiteral("tax"));
    // Moves off row 0 first, so that a selection reset by Escape would be noticed below.
    p.key(Qt::Key_Down);
    const QString before = p.location();
    p.key(Qt::Key_Escape);
    EXPECT_TRUE(p.host()->property("dismissed").toBool());
    EXPECT_EQ(p.state()->settledQuery(), QStringLiteral("tax"));
    EXPECT_EQ(p.state()->selectedIndex(), 1);
    EXPECT_EQ(p.location(), before);
}

TEST(SearchPanel, AllVaultsOnTheBusinessDashboardFindsPersonalPlacesAndIsKept)
{
    // Counts the rows of the personal vault by the start of their breadcrumb; each comparison adds
    // 0 or 1. The prefix is the English text, which fits the panel's default locale.
    const auto personal = [](const Panel& p) {
        int n = 0;
        for (const SearchResultRow& r : p.results())
            n += r.breadcrumb.startsWith(u"PERSONAL VAULT");
        return n;
    };
    Panel p;
    p.setContext("pelloryPro");
    EXPECT_FALSE(p.state()->allVaults()) << "the current vault is the default";
    p.search(QStringLiteral("passport"));
    ASSERT_TRUE(p.shown());
    EXPECT_EQ(personal(p), 0);
    p.probe.click(QStringLiteral("searchScopeAll"));
    EXPECT_TRUE(p.state()->allVaults());
    EXPECT_GT(personal(p), 0);
    // The choice has to be written out before reopen() builds a second scope. The controller below
    // is new and reads from that scope, so it cannot pick the value up from the live panel.
    tav::test::await(p.t.scope->preferences().flush());
    auto reopened = p.t.reopen();
    EXPECT_EQ(SearchScopeController(*reopened).value(), SearchScope::all) << "the choice survives a restart";
}

TEST(SearchPanel, CountLinesInFourLanguages)
{
    const struct {
        const char* locale;
        const char* one;
        const char* many;
    } cases[] = {
        {"en", "1 result for \"tax\"", "3 results for \"tax\""},
        {"fr", "1 résultat pour « tax »", "3 résultats pour « tax »"},
        {"es", "1 resultado para «tax»", "3 resultados para «tax»"},
        {"ar", "نتيجة واحدة لـ «tax»", "3 نتائج لـ «tax»"},
    };
    for (const auto& c : cases) {
        Panel p(Host::grid, QString::fromLatin1(c.locale));
        p.search().setResultSource(fixed({result(QStringLiteral("Tax"))}));
        // The spaces around the query are typed on purpose: the count line must quote "tax"
        // without them.
        p.search(QStringLiteral(" tax "));
        EXPECT_EQ(p.probe.text(QStringLiteral("searchResultsCount")), QString::fromUtf8(c.one)) << c.locale;
        // Same panel, new source, so one label has to go from the singular to the plural. Arabic
        // shows why these are whole sentences: its singular spells the number out, while three
        // results use the digit.
        p.search().setResultSource(
            fixed({result(QStringLiteral("Tax")), result(QStringLiteral("Taxes")), result(QStringLiteral("Taxi"))}));
        p.search(QStringLiteral("tax"));
        EXPECT_EQ(p.probe.text(QStringLiteral("searchResultsCount")), QString::fromUtf8(c.many)) << c.locale;
    }
}

TEST(SearchPanel, HighlightsArePlainTextPiecesOnTheDisplayedLetters)
{
    // Joined together without the brackets, a line's expected pieces give back its text exactly,
    // so nothing is lost, escaped or normalised on the way to the screen.
    const struct {
        const char* title;
        const char* subtitle;
        const char* query;
        QStringList title_pieces;
        QStringList subtitle_pieces;
    } cases[] = {
        // A combining acute after each "e": the marks belong to the word.
        {"Re\u0301sume\u0301 fiscal", "", "resume", {"[Re\u0301sume\u0301]", " fiscal"}, {"<no line>"}},
        // Markup is text: shown as typed, the word after it still found.
        {"<b>Tax</b> notes", "a <i>tax</i> form", "notes", {"<b>Tax</b> ", "[notes]"}, {"a <i>tax</i> form"}},
        {"Tax <b>notes", "", "tax", {"[Tax]", " <b>notes"}, {"<no line>"}},
        {"Passport", "", "zz", {"Passport"}, {"<no line>"}},
    };
    for (const auto& c : cases) {
        Panel p;
        p.search().setResultSource(
            fixed({result(QString::fromUtf8(c.title), QString::fromUtf8(c.subtitle))}));
        p.search(QString::fromUtf8(c.query));
        ASSERT_TRUE(p.shown()) << c.title;
        EXPECT_EQ(pieces(p, "searchResultTitle"), c.title_pieces) << c.title;
        EXPECT_EQ(pieces(p, "searchResultSubtitle"), c.subtitle_pieces) << c.title;
    }
}

TEST(SearchPanel, ALongHighlightedTitleStaysOneLineInsideItsRow)
{
    Panel p(Host::grid, QStringLiteral("en"), QStringLiteral("dark"), {700, 900});
    QString title;
    // Twenty repeats make 360 characters, far wider than the 700-pixel window, with a match in
    // every repeat.
    for (int i = 0; i < 20; ++i)
        title += QStringLiteral("treasury reserves ");
    p.search().setResultSource(fixed({result(title)}));
    p.search(QStringLiteral("reserves"));
    QQuickItem* line = p.probe.require(QStringLiteral("searchResultTitle"));
    const QList<QQuickItem*> shown = visibleAllByName(line, QStringLiteral("searchHighlightPiece"));
    ASSERT_FALSE(shown.isEmpty());
    for (QQuickItem* piece : shown) {
        // Half a pixel of slack at both edges allows for fractional text widths.
        EXPECT_LE(piece->x() + piece->width(), line->width() + 0.5);
        EXPECT_GE(piece->x(), -0.5);
    }
    // Twenty matches and the twenty stretches of text before them make at least 40 pieces, so
    // fewer on show means that some were dropped at the edge.
    EXPECT_LT(shown.size(), 40) << "the pieces past the edge take no room";
    EXPECT_LE(line->height(), 24);
}

TEST(SearchPanel, AFailedIndexBuildFindsNothing)
{
    Panel p;
    int builds = 0;
    // No result source is set here, so the query goes through the real engine and its index build.
    // The builder is put in place before the first query, and the counter lives in the test, so
    // every build attempt is seen.
    p.search().setIndexBuilder([&](const QString&, const SchemaI18n&) -> QList<SearchableItem> {
        ++builds;
        throw std::runtime_error("no catalogue");
    });
    p.search(QStringLiteral("passport"));
    ASSERT_TRUE(p.shown());
    EXPECT_TRUE(p.results().isEmpty());
    EXPECT_TRUE(p.probe.shows(QStringLiteral("searchEmptyState")));
    EXPECT_EQ(p.probe.byText(QStringLiteral("No matches for \"passport\".")) != nullptr, true);
    // A different query, so the panel has to look for an answer again; the counter staying at 1
    // shows that the failure was remembered.
    p.search(QStringLiteral("passports"));
    EXPECT_EQ(builds, 1) << "a failed build is not retried on every key";
}

TEST(SearchPanel, Pictures)
{
    const struct {
        Host host;
        const char* locale;
        const char* context;
        const char* query;
        bool all;
        const char* name;
    } cases[] = {
        {Host::wheel, "en", "personal", "passport", false, "wheel_passport_en"},
        {Host::grid, "ar", "personal", "جواز", false, "grid_query_ar"},
        {Host::grid, "en", "pelloryPro", "treasury", true, "business_treasury_all_en"},
    };
    // Three cases in two themes and two widths make twelve pictures, each from a fresh panel so
    // that no scope or selection carries over. The test checks that they are saved, not what they
    // look like.
    for (const auto& c : cases)
        for (const char* theme : {"dark", "light"})
            for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
                Panel p(c.host, QString::fromLatin1(c.locale), QString::fromLatin1(theme), size);
                p.setContext(c.context);
                p.search(QString::fromUtf8(c.query));
                if (c.all)
                    p.probe.click(QStringLiteral("searchScopeAll"));
                // Moves the selection down from the first row before the picture is taken.
                p.key(Qt::Key_Down);
                // The width is part of the name, as in "grid_query_ar_dark_700", so the two sizes
                // do not overwrite each other.
                p.shot(QStringLiteral("%1_%2_%3").arg(QString::fromLatin1(c.name), QString::fromLatin1(theme),
                                                    QString::number(size.width())));
            }
}
