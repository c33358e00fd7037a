// A new owner's walk through the dashboard's search in the root view over a
// vault in memory, on the manual clock, from the keyboard where a user would
// use it: the wheel's filter into an entry form, the classic grid, "All
// vaults" in the business context, and a restart over the same preference
// file; then, for each host, size and theme, whether the results come into
// sight as the owner types. Pictures of each stop go to build/shots/search/.
#include "dashboard/dashboard_root_view.h"
#include "features/search/search_results_model.h"
#include "support/preference_values.h"
#include "support/identity_values.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>
#include <QUrl>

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

        // "passport" in the wheel's filter, down to the first field past the
        // first row that is not the identity's (which has a page of its own),
        // Enter: that field's entry form.
        auto wanted = [&] {
            const QString path = s.panel()->pathAt(s.panel()->selectedIndex());
            return path.contains(QStringLiteral("?focus=")) && !path.startsWith(QStringLiteral("/vault/my-identity/"));
        };
        s.type("wheelFilterField", QStringLiteral("passport"));
        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("searchResultsPanel")));
        EXPECT_EQ(d.text(QStringLiteral("searchResultsCount")).section(u' ', 1), QStringLiteral("results for \"passport\""));
        EXPECT_GT(s.rows().size(), 1);
        EXPECT_EQ(s.personalRows(), s.rows().size()) << "the personal vault's places only";
        d.shot(QStringLiteral("walk_1_wheel_passport"));
        do
            s.key(Qt::Key_Down);
        while (!wanted() && s.panel()->selectedIndex() + 1 < s.panel()->count());
        ASSERT_GE(s.panel()->selectedIndex(), 1);
        const QString path = s.panel()->pathAt(s.panel()->selectedIndex());
        s.key(Qt::Key_Return);
        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("entryEditorTitle")));
        EXPECT_EQ(s.location(), QStringLiteral("/en") + path);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^/en/vault/[a-z-]+/edit/[a-z0-9-]+\\?focus=[A-Za-z0-9%._-]+$"))
                        .match(s.location())
                        .hasMatch())
            << s.location().toStdString();
        // The field found has the keyboard, in view, no longer the filter.
        const QString key = QUrl::fromPercentEncoding(path.section(QStringLiteral("focus="), 1).toUtf8());
        QQuickItem* field = d.probe.require(QStringLiteral("field-") + key);
        EXPECT_TRUE(d.probe.waitFor([&] {
            QQuickItem* focused = d.probe.window()->activeFocusItem();
            return focused && field->isAncestorOf(focused);
        })) << key.toStdString();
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

namespace {

// An identity filled in as its owner would have saved it.
VaultEntry savedIdentity()
{
    VaultEntry entry;
    entry.id = QStringLiteral("identity-1");
    entry.sectionId = QStringLiteral("my-identity");
    entry.schemaSlug = QStringLiteral("my-identity");
    entry.title = QStringLiteral("Iris Vale");
    for (const auto& [key, value] : tav::test::measuredIdentityValues())
        entry.data.insert(key, value);
    entry.data.insert(QStringLiteral("legalFullName"), entry.title);
    return entry;
}

} // namespace

// The identity is one entry with a page of its own: a search result of the
// identity opens that page on the field found, over the saved identity when
// there is one, and saving it never makes a second identity. Back from there,
// or from the identity's section address, leads to the dashboard.
TEST(SearchWalk, AnIdentityResultOpensTheOneIdentityOnItsField)
{
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "with a saved identity" : "without an identity");
        Dashboard d(saved ? QList<VaultEntry>{savedIdentity()} : QList<VaultEntry>{}, {1280, 700});
        Search s{d};
        // A control of the page pressed from the keyboard.
        auto press = [&](const char* name) {
            QQuickItem* control = d.visible(QString::fromLatin1(name));
            ASSERT_TRUE(control) << name;
            control->forceActiveFocus(Qt::TabFocusReason);
            s.key(Qt::Key_Return);
        };
        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("sectionGrid")));
        s.type("sectionSearchField", QStringLiteral("primary email"));
        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("searchResultsPanel")));
        const QString wanted = QStringLiteral("/vault/my-identity/edit/my-identity?focus=primaryEmail");
        int row = 0;
        while (row < s.panel()->count() && s.panel()->pathAt(row) != wanted)
            ++row;
        ASSERT_LT(row, s.panel()->count()) << "no row of the identity's e-mail";
        for (int i = 0; i < row; ++i)
            s.key(Qt::Key_Down);
        s.key(Qt::Key_Return);

        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("myIdentityBody")));
        EXPECT_EQ(s.location(), QStringLiteral("/en/my-identity?focus=primaryEmail"));
        EXPECT_EQ(d.text(QStringLiteral("myIdentitySave")), saved ? QStringLiteral("Update entry") : QStringLiteral("Save entry"));
        // The field found stands in the view, below where the page starts.
        QQuickItem* body = d.visible(QStringLiteral("myIdentityBody"));
        QQuickItem* email = d.visible(QStringLiteral("field-primaryEmail"));
        ASSERT_TRUE(body && email);
        ASSERT_TRUE(d.probe.waitFor([&] { return body->property("contentY").toReal() > 0; }));
        const qreal top = email->mapToItem(body, QPointF(0, 0)).y();
        EXPECT_GE(top, 0);
        EXPECT_LE(top + email->height(), body->height());
        EXPECT_TRUE(d.probe.waitFor([&] {
            QQuickItem* focused = d.probe.window()->activeFocusItem();
            return focused && email->isAncestorOf(focused);
        })) << "the field found has the keyboard";
        d.shot(saved ? QStringLiteral("identity_1_found_saved") : QStringLiteral("identity_1_found_new"));

        if (saved) {
            auto* binding = email->property("binding").value<QObject*>();
            ASSERT_TRUE(binding);
            QMetaObject::invokeMethod(binding, "setText", Q_ARG(QString, QStringLiteral("iris@vale.test")));
            ASSERT_TRUE(d.probe.idle());
            press("myIdentitySave");
            ASSERT_TRUE(d.probe.waitFor([&] { return s.location() == QStringLiteral("/en/vault"); }))
                << s.location().toStdString();
            const QList<VaultEntry> identities =
                tav::test::await(d.repository->entriesForSection(QStringLiteral("my-identity"))).entries;
            ASSERT_EQ(identities.size(), 1) << "one identity, updated in place";
            EXPECT_EQ(identities.front().id, QStringLiteral("identity-1"));
            EXPECT_EQ(identities.front().data.value(QStringLiteral("primaryEmail")), QStringLiteral("iris@vale.test"));
            EXPECT_EQ(identities.front().data.value(QStringLiteral("legalLastName")), QStringLiteral("Vale"));
        } else {
            // The page's Back, with nothing typed, leaves for the dashboard.
            press("myIdentityBack");
            ASSERT_TRUE(d.probe.waitFor([&] { return s.location() == QStringLiteral("/en/vault"); }))
                << s.location().toStdString();
        }
        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("sectionGrid")));

        // The identity's section address is the identity page too, never a
        // section page of a section that is not one.
        d.t.scope->router().go(QStringLiteral("/en/vault/my-identity"));
        ASSERT_TRUE(d.probe.waitShown(QStringLiteral("myIdentityBody")));
        EXPECT_EQ(s.location(), QStringLiteral("/en/my-identity"));
        EXPECT_FALSE(d.visible(QStringLiteral("sectionScreen")));
        press("myIdentityBack");
        ASSERT_TRUE(d.probe.waitFor([&] { return s.location() == QStringLiteral("/en/vault"); }))
            << s.location().toStdString();
    }
}
