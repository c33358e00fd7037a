// A new owner's walk through the dashboard's search in the root view over a
// vault in memory, on the manual clock, from the keyboard where a user would
// use it: the wheel's filter into an entry form, the classic grid, "All
// vaults" in the business context, and a restart over the same preference
// file; then, for each host, size and theme, whether the results come into
// sight as the owner types. Pictures of each stop go to build/shots/search/.
#include "dashboard/dashboard_root_view.h"
#include "features/search/search_results_model.h"
#include "support/preference_values.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>

using namespace tav;
using tav::test::Dashboard;
using tav::test::visibleAllByName;

namespace {

// The dashboard's search, as its user reaches it.
struct Search {
    Dashboard& d;

    // Replaces the text of the search field from the keyboard, then lets the
    // query settle.
    void type(const char* field, const QString& text)
    {
        d.probe.require(QString::fromLatin1(field))->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(d.probe.window(), Qt::Key_A, Qt::ControlModifier);
        d.probe.type(QString::fromLatin1(field), text);
        d.t.clock->advanceMs(100);
        EXPECT_TRUE(d.probe.idle());
    }
    void key(Qt::Key key)
    {
        QTest::keyClick(d.probe.window(), key);
        EXPECT_TRUE(d.probe.idle());
    }
    SearchResultsModel* panel() const
    {
        QQuickItem* panel = d.visible(QStringLiteral("searchResultsPanel"));
        return panel ? panel->property("model").value<SearchResultsModel*>() : nullptr;
    }
    // The breadcrumbs of the rows the list shows, in order.
    QStringList rows() const
    {
        QStringList out;
        for (QQuickItem* row : visibleAllByName(d.probe.window()->contentItem(), QStringLiteral("searchResultRow")))
            out.append(row->property("breadcrumb").toString());
        return out;
    }
    int personalRows() const
    {
        return int(rows().filter(QRegularExpression(QStringLiteral("^PERSONAL VAULT"))).size());
    }
    bool allVaultsChosen() const
    {
        QQuickItem* pill = d.visible(QStringLiteral("searchScopeAll"));
        return pill && pill->property("selected").toBool();
    }
    QString location() const { return d.t.scope->router().location(); }
    // The result row at `index`, where the window shows it.
    QRectF rowInWindow(int index) const
    {
        for (QQuickItem* row : visibleAllByName(d.probe.window()->contentItem(), QStringLiteral("searchResultRow"))) {
            if (row->property("index").toInt() == index)
                return row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        }
        return {};
    }
};

} // namespace

TEST(SearchWalk, ANewOwnerSearchesFromTheWheelTheGridAndTheBusinessVaultAndKeepsAllVaults)
{
    QHash<QString, PreferenceStore::Value> stored;
    {
        // The wheel is the dashboard a new owner sees.
        Dashboard d({}, {1280, 900}, {{PrefKeys::dashboardStyle, QStringLiteral("vault")}});
        Search s{d};
        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("vaultWheel")));

        // "passport" in the wheel's filter, one row down, Enter: that field's entry form.
        s.type("wheelFilterField", QStringLiteral("passport"));
        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("searchResultsPanel")));
        EXPECT_EQ(d.text(QStringLiteral("searchResultsCount")).section(u' ', 1), QStringLiteral("results for \"passport\""));
        EXPECT_GT(s.rows().size(), 1);
        EXPECT_EQ(s.personalRows(), s.rows().size()) << "the personal vault's places only";
        d.shot(QStringLiteral("walk_1_wheel_passport"));
        s.key(Qt::Key_Down);
        ASSERT_EQ(s.panel()->selectedIndex(), 1);
        const QString path = s.panel()->pathAt(1);
        s.key(Qt::Key_Return);
        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("entryEditorTitle")));
        EXPECT_EQ(s.location(), QStringLiteral("/en") + path);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^/en/vault/[a-z-]+/edit/[a-z0-9-]+\\?focus=[A-Za-z0-9%._-]+$"))
                        .match(s.location())
                        .hasMatch())
            << s.location().toStdString();
        d.shot(QStringLiteral("walk_2_entry_form"));

        // Back leaves the form for the page of its section; the side panel
        // leads home, where the filter is empty. The classic grid searches too.
        d.probe.click(QStringLiteral("shellBack"));
        ASSERT_TRUE(d.probe.waitFor([&] { return s.location() == QStringLiteral("/en") + path.section(QStringLiteral("/edit/"), 0, 0); }))
            << s.location().toStdString();
        d.probe.click(QStringLiteral("navTile_shellNavDashboard"));
        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("vaultWheel")));
        EXPECT_EQ(s.location(), QStringLiteral("/en/vault"));
        EXPECT_EQ(d.text(QStringLiteral("wheelFilterField")), QString());
        d.probe.click(QStringLiteral("layoutClassic"));
        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("sectionGrid")));
        s.type("sectionSearchField", QStringLiteral("passport"));
        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("searchResultsPanel")));
        EXPECT_GT(s.rows().size(), 1);
        EXPECT_FALSE(d.visible(QStringLiteral("searchEmptyState")));
        d.shot(QStringLiteral("walk_3_grid_passport"));

        // The business vault: "crypto" finds its places, and "All vaults" adds
        // the personal ones. The page scrolled to the results: back up to the switch.
        d.probe.reveal(d.probe.require(QStringLiteral("vaultContextSwitcher")));
        d.probe.click(QStringLiteral("vaultContextSwitcher"));
        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("vaultContextItem_biz-default")));
        d.probe.click(QStringLiteral("vaultContextItem_biz-default"));
        ASSERT_TRUE(d.probe.waitFor([&] { return d.model() && d.model()->business(); }));
        s.type("sectionSearchField", QStringLiteral("crypto"));
        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("searchResultsPanel")));
        EXPECT_FALSE(s.allVaultsChosen()) << "the current vault is the default";
        EXPECT_EQ(d.text(QStringLiteral("searchScopeCurrent")), QStringLiteral("This business"));
        EXPECT_FALSE(s.rows().isEmpty());
        EXPECT_EQ(s.personalRows(), 0);
        d.probe.click(QStringLiteral("searchScopeAll"));
        EXPECT_TRUE(s.allVaultsChosen());
        EXPECT_GT(s.personalRows(), 0) << s.rows().join(u'\n').toStdString();
        d.shot(QStringLiteral("walk_4_business_crypto_all"));
        stored = preferenceValues(*d.t.reopen());
    }

    // A new run over the same preferences: "All vaults" is still chosen.
    Dashboard d({}, {1280, 900}, stored);
    Search s{d};
    ASSERT_TRUE(d.probe.waitShown(QStringLiteral("sectionGrid")));
    s.type("sectionSearchField", QStringLiteral("crypto"));
    ASSERT_TRUE(d.probe.waitShown(QStringLiteral("searchResultsPanel")));
    EXPECT_TRUE(s.allVaultsChosen());
    EXPECT_GT(s.personalRows(), 0);
    d.shot(QStringLiteral("walk_5_after_restart"));
}

// The page scrolls as the panel opens under the field, so a new owner sees
// the rows while typing, and follows the row the arrows choose, whichever
// host, window size or theme.
TEST(SearchWalk, TheResultsComeIntoSightAsTheOwnerTypes)
{
    struct Case {
        const char* style;
        const char* field;
        QSize size;
        const char* theme;
    };
    const Case cases[] = {
        {"vault", "wheelFilterField", {1280, 900}, "dark"},
        {"vault", "wheelFilterField", {1280, 900}, "light"},
        {"vault", "wheelFilterField", {700, 900}, "dark"},
        {"vault", "wheelFilterField", {700, 900}, "light"},
        {"classical", "sectionSearchField", {1280, 900}, "dark"},
        {"classical", "sectionSearchField", {700, 900}, "light"},
    };
    for (const Case& c : cases) {
        const QString name = QStringLiteral("sight_%1_%2x%3_%4")
                                 .arg(QString::fromLatin1(c.style))
                                 .arg(c.size.width())
                                 .arg(c.size.height())
                                 .arg(QString::fromLatin1(c.theme));
        SCOPED_TRACE(name.toStdString());
        Dashboard d({}, c.size,
                    {{PrefKeys::dashboardStyle, QString::fromLatin1(c.style)},
                     {PrefKeys::themeMode, QString::fromLatin1(c.theme)}});
        Search s{d};
        s.type(c.field, QStringLiteral("passport"));
        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("searchResultsPanel")));
        QQuickItem* page = d.visible(QStringLiteral("dashboardScroll"));
        ASSERT_NE(page, nullptr);
        const QRectF window(QPointF(0, 0), QSizeF(d.probe.window()->size()));
        const QRectF shown = page->mapRectToScene(QRectF(0, 0, page->width(), page->height())).intersected(window);
        const auto inSight = [&](const QRectF& r) {
            return testing::AssertionResult(!r.isEmpty() && shown.contains(r))
                   << "it stands at " << r.y() << ".." << r.bottom() << ", the page shows " << shown.y() << ".."
                   << shown.bottom();
        };
        EXPECT_TRUE(inSight(s.rowInWindow(0))) << "the first row";
        QQuickItem* field = d.probe.require(QString::fromLatin1(c.field));
        EXPECT_TRUE(inSight(field->mapRectToScene(QRectF(0, 0, field->width(), field->height())))) << "the field";
        d.shot(name);

        // Down to the last row: the selection stays in sight.
        for (int i = 1; i < s.panel()->count(); ++i)
            s.key(Qt::Key_Down);
        ASSERT_EQ(s.panel()->selectedIndex(), s.panel()->count() - 1);
        EXPECT_TRUE(inSight(s.rowInWindow(s.panel()->selectedIndex()))) << "the last row, chosen";
        for (int i = 1; i < s.panel()->count(); ++i)
            s.key(Qt::Key_Up);
        EXPECT_TRUE(inSight(s.rowInWindow(0))) << "the first row, chosen again";
    }
}
