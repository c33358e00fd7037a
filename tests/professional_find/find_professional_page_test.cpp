// The find-a-professional and profile pages in the root view, the
// professional service filled through its seam: the empty directory, the
// filters and the search driven through the page, "Clear filters", the mode,
// the verifier choice over the customer-surface store, the cards' marks, the
// profile, the result line in Arabic, and the round through Security &
// Delivery to the business tab.
#include "design/tav_palette.h"
#include "features/professional/professional_scope.h"
#include "l10n/app_localizations.h"
#include "security_delivery/pellory_delivery_tab.h"
#include "support/keyboard_page.h"
#include "support/professional_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <optional>

namespace tav::test {
namespace {

// Parses the four-professional fixture afresh on each call. The tests below rely on its order,
// ids, ratings, languages and connections, so a change to the JSON file changes their expected
// values.
ProfessionalSeed smallSeed()
{
    return tools::readProfessionalSeed(QStringLiteral(TAV_FIXTURES_DIR "/professionals_small.json"));
}

// Reads "text" through the property system, so it works for QML items of whatever type; an item
// without that property contributes an empty string instead of being skipped.
QStringList textsOf(const QList<QQuickItem*>& items)
{
    QStringList out;
    for (QQuickItem* item : items)
        out.append(item->property("text").toString());
    return out;
}

// A page of the root view over a professional service filled with `seed`
// and the stored preference values, animations off.
struct ProPage {
    // The path comes without its locale, since the constructor puts "/en" or "/ar" in front. The
    // preference values go into the scope as it is built, which lets a test start from an already
    // stored document.
    explicit ProPage(ProfessionalSeed seed = {}, const QString& path = QStringLiteral("/professional/find"),
                     const QString& locale = QStringLiteral("en"), QHash<QString, PreferenceStore::Value> values = {},
                     QSize size = {1280, 900}, bool dark = true)
        : t(KeyboardPage::withLook(std::move(values), locale, dark), [](AppScopeOptions& o) { o.reduceMotion = true; }),
          probe(*t.scope, size)
    {
        // The seed and the provider must be in place before the navigation at the end, because the
        // first page opened already reads the directory.
        seam.seed = std::move(seed);
        // The lambda keeps this and hands out a reference to the member, so a ProPage has to stay
        // at the address where it was built.
        t.scope->registry().provide<ProfessionalServiceSeam>([this]() -> ProfessionalServiceSeam& { return seam; });
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        go(QLatin1Char('/') + locale + path);
    }
    void go(const QString& location)
    {
        // Takes a full location with the locale prefix, unlike the constructor's path.
        t.scope->router().go(location);
        EXPECT_TRUE(probe.idle());
    }
    QQuickItem* item(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    QString text(const QString& name) const
    {
        QQuickItem* it = item(name);
        // A missing item gives a marker text, so a comparison fails with a readable value instead
        // of dereferencing null.
        return it ? it->property("text").toString() : QStringLiteral("<absent>");
    }
    bool shows(const QString& name) const { return item(name) != nullptr; }
    // The ASSERT macros return from this helper only; the calling test goes on after a failed
    // click, with the failure recorded.
    void click(const QString& name)
    {
        ASSERT_TRUE(probe.idle());
        QQuickItem* it = item(name);
        // Looked up only after the page has settled, so the pointer belongs to the page as it now
        // stands.
        ASSERT_TRUE(it) << name.toStdString();
        probe.reveal(it);
        probe.click(it);
        ASSERT_TRUE(probe.idle());
    }
    void search(const QString& text)
    {
        QQuickItem* field = item(QStringLiteral("professionalSearch"));
        ASSERT_TRUE(field);
        field->forceActiveFocus();
        // Ctrl+A and Delete empty the field first, so each call replaces the previous query
        // instead of adding to it. Searching for an empty string therefore clears the search.
        QTest::keyClick(probe.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(probe.window(), Qt::Key_Delete);
        probe.type(field, text);
        ASSERT_TRUE(probe.idle());
    }
    void openFilters()
    {
        // The button toggles the panel, so clicking it while the panel is open would close it;
        // hence the check first.
        if (!shows(QStringLiteral("professionalFiltersPanel")))
            click(QStringLiteral("professionalFiltersButton"));
    }
    // Entry `index` of the language or rating list.
    void choose(const char* combo, int index)
    {
        // The combos can only be reached with the panel open. The index counts the entries offered
        // at that moment: for languages, 0 is "Arabic" while none is set but "All" once one is.
        openFilters();
        probe.choose(item(QString::fromLatin1(combo)), index, QuickProbe::By::Mouse);
        ASSERT_TRUE(probe.idle());
    }
    // Dereferences the combo without a check, so the filters panel must be open before the call.
    int comboCount(const char* combo) const { return item(QString::fromLatin1(combo))->property("count").toInt(); }
    // The ids of the cards shown, in order.
    QStringList cards() const
    {
        // Collects the text of the name labels, so the result compares with kSmith and its
        // neighbours, not with ids such as pro-smith.
        QStringList ids;
        for (QQuickItem* card : visibleAllByName(probe.window()->contentItem(), QStringLiteral("professionalCardName")))
            ids.append(card->property("text").toString());
        return ids;
    }
    // A card's object name carries the professional's id, so "pro-berg" is looked up as
    // professionalCard_pro-berg.
    QQuickItem* card(const char* id) const { return item(QStringLiteral("professionalCard_") + QLatin1String(id)); }
    QStringList marks(const char* id) const
    {
        // The search stays inside one card, so marks of other cards do not leak in. A card without
        // marks gives an empty list, while a card that is not there gives the "<absent>" marker,
        // so the two cannot be confused.
        QQuickItem* c = card(id);
        return c ? textsOf(visibleAllByName(c, QStringLiteral("professionalMarkText"))) : QStringList{"<absent>"};
    }
    // The controller from the page's own scope, so a test reads the state that the page has just
    // changed.
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }

    // The member order matters: probe is built from the scope in t, so t must come before it, and
    // seam comes first so that it is destroyed last, after the scope whose registry refers to it.
    ProfessionalServiceSeam seam;
    TestScope t;
    QuickProbe probe;
};

// Display names as the fixture spells them, used both for the card lists and for the verifiers'
// names.
const QString kSmith = QStringLiteral("Jane Smith");
const QString kHaddad = QStringLiteral("Omar Haddad");
const QString kBerg = QStringLiteral("Lena Berg");
const QString kOkafor = QStringLiteral("Ade Okafor");

// An empty directory and a search without matches are separate states. With nobody in the
// directory the first must win, even when a query, a type and a minimum rating are all set.
TEST(FindProfessionalPage, AnEmptyDirectoryShowsItsEmptyStateWhateverIsTypedOrFiltered)
{
    ProPage p;
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("professionalEmptyDirectory")));
    EXPECT_EQ(p.text(QStringLiteral("professionalResultCount")), QStringLiteral("0 professionals found"));
    EXPECT_EQ(p.text(QStringLiteral("professionalFindTitle")), QStringLiteral("Find a Professional"));
    EXPECT_FALSE(p.shows(QStringLiteral("professionalVerifierBanner")));

    p.openFilters();
    // The languages offered come from the professionals themselves, so an empty directory offers
    // none and the closed combo reads "All".
    EXPECT_EQ(p.comboCount("professionalLanguageCombo"), 0);
    EXPECT_EQ(p.text(QStringLiteral("professionalLanguageText")), QStringLiteral("All"));
    EXPECT_EQ(p.text(QStringLiteral("professionalRatingText")), QStringLiteral("Any"));

    p.search(QStringLiteral("smith"));
    p.click(QStringLiteral("professionalTypePill_lawyer"));
    p.choose("professionalRatingCombo", 1);
    EXPECT_EQ(p.text(QStringLiteral("professionalRatingText")), QStringLiteral("4.5+"));
    EXPECT_TRUE(p.shows(QStringLiteral("professionalEmptyDirectory")));
    // With three criteria active, this is where a page that looked only at the filtered list would
    // wrongly switch to the no-results state.
    EXPECT_FALSE(p.shows(QStringLiteral("professionalNoResults")));
    EXPECT_EQ(p.text(QStringLiteral("professionalResultCount")), QStringLiteral("0 professionals found"));
}

// Runs each criterion alone on one shared page, then a pair of filters that excludes everybody.
// The cards must keep the directory's order, whichever criterion picks them.
TEST(FindProfessionalPage, TheFiltersAndTheSearchPickTheCardsInDirectoryOrder)
{
    ProPage p(smallSeed());
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("professionalCard_pro-smith")));
    EXPECT_EQ(p.cards(), (QStringList{kSmith, kHaddad, kBerg, kOkafor}));
    EXPECT_EQ(p.text(QStringLiteral("professionalResultCount")), QStringLiteral("4 professionals found"));

    // The language options: every key of the directory once, ascending, labelled.
    p.openFilters();
    // Six entries and no "All", since that entry is offered only once a language is set.
    EXPECT_EQ(p.comboCount("professionalLanguageCombo"), 6);
    QStringList labels;
    for (int i = 0; i < 6; ++i) {
        QString label;
        // textAt is a method of the QML combo, so it is called by name through the meta object; it
        // gives the label the user sees, not the language key.
        QMetaObject::invokeMethod(p.item(QStringLiteral("professionalLanguageCombo")), "textAt",
                                  Q_RETURN_ARG(QString, label), Q_ARG(int, i));
        labels.append(label);
    }
    EXPECT_EQ(labels, (QStringList{"Arabic", "English", "French", "German", "Igbo", "Yoruba"}));

    // Each row changes the same page, one criterion at a time. Language index 2 is French, which
    // only Smith speaks. The query " SMITH " shows that case and outer spaces do not count, and it
    // finds two people: Jane Smith by name and Omar Haddad by his firm, Smithfield Notaries.
    const struct {
        const char* name;
        std::function<void(ProPage&)> act;
        QStringList shown;
    } rows[] = {
        {"type", [](ProPage& p) { p.click(QStringLiteral("professionalTypePill_notary")); }, {kHaddad}},
        {"language", [](ProPage& p) { p.choose("professionalLanguageCombo", 2); }, {kSmith}},
        // 4.5 passes, 4.49 and a rating that is no number do not.
        {"minimum 4.5", [](ProPage& p) { p.choose("professionalRatingCombo", 1); }, {kSmith, kHaddad}},
        {"query in a name", [](ProPage& p) { p.search(QStringLiteral(" SMITH ")); }, {kSmith, kHaddad}},
        {"query in a firm", [](ProPage& p) { p.search(QStringLiteral("family office")); }, {kOkafor}},
        {"query in a specialty", [](ProPage& p) { p.search(QStringLiteral("TRUST acc")); }, {kBerg}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.act(p);
        EXPECT_EQ(p.cards(), row.shown);
        // The expected line comes from the localizations with the row's own count, so rows with
        // one card also cover the singular form.
        EXPECT_EQ(p.text(QStringLiteral("professionalResultCount")),
                  lookupAppLocalizations(u"en").findProResults(row.shown.size()));
        // The query and the filters are undone separately because "Clear filters" leaves the
        // search alone. After a row that only searched, the link is absent and there is nothing to
        // click.
        p.search(QString());
        if (p.shows(QStringLiteral("professionalClearFilters")))
            p.click(QStringLiteral("professionalClearFilters"));
        // All four cards must be back before the next row, or a leftover criterion could make that
        // row pass or fail for the wrong reason.
        EXPECT_EQ(p.cards().size(), 4);
    }

    // A combination that passes nobody.
    p.click(QStringLiteral("professionalTypePill_accountant"));
    // A minimum of 4.5 leaves only Smith, a lawyer, and Haddad, a notary, so together with the
    // accountant type nobody remains; Berg misses it with 4.49.
    p.choose("professionalRatingCombo", 1);
    EXPECT_TRUE(p.cards().isEmpty());
    EXPECT_TRUE(p.shows(QStringLiteral("professionalNoResults")));
    EXPECT_FALSE(p.shows(QStringLiteral("professionalEmptyDirectory")));
    EXPECT_EQ(p.text(QStringLiteral("professionalResultCount")), QStringLiteral("0 professionals found"));
}

// The search is no filter as far as the link is concerned: typing does not bring the link up, and
// clicking the link does not empty the field. The query "smith" stays set through the whole test,
// so each card list below is already narrowed to Smith and Haddad.
TEST(FindProfessionalPage, ClearFiltersShowsWithAFilterOnlyAndKeepsTheSearch)
{
    ProPage p(smallSeed());
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("professionalCard_pro-smith")));
    p.openFilters();
    EXPECT_FALSE(p.shows(QStringLiteral("professionalClearFilters")));
    p.search(QStringLiteral("smith"));
    EXPECT_FALSE(p.shows(QStringLiteral("professionalClearFilters")));

    // The gold Filters button while the panel is open.
    EXPECT_EQ(p.item(QStringLiteral("professionalFiltersButton"))->property("iconColor").value<QColor>(),
              darkPalette().gold);

    // "Lawyer" twice stays; "All" clears.
    const auto selected = [&](const char* pill) {
        return p.item(QStringLiteral("professionalTypePill_") + QLatin1String(pill))->property("selected").toBool();
    };
    EXPECT_TRUE(selected("all"));
    p.click(QStringLiteral("professionalTypePill_lawyer"));
    p.click(QStringLiteral("professionalTypePill_lawyer"));
    EXPECT_TRUE(selected("lawyer"));
    EXPECT_FALSE(selected("all"));
    // Both match the query, but Haddad is a notary, so the lawyer type leaves Smith alone.
    EXPECT_EQ(p.cards(), QStringList{kSmith});
    p.click(QStringLiteral("professionalTypePill_all"));
    EXPECT_TRUE(selected("all"));
    EXPECT_EQ(p.cards(), (QStringList{kSmith, kHaddad}));

    // 4.5+ shows the link; clearing puts "Any" back, hides it and keeps the search.
    p.choose("professionalRatingCombo", 1);
    // An ASSERT, since the following click needs the link to be there.
    ASSERT_TRUE(p.shows(QStringLiteral("professionalClearFilters")));
    p.click(QStringLiteral("professionalClearFilters"));
    EXPECT_FALSE(p.shows(QStringLiteral("professionalClearFilters")));
    EXPECT_EQ(p.text(QStringLiteral("professionalRatingText")), QStringLiteral("Any"));
    EXPECT_EQ(p.text(QStringLiteral("professionalSearch")), QStringLiteral("smith"));
    EXPECT_EQ(p.cards(), (QStringList{kSmith, kHaddad}));

    // A set language offers "All" first, which clears it.
    p.choose("professionalLanguageCombo", 0);
    EXPECT_EQ(p.text(QStringLiteral("professionalLanguageText")), QStringLiteral("Arabic"));
    EXPECT_EQ(p.cards(), QStringList{kHaddad});
    // The same index now means something else: with Arabic set, "All" has moved in front of the
    // languages.
    p.choose("professionalLanguageCombo", 0);
    EXPECT_EQ(p.text(QStringLiteral("professionalLanguageText")), QStringLiteral("All"));
    EXPECT_FALSE(p.shows(QStringLiteral("professionalClearFilters")));

    // Closing the panel greys the button again.
    p.click(QStringLiteral("professionalFiltersButton"));
    EXPECT_FALSE(p.shows(QStringLiteral("professionalFiltersPanel")));
    // Checks only that the gold is gone, not which colour takes its place.
    EXPECT_NE(p.item(QStringLiteral("professionalFiltersButton"))->property("iconColor").value<QColor>(),
              darkPalette().gold);
}

// The mode is compared exactly, including case: "Verifier" with a capital gives the ordinary page,
// as do an unknown value and no query at all.
TEST(FindProfessionalPage, OnlyTheModeVerifierGivesTheVerifierTitleAndBanner)
{
    const struct {
        const char* query;
        bool verifier;
    } rows[] = {{"?mode=verifier", true}, {"?mode=Verifier", false}, {"?mode=x", false}, {"", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        // A new page for each row, so no mode carries over from the one before. Title and banner
        // do not depend on the directory, so an empty seed is enough.
        ProPage p({}, QStringLiteral("/professional/find") + QLatin1String(row.query));
        ASSERT_TRUE(p.probe.waitShown(QStringLiteral("professionalEmptyDirectory")));
        EXPECT_EQ(p.text(QStringLiteral("professionalFindTitle")),
                  row.verifier ? QStringLiteral("Add a verifier") : QStringLiteral("Find a Professional"));
        EXPECT_EQ(p.shows(QStringLiteral("professionalVerifierBanner")), row.verifier);
    }
}

// Marks come from two sources: the connections in the directory and the verifiers in the stored
// business settings. The store is therefore written as a document before the page exists.
TEST(FindProfessionalPage, CardsMarkActiveConnectionsAndChosenVerifiersAndOpenTheProfile)
{
    PelloryProSettings settings;
    // Okafor's firm and email stay empty and his status is "approved"; the card is marked all the
    // same.
    settings.verifiers = {{QStringLiteral("pro-okafor"), kOkafor, {}, {}, QStringLiteral("approved")}};
    DemoSurfaceState state;
    state.pelloryDelivery = DemoPelloryDelivery{}.copyWith({.settings = FreeJson(settings.toJson())});
    ProPage p(smallSeed(), QStringLiteral("/professional/find"), QStringLiteral("en"),
              {{customerSurfaceKey, QString::fromStdString(state.toDocument())}});
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("professionalCard_pro-smith")));
    // An active connection and a pending request each show a mark, while an ended one shows none,
    // although the profile still names it.
    EXPECT_EQ(p.marks("pro-smith"), QStringList{"Connected"});
    EXPECT_EQ(p.marks("pro-haddad"), QStringList{"Requested"});
    EXPECT_EQ(p.marks("pro-berg"), QStringList{}); // revoked: past
    EXPECT_EQ(p.marks("pro-okafor"), QStringList{"Chosen as verifier"});
    // Outside the verifier mode nothing is offered to choose.
    EXPECT_FALSE(p.shows(QStringLiteral("professionalChooseVerifier")));

    QQuickItem* berg = p.card("pro-berg");
    EXPECT_EQ(visibleByName(berg, QStringLiteral("professionalCardType"))->property("text").toString(),
              QStringLiteral("Accountant · Berg & Co"));
    // The rating keeps both decimals. Rounded to one it would read 4.5 and seem to contradict the
    // 4.5+ filter, which leaves Berg out.
    EXPECT_EQ(visibleByName(berg, QStringLiteral("professionalCardRating"))->property("text").toString(),
              QStringLiteral("4.49"));
    // The card keeps the languages in the professional's own order, whereas the filter list sorts
    // them.
    EXPECT_EQ(visibleByName(p.card("pro-okafor"), QStringLiteral("professionalCardLanguages"))->property("text").toString(),
              QStringLiteral("Yoruba, Igbo, English"));
    EXPECT_EQ(visibleByName(p.card("pro-okafor"), QStringLiteral("professionalCardRating"))->property("text").toString(),
              QStringLiteral("Not rated yet"));

    // From the keyboard, Return on a card opens its profile.
    QQuickItem* open = visibleByName(berg, QStringLiteral("professionalCardOpen"));
    ASSERT_TRUE(open);
    // The card is brought into view and focused as if by Tab, so Return is delivered to it without
    // a mouse click.
    p.probe.reveal(open);
    open->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(p.probe.window(), Qt::Key_Return);
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("professionalProfileScreen")));
    // The id from the card becomes the last part of the location, and the locale prefix is kept.
    EXPECT_EQ(p.t.scope->router().location(), QStringLiteral("/en/professional/pro-berg"));
}

// Adding a verifier rewrites a settings object that also holds triggers, the confirmation rule and
// the owner's confirmation, beside a matrix in the same delivery record. Each is given a value
// beforehand, so losing one in the write would show.
TEST(FindProfessionalPage, ChoosingAVerifierAddsItOnceAndKeepsTheRestOfTheStore)
{
    PelloryProSettings settings;
    settings.triggers = {QStringLiteral("founder_death")};
    settings.confirmationRule = QStringLiteral("all");
    settings.ownerConfirmed = true;
    const OrderedJson matrix = OrderedJson::parse(R"({"b-1":["legal"]})");
    DemoSurfaceState state;
    state.pelloryDelivery =
        DemoPelloryDelivery{}.copyWith({.matrix = FreeJson(matrix), .settings = FreeJson(settings.toJson())});
    ProPage p(smallSeed(), QStringLiteral("/professional/find?mode=verifier"), QStringLiteral("en"),
              {{customerSurfaceKey, QString::fromStdString(state.toDocument())}});
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("professionalCard_pro-haddad")));
    QQuickItem* haddad = p.card("pro-haddad");
    QQuickItem* choose = visibleByName(haddad, QStringLiteral("professionalChooseVerifier"));
    ASSERT_TRUE(choose);
    p.probe.reveal(choose);
    p.probe.click(choose);
    ASSERT_TRUE(p.probe.idle());

    // Read back from the controller's state instead of the screen, so this checks what was stored
    // and not just what is displayed.
    const PelloryProSettings stored =
        PelloryProSettings::fromJson(p.surface().state().pelloryDelivery->settings.json());
    // Must stop the test on a wrong size, because at(0) on an empty list is not allowed. Exactly
    // one entry also rules out a duplicate.
    ASSERT_EQ(stored.verifiers.size(), 1);
    EXPECT_EQ(stored.verifiers.at(0).id, QStringLiteral("pro-haddad"));
    EXPECT_EQ(stored.verifiers.at(0).name, kHaddad);
    EXPECT_EQ(stored.verifiers.at(0).firmName, QStringLiteral("Smithfield Notaries"));
    EXPECT_EQ(stored.verifiers.at(0).email, QStringLiteral("omar@smithfield.test"));
    // A newly chosen verifier starts as pending; choosing does not approve.
    EXPECT_EQ(stored.verifiers.at(0).status, QStringLiteral("pending"));
    EXPECT_EQ(stored.triggers, settings.triggers);
    EXPECT_EQ(stored.confirmationRule, settings.confirmationRule);
    EXPECT_TRUE(stored.ownerConfirmed);
    EXPECT_EQ(p.surface().state().pelloryDelivery->matrix.json(), matrix);

    // The card now says so and offers no second choice; the notice names the professional.
    EXPECT_EQ(p.marks("pro-haddad"), (QStringList{"Requested", "Chosen as verifier"}));
    // The card is looked up again, so the check does not depend on the earlier pointer surviving
    // the list's update.
    EXPECT_FALSE(visibleByName(p.card("pro-haddad"), QStringLiteral("professionalChooseVerifier")));
    // The notice may appear after the page has settled, so its text is waited for.
    EXPECT_TRUE(p.probe.waitFor([&] {
        return p.probe.byText(QStringLiteral("Omar Haddad was added to your verifiers.")) != nullptr;
    }));
}

// The same id, pro-smith, is unknown to an empty directory and known to the seeded one, so the
// outcome depends on the directory and not on the form of the id.
TEST(ProfessionalProfilePage, NotFoundOnAnEmptyDirectoryAndTheDetailsOfASeededOne)
{
    {
        ProPage empty({}, QStringLiteral("/professional/pro-smith"));
        ASSERT_TRUE(empty.probe.waitShown(QStringLiteral("professionalNotFound")));
        EXPECT_EQ(empty.text(QStringLiteral("professionalNotFound")), QStringLiteral("This professional could not be found."));
        EXPECT_EQ(empty.item(QStringLiteral("professionalNotFound"))->property("color").value<QColor>(),
                  darkPalette().textMuted);
        // Moves from one unknown id to another, checking that the not-found text also holds when
        // only the id in the location changes.
        empty.go(QStringLiteral("/en/professional/x"));
        EXPECT_TRUE(empty.probe.waitShown(QStringLiteral("professionalNotFound")));
    }
    ProPage p(smallSeed(), QStringLiteral("/professional/pro-smith"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("professionalProfileName")));
    EXPECT_EQ(p.text(QStringLiteral("professionalProfileName")), kSmith);
    EXPECT_EQ(p.text(QStringLiteral("professionalProfileType")), QStringLiteral("Lawyer · Harbor Law"));
    // Looks the row up on every call, so the same lambda serves each profile the test moves on to.
    const auto detail = [&](const char* name) {
        return visibleByName(p.item(QString::fromLatin1(name)), QStringLiteral("professionalDetailValue"))
            ->property("text")
            .toString();
    };
    EXPECT_EQ(detail("professionalProfileConnection"), QStringLiteral("Connected"));
    EXPECT_EQ(detail("professionalProfileLanguages"), QStringLiteral("English, French"));
    EXPECT_EQ(detail("professionalProfileSpecialties"), QStringLiteral("Probate, Estate planning"));
    EXPECT_EQ(detail("professionalProfileRating"), QStringLiteral("4.8"));
    EXPECT_EQ(detail("professionalProfileEmail"), QStringLiteral("jane@harborlaw.test"));

    // A past connection reads as it ended; an id the directory lacks is not found.
    p.go(QStringLiteral("/en/professional/pro-berg"));
    // Waits for the new name, not merely for the label: the previous profile shows the same item,
    // so a wait for its presence could end too early.
    ASSERT_TRUE(p.probe.waitText(QStringLiteral("professionalProfileName"), kBerg));
    EXPECT_EQ(detail("professionalProfileConnection"), QStringLiteral("Revoked"));
    p.go(QStringLiteral("/en/professional/pro-okafor"));
    ASSERT_TRUE(p.probe.waitText(QStringLiteral("professionalProfileName"), kOkafor));
    // Okafor has no connection at all, which reads differently from Berg's ended one.
    EXPECT_EQ(detail("professionalProfileConnection"), QStringLiteral("Not connected"));
    // Ids are matched with their case, so the capital spelling of an existing id finds nobody.
    p.go(QStringLiteral("/en/professional/PRO-SMITH"));
    EXPECT_TRUE(p.probe.waitShown(QStringLiteral("professionalNotFound")));
}

// Arabic has six plural forms, and the rows take one number for each: 0, 1, 2, 3 for the few, 11
// for the many, and 100 for the rest. The first three are written without a digit.
TEST(FindProfessionalPage, ArabicCountsTheResultsInItsFormsAndMirrors)
{
    const struct {
        int n;
        const char* text;
    } rows[] = {{0, "لا يوجد محترفون"}, {1, "محترف واحد"},    {2, "محترفان"},
                {3, "3 محترفين"},       {11, "11 محترفًا"}, {100, "100 محترف"}};
    for (const auto& row : rows)
        EXPECT_EQ(lookupAppLocalizations(u"ar").findProResults(row.n), QString::fromUtf8(row.text)) << row.n;

    ProPage p(smallSeed(), QStringLiteral("/professional/find"), QStringLiteral("ar"));
    ASSERT_TRUE(p.probe.waitShown(QStringLiteral("professionalCard_pro-smith")));
    // Four falls in the same form as 3, so the noun matches that row with only the digit changed.
    EXPECT_EQ(p.text(QStringLiteral("professionalResultCount")), QStringLiteral("4 محترفين"));
    p.search(QStringLiteral("zzz"));
    EXPECT_EQ(p.text(QStringLiteral("professionalResultCount")), QString::fromUtf8("لا يوجد محترفون"));
    // The query "zzz" hid every card, and Haddad's is needed again below.
    p.search(QString());
    // The tile stands right of the title, and the language labels are Arabic.
    QQuickItem* tile = p.item(QStringLiteral("professionalFindTile"));
    QQuickItem* title = p.item(QStringLiteral("professionalFindTitle"));
    ASSERT_TRUE(tile && title);
    // Both positions are mapped to the scene, since x alone is relative to each item's own parent.
    // In a left-to-right layout the comparison would come out the other way round.
    EXPECT_GT(tile->mapToScene({0, 0}).x(), title->mapToScene({0, 0}).x());
    EXPECT_EQ(visibleByName(p.card("pro-haddad"), QStringLiteral("professionalCardLanguages"))->property("text").toString(),
              QString::fromUtf8("العربية، الإنجليزية"));
}

// The business tab's "Add a Verifier Professional" leads here; the verifier
// chosen is on the tab when Security & Delivery opens again, and a trigger
// ticked afterwards keeps it.
TEST(FindProfessionalPage, AVerifierChosenFromTheBusinessTabIsOnItWhenItOpensAgain)
{
    Tab p;
    ProfessionalServiceSeam seam{smallSeed()};
    // Registered before the tab opens, so the find page reached from it already sees the seeded
    // directory.
    p.t.scope->registry().provide<ProfessionalServiceSeam>([&]() -> ProfessionalServiceSeam& { return seam; });
    p.open();
    p.click("pelloryDeliveryAddVerifier");
    // The click leads to another page, so the card is waited for instead of being looked up at
    // once.
    QQuickItem* card = p.probe.waitItem(QStringLiteral("professionalCard_pro-berg"));
    ASSERT_TRUE(card);
    EXPECT_EQ(p.text("professionalFindTitle"), QStringLiteral("Add a verifier"));
    QQuickItem* choose = visibleByName(card, QStringLiteral("professionalChooseVerifier"));
    ASSERT_TRUE(choose);
    p.probe.reveal(choose);
    p.probe.click(choose);
    ASSERT_TRUE(p.probe.idle());

    // Opening the tab anew makes it show the verifier from the stored settings, which proves that
    // the choice outlived the find page.
    p.open();
    QQuickItem* row = p.item("pelloryDeliveryVerifier_0");
    ASSERT_TRUE(row);
    EXPECT_EQ(visibleByName(row, QStringLiteral("personName"))->property("text").toString(), kBerg);
    QQuickItem* status = visibleByName(row, QStringLiteral("personStatus"));
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("PENDING"));
    // The value is in alpha, red, green, blue order, so the leading FF also requires the status
    // colour to be fully opaque.
    EXPECT_EQ(status->property("color").value<QColor>().rgba(), 0xFFE0A53C);

    // Ticking a trigger writes the settings again. If the tab worked from a copy made before the
    // verifier was chosen, this write would drop him.
    p.click("pelloryDeliveryTrigger_legal_death");
    ASSERT_EQ(p.stored().verifiers.size(), 1);
    EXPECT_EQ(p.stored().verifiers.at(0).id, QStringLiteral("pro-berg"));
    EXPECT_EQ(p.stored().triggers, QStringList{QStringLiteral("legal_death")});
}

// The personal tab's link leads to the same choice, which lands in the
// business settings; the personal delivery settings have no verifiers.
TEST(FindProfessionalPage, AVerifierChosenFromThePersonalTabLandsInTheBusinessSettings)
{
    Tab p;
    ProfessionalServiceSeam seam{smallSeed()};
    p.t.scope->registry().provide<ProfessionalServiceSeam>([&]() -> ProfessionalServiceSeam& { return seam; });
    const QString personalKey = QStringLiteral("testavia.delivery-settings");
    // Kept as an optional, so a key that was absent before must still be absent afterwards; an
    // empty value would not pass for it.
    const std::optional<QString> personalBefore = p.t.scope->preferences().getString(personalKey);
    p.t.scope->router().go(QStringLiteral("/en/vault/security-delivery"));
    QQuickItem* link = p.probe.waitItem(QStringLiteral("securityDeliveryFindVerifier"));
    ASSERT_TRUE(link);
    p.probe.reveal(link);
    p.probe.click(link);
    QQuickItem* card = p.probe.waitItem(QStringLiteral("professionalCard_pro-smith"));
    ASSERT_TRUE(card);
    QQuickItem* choose = visibleByName(card, QStringLiteral("professionalChooseVerifier"));
    ASSERT_TRUE(choose);
    p.probe.reveal(choose);
    p.probe.click(choose);
    ASSERT_TRUE(p.probe.idle());
    // stored() gives the business settings, although the route began on the personal tab.
    ASSERT_EQ(p.stored().verifiers.size(), 1);
    EXPECT_EQ(p.stored().verifiers.at(0).id, QStringLiteral("pro-smith"));
    EXPECT_EQ(p.t.scope->preferences().getString(personalKey), personalBefore);

    p.open();
    QQuickItem* row = p.item("pelloryDeliveryVerifier_0");
    ASSERT_TRUE(row);
    EXPECT_EQ(visibleByName(row, QStringLiteral("personName"))->property("text").toString(), kSmith);
}

// A filtered list (which tav_shot cannot set) in both languages and themes,
// wide and narrow, into build/shots/professional_find/.
TEST(FindProfessionalPage, Pictures)
{
    // Saving an image does not create directories, so the target has to exist first.
    QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
    for (const char* locale : {"en", "ar"})
        for (const bool dark : {true, false})
            for (const int width : {1280, 700}) {
                // Locale, theme and size are fixed when a ProPage is built, so each combination
                // gets its own.
                ProPage p(smallSeed(), QStringLiteral("/professional/find?mode=verifier"), QString::fromLatin1(locale),
                          {}, {width, 900}, dark);
                ASSERT_TRUE(p.probe.waitShown(QStringLiteral("professionalCard_pro-smith")));
                // All four names contain an "a", so the query alone hides nobody and the two
                // combos do the narrowing.
                p.search(QStringLiteral("a"));
                p.choose("professionalLanguageCombo", 1);
                p.choose("professionalRatingCombo", 0);
                // Takes the focus off the field so that no text cursor ends up in the picture.
                p.item(QStringLiteral("professionalSearch"))->setFocus(false);
                ASSERT_TRUE(p.probe.idle());
                // The first arg call fills %1 and %2 together and the second fills %3, giving
                // names such as filtered_en_dark_1280.png. A later run overwrites the earlier
                // pictures.
                EXPECT_TRUE(p.probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/filtered_%1_%2_%3.png")
                                                    .arg(QLatin1String(locale), dark ? u"dark" : u"light")
                                                    .arg(width)));
            }
}

} // namespace
} // namespace tav::test
