// The search engine on small hand-made indexes, and the index built from the
// catalogue in English and French.
#include "features/pellory/wizard_catalogue.h"
#include "features/pellory/wizard_i18n.h"
#include "features/search/search_engine.h"
#include "features/search/search_index.h"
#include "l10n/schema_i18n.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/section_labels.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tav;

namespace {

// Builds an index entry with a fixed breadcrumb, action and route. Arguments come in the order the
// tests vary them, not in that of makeSearchableItem. The breadcrumb is searchable too, so
// "personal" and "vault" are words that each of these entries carries.
SearchableItem item(const QString& title, SearchItemType type = SearchItemType::personalEntryType,
                    const QString& scope = QStringLiteral("personal"), const QStringList& aliases = {},
                    const QString& subtitle = {})
{
    return makeSearchableItem(type, scope, title, subtitle, {QStringLiteral("Personal Vault")}, QStringLiteral("Open"),
                              QStringLiteral("/vault/x"), aliases);
}

// The result limit stays at its default, which the cap test below finds to be 12. A test that
// needs all hits has to raise the limit itself.
SearchRequest request(SearchScope scope = SearchScope::current, const QString& vault = QStringLiteral("personal"))
{
    SearchRequest r;
    r.scope = scope;
    r.currentVault = vault;
    return r;
}

// Keeps the ranking order, so comparing the list checks which items were found and how they were
// ranked in one step.
QStringList titles(const SearchHits& hits)
{
    QStringList out;
    for (const SearchHit& h : hits.results)
        out.append(h.item.title);
    return out;
}

// Returns the first match, or null when there is none. The pointer refers into the list passed in,
// so that list must outlive it and stay unchanged. Type is part of the search because a form and
// its fields, or a wizard and its first step, share one route.
const SearchableItem* findItem(const QList<SearchableItem>& index, SearchItemType type, const QString& route,
                               const std::optional<QString>& scrollTo = std::nullopt)
{
    const auto it = std::find_if(index.begin(), index.end(), [&](const SearchableItem& i) {
        // Leaving scrollTo out is a condition, not a wildcard: an empty optional equals only
        // another empty optional, so the default finds places that open without scrolling to a
        // field.
        return i.type == type && i.route == route && i.scrollTo == scrollTo;
    });
    return it == index.end() ? nullptr : &*it;
}

} // namespace

TEST(SearchEngine, GradesAndScoresFollowHowMuchOfAWordWasTyped)
{
    // A full word earns 80 points in the title, and the whole query being the title adds 100,
    // hence 180. A typed beginning of a word earns 0.85 of the 80 (68) and a query word running
    // past the title's word 0.7 (56). "pa" is too short to count as a beginning, and "passport
    // xyz" fails because all its words must match.
    struct Case {
        const char* query;
        double score; // 0: no match
    } const cases[] = {
        {"Passport", 100 + 80},
        {"pass", 0.85 * 80},
        {"passports", 0.7 * 80},
        {"pa", 0},
        {"passport xyz", 0},
        {"PASSPORT", 180},
        {"  ", 0},
        // A repeated token counts twice; the whole query is no longer the title.
        {"passport passport", 160},
        {"", 0},
        {" -/(),&_ ", 0},
    };
    const QList<SearchableItem> index{item(QStringLiteral("Passport"))};
    for (const Case& c : cases) {
        const SearchHits hits = searchIndex(index, QString::fromUtf8(c.query), request());
        // Comparing a double with zero exactly is fine here, as the value is the literal from the
        // table and was never computed.
        if (c.score == 0) {
            EXPECT_TRUE(hits.results.isEmpty()) << c.query;
            EXPECT_EQ(hits.total, 0) << c.query;
        } else {
            // An assertion rather than an expectation, because the next line calls first(), which
            // must not run on an empty list.
            ASSERT_EQ(hits.results.size(), 1) << c.query;
            EXPECT_DOUBLE_EQ(hits.results.first().score, c.score) << c.query;
        }
    }
    // A query made of separators gives no tokens at all, which is why it finds nothing instead of
    // matching every item.
    EXPECT_TRUE(searchIndex(index, QStringLiteral(" -/ "), request()).tokens.isEmpty());
}

TEST(SearchEngine, SpellingsTiesAndScopes)
{
    // The order matters: "Bank form" stands before "Bank list" and "Ledger step" before "Ledger
    // both", so the expected rankings can come from the type rank alone and not from index order.
    const QList<SearchableItem> index{
        item(QStringLiteral("Résidence")),
        item(QStringLiteral("e.g. notes"), SearchItemType::wizardField),
        item(QStringLiteral("Bank form"), SearchItemType::personalEntryType),
        item(QStringLiteral("Bank list"), SearchItemType::wizardCategory, QStringLiteral("business")),
        item(QStringLiteral("Ledger step"), SearchItemType::wizardStep, QStringLiteral("business")),
        item(QStringLiteral("Ledger both"), SearchItemType::wizardCategory, QStringLiteral("both")),
    };
    // The firstScore of a case without expected titles is never read. The 80s arise because the
    // query is one word of a longer title, so the 100 for a whole title is not earned; "Résidence"
    // is the whole title and gets 180.
    struct Case {
        QString query;
        SearchRequest request;
        QStringList titles;
        double firstScore;
    } const cases[] = {
        {QStringLiteral("Résidence"), request(), {"Résidence"}, 180},
        {QStringLiteral("residence"), request(), {"Résidence"}, 180},
        {QStringLiteral("re\u0301sidence"), request(), {"Résidence"}, 180},
        // The full stop keeps "e.g." one token: "e" alone finds nothing.
        {QStringLiteral("e.g."), request(), {"e.g. notes"}, 80},
        {QStringLiteral("e"), request(), {}, 0},
        // Equal scores: the category before the entry type, though it comes later.
        {QStringLiteral("bank"), request(SearchScope::all), {"Bank list", "Bank form"}, 80},
        {QStringLiteral("bank"), request(), {"Bank form"}, 80},
        {QStringLiteral("ledger"), request(), {"Ledger both"}, 80},
        {QStringLiteral("ledger"),
         request(SearchScope::current, QStringLiteral("business")),
         {"Ledger both", "Ledger step"},
         80},
    };
    for (const Case& c : cases) {
        const SearchHits hits = searchIndex(index, c.query, c.request);
        EXPECT_EQ(titles(hits), c.titles) << c.query.toStdString();
        // The total counts matches before the limit is applied. These cases stay far below the
        // limit, so both numbers agree.
        EXPECT_EQ(hits.total, c.titles.size()) << c.query.toStdString();
        if (!hits.results.isEmpty())
            EXPECT_DOUBLE_EQ(hits.results.first().score, c.firstScore) << c.query.toStdString();
    }
}

TEST(SearchEngine, NormalisesAccentsAndSplitsAtSeparatorsButNotFullStops)
{
    // The accent is dropped whether it is part of the letter, as here, or a separate combining
    // mark, as in the next line, so both spellings meet in one form. Spaces at the ends go too.
    EXPECT_EQ(searchNormalize(QStringLiteral("Résidence")), QStringLiteral("residence"));
    EXPECT_EQ(searchNormalize(QStringLiteral(" re\u0301sidence ")), QStringLiteral("residence"));
    // The stroke of "Ø" is not a combining mark in Unicode and has no decomposition, so the letter
    // is lowered but does not become "o".
    EXPECT_EQ(searchNormalize(QStringLiteral("Øre")), QStringLiteral("øre"));
    // Runs of separators such as " (" or ")&" leave no empty tokens between the words.
    EXPECT_EQ(searchTokenize(QStringLiteral("e.g. tax-id/card (x)&y,z")),
              (QStringList{"e.g.", "tax", "id", "card", "x", "y", "z"}));
}

TEST(SearchEngine, AliasesScopeRankingAndTheCap)
{
    // Under "personal" the step drops out, and the category stays because scope "both" belongs to
    // either vault. Category and card both score 80 for the title word, and type rank puts the
    // category first although it stands last in the list.
    QList<SearchableItem> index{
        item(QStringLiteral("Treasury card"), SearchItemType::dashboardCard),
        item(QStringLiteral("Digital assets"), SearchItemType::dashboardCard, QStringLiteral("personal"),
             {QStringLiteral("treasury")}),
        item(QStringLiteral("Treasury step"), SearchItemType::wizardStep, QStringLiteral("business")),
        item(QStringLiteral("Treasury category"), SearchItemType::wizardCategory, QStringLiteral("both")),
    };
    // The alias earns 70 for the whole query and 40 for its token.
    SearchHits hits = searchIndex(index, QStringLiteral("treasury"), request());
    // The alias hit wins with 110 points over 80 for a title word, though "Digital assets" does
    // not show the typed word anywhere in its title.
    EXPECT_EQ(titles(hits), (QStringList{"Digital assets", "Treasury category", "Treasury card"}));
    EXPECT_DOUBLE_EQ(hits.results.first().score, 70 + 40);

    hits = searchIndex(index, QStringLiteral("treasury"), request(SearchScope::current, QStringLiteral("business")));
    EXPECT_EQ(titles(hits), (QStringList{"Treasury category", "Treasury step"}));
    EXPECT_EQ(searchIndex(index, QStringLiteral("treasury"), request(SearchScope::all)).total, 4);

    // All thirty titles hold the word "tax" and score the same 80, so the limit alone decides how
    // many come back, while the total still reports 30.
    QList<SearchableItem> many;
    for (int i = 0; i < 30; ++i)
        many.append(item(QStringLiteral("Tax %1").arg(i)));
    hits = searchIndex(many, QStringLiteral("tax"), request());
    EXPECT_EQ(hits.results.size(), 12);
    EXPECT_EQ(hits.total, 30);
}

TEST(SearchEngine, HighlightsWordStartsOfTheDisplayedText)
{
    using Ranges = QList<QPair<int, int>>;
    // Ranges are half-open pairs of positions in the displayed text, not in its normalised form:
    // in "Tax ID card" the token "id" gives 4 to 6. "port" gets nothing since it does not start a
    // word, a single letter gets nothing, and overlapping matches such as "pass" and "passport"
    // join into one range. Unlike in the tokenizer, a full stop here lets a new word start, so
    // "tax" is found in "e.g.tax".
    struct Case {
        QString text;
        QStringList tokens;
        Ranges ranges;
    } const cases[] = {
        {QStringLiteral("Tax ID card"), {"tax", "id"}, {{0, 3}, {4, 6}}},
        {QStringLiteral("Passport"), {"port"}, {}},
        {QStringLiteral("Passport"), {"p"}, {}},
        {QStringLiteral("Passport"), {"pass", "passport"}, {{0, 8}}},
        {QStringLiteral("e.g.tax"), {"tax"}, {{4, 7}}},
        // A combining mark in front of the match is dropped when normalising;
        // the range still covers the displayed word, mark included.
        {QStringLiteral("Re\u0301sidence fiscale"), {"fiscale"}, {{11, 18}}},
        {QStringLiteral("Re\u0301sidence"), {"residence"}, {{0, 10}}},
        {QStringLiteral("  Passport"), {"passport"}, {{2, 10}}},
        // "\u0130" lowers to two characters.
        {QStringLiteral("\u0130stanbul office"), {"office"}, {{9, 15}}},
        {QStringLiteral("\u0130stanbul"), {"istanbul"}, {{0, 8}}},
        {QString(), {"tax"}, {}},
        {QStringLiteral("Tax"), {}, {}},
    };
    for (const Case& c : cases) {
        const Ranges ranges = searchHighlightRanges(c.text, c.tokens);
        EXPECT_EQ(ranges, c.ranges) << c.text.toStdString();
        // Holds for whatever ranges come back: none is empty or reversed, and none reaches past
        // the text, so a caller can cut the text at these positions.
        for (const auto& r : ranges)
            EXPECT_TRUE(0 <= r.first && r.first < r.second && r.second <= c.text.size()) << c.text.toStdString();
    }
}

TEST(SearchIndex, HoldsTheCardsThenEachEntryTypeWithItsFields)
{
    // With an empty overlay the texts are the English ones of the catalogue, which is what the
    // literals below expect.
    const QList<SearchableItem> index = buildSearchIndexForLocale(QStringLiteral("en"), SchemaI18n());
    ASSERT_GT(index.size(), 24);
    // The loops below index both lists up to 7, so these two sizes must be settled before they
    // run.
    ASSERT_EQ(vaultSections().size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(index[i].type, SearchItemType::dashboardCard);
        EXPECT_EQ(index[i].scope, QStringLiteral("personal"));
        EXPECT_EQ(index[i].route, QStringLiteral("/vault/") + vaultSections()[i].id);
        EXPECT_EQ(index[i].actionLabel, QStringLiteral("Open card"));
    }
    // A card's aliases start with its section's example items.
    for (int i = 0; i < 8; ++i) {
        // Aliases are stored normalised, so the examples have to go through the same function
        // before they can be compared.
        QStringList examples;
        for (const QString& e : sectionPreviewItems(vaultSections()[i].id))
            examples.append(searchNormalize(e));
        // Further aliases may follow the examples. If the card had fewer aliases than examples,
        // mid() would return a shorter list and the comparison would fail without reading out of
        // range.
        EXPECT_EQ(index[i].normalizedAliases.mid(0, examples.size()), examples) << i;
    }
    EXPECT_EQ(index[0].route, QStringLiteral("/vault/personal-identification"));
    // Position 8 is the first place after the eight cards, numbered 0 to 7, so this pins where the
    // forms begin.
    EXPECT_EQ(index[8].type, SearchItemType::personalEntryType);
    EXPECT_EQ(index[8].route, QStringLiteral("/vault/personal-identification/edit/edit-identity-document"));
    EXPECT_EQ(index[8].actionLabel, QStringLiteral("Open form"));
    // The type has to be checked as well as the route, since the fields of the form carry the same
    // route as the form itself.
    const auto identity = std::find_if(index.begin(), index.end(), [](const SearchableItem& i) {
        return i.type == SearchItemType::personalEntryType && i.route.endsWith(u"/edit/my-identity");
    });
    ASSERT_NE(identity, index.end());
    EXPECT_EQ(identity->route, QStringLiteral("/vault/my-identity/edit/my-identity"));

    // A newcomer's "passport" finds the identity section and the document form
    // first, and the passport fields of a person with their field to scroll to.
    const SearchHits hits = searchIndex(index, QStringLiteral("passport"), request());
    ASSERT_GE(hits.total, 3);
    QStringList routes;
    for (const SearchHit& h : hits.results)
        routes.append(h.item.route);
    EXPECT_TRUE(routes.contains(QStringLiteral("/vault/personal-identification/edit/edit-identity-document")));
    EXPECT_TRUE(routes.contains(QStringLiteral("/vault/personal-identification")));
    // Comparing the optional with a string is false when it is empty, so cards and forms are
    // passed over without a separate check.
    const auto field = std::find_if(hits.results.begin(), hits.results.end(),
                                    [](const SearchHit& h) { return h.item.scrollTo == u"passportNumber"; });
    ASSERT_NE(field, hits.results.end());
    EXPECT_EQ(field->item.actionLabel, QStringLiteral("Jump to field"));
    // Fields of personal forms share the type of the business wizards' fields; there is no type of
    // their own.
    EXPECT_EQ(field->item.type, SearchItemType::wizardField);

    // The alias table leads "ledger" to the asset form.
    const SearchHits ledger = searchIndex(index, QStringLiteral("ledger"), request());
    ASSERT_FALSE(ledger.results.isEmpty());
    // Only the end of the route is checked, so the form or one of its own fields may come first.
    EXPECT_TRUE(ledger.results.first().item.route.endsWith(u"/edit/edit-asset-entry"));
}

TEST(SearchIndex, SpeaksTheLanguageOfItsMessagesAndOverlay)
{
    const QList<SearchableItem> index =
        buildSearchIndexForLocale(QStringLiteral("fr"), loadSchemaI18n(QStringLiteral("fr")));
    EXPECT_EQ(index[0].breadcrumb, QStringList{QStringLiteral("Coffre personnel")});
    EXPECT_EQ(index[0].actionLabel, QStringLiteral("Ouvrir la carte"));
    // The French word is found in an index built with the French overlay, which shows that the
    // searchable texts are translated and not just the labels.
    EXPECT_FALSE(searchIndex(index, QStringLiteral("passeport"), request()).results.isEmpty());
}

// The scores with every item's tokens split again for each query, as the
// scoring rules state them; the index keeps the tokens from when it was built.
TEST(SearchIndex, TokensKeptInTheIndexScoreAsTokensSplitPerQuery)
{
    // A slow, plain version of the scoring to hold searchIndex against. It looks at neither scope
    // nor limit and does not rank, so the search it is compared with must be opened up in the same
    // way.
    const auto reference = [](const QList<SearchableItem>& items, const QString& query) {
        const QString normalized = searchNormalize(query);
        const QStringList tokens = searchTokenize(query);
        // The best match counts once per token and list, so a title that repeats a word earns no
        // more than one that has it once. An empty list gives 0.
        const auto best = [](const QString& token, const QStringList& list) {
            double b = 0;
            for (const QString& t : list)
                b = std::max(b, searchTokenMatch(token, t));
            return b;
        };
        QList<QPair<QString, double>> out; // route#scrollTo and score, index order
        for (const SearchableItem& i : items) {
            // Aliases are used in two ways: split into words here for the 40 points per token, and
            // whole in the score below for the 70. "cold wallet" typed in full earns both,
            // "wallet" just the former.
            QStringList aliases;
            for (const QString& a : i.normalizedAliases)
                aliases += searchTokenize(a);
            // These bonuses do not make an item a match by themselves; that is decided by the
            // tokens below.
            double score =
                (i.normalizedTitle == normalized ? 100 : 0) + (i.normalizedAliases.contains(normalized) ? 70 : 0);
            // A query without tokens, such as "-", matches nothing. Without this start value the
            // loop would not run and each item would count as a match.
            bool matched = !tokens.isEmpty();
            for (const QString& t : tokens) {
                // A token may collect points from several texts at once. One found as a full word
                // in title, subtitle, aliases and breadcrumb earns 80 + 50 + 40 + 20 = 190.
                const double points = 80 * best(t, searchTokenize(i.normalizedTitle))
                    + 50 * best(t, searchTokenize(i.normalizedSubtitle)) + 40 * best(t, aliases)
                    + 20 * best(t, searchTokenize(i.normalizedBreadcrumb));
                // One token without points rules the item out, but the tokens may match in
                // different texts: "bank" in the title and "account" in an alias is enough.
                matched = matched && points > 0;
                score += points;
            }
            // The title belongs to the key because a field key may repeat across the categories of
            // one step, so route and scrollTo do not always tell two places apart.
            if (matched)
                out.append({i.route + u'#' + i.scrollTo.value_or(QString()) + u'#' + i.title, score});
        }
        return out;
    };
    for (const char* locale : {"en", "fr", "ar"}) {
        const QList<SearchableItem> index =
            buildSearchIndexForLocale(QString::fromLatin1(locale), loadSchemaI18n(QString::fromLatin1(locale)));
        // The list mixes whole words, a beginning, an accented word, phrases, a token with full
        // stops, a query without tokens, and French and Arabic words. Each query runs in all three
        // languages, so many pairs may well find nothing, and then both sides must be empty.
        for (const char* query : {"passport", "pass", "treasury", "résidence", "bank account", "e.g.", "crypto wallet",
                                  "step", "name", "date of birth", "ownership", "-", "contrat", "الحساب"}) {
            const QString q = QString::fromUtf8(query);
            SearchRequest all = request(SearchScope::all);
            // As many results as there are items, so the limit can hide no match from the
            // comparison.
            all.limit = int(index.size());
            const SearchHits hits = searchIndex(index, q, all);
            QList<QPair<QString, double>> expected = reference(index, q);
            std::stable_sort(expected.begin(), expected.end(),
                             [](const auto& a, const auto& b) { return a.second > b.second; });
            ASSERT_EQ(hits.total, expected.size()) << locale << " " << query;
            // Equal scores may be reordered by type rank; compare as sets of (place, score).
            QList<QPair<QString, double>> got;
            for (const SearchHit& h : hits.results)
                got.append({h.item.route + u'#' + h.item.scrollTo.value_or(QString()) + u'#' + h.item.title, h.score});
            // Both lists are put in the same order by place and then score. Duplicates stay in, so
            // a place found twice on one side and once on the other still fails.
            std::sort(got.begin(), got.end());
            std::sort(expected.begin(), expected.end());
            // The scores are compared with ==, without any tolerance. Adding up the points in a
            // different order, here or in the engine, could fail this through rounding alone.
            EXPECT_EQ(got, expected) << locale << " " << query;
        }
    }
}

// Every field of the catalogues has exactly one place in the index, where the
// form or step that holds it opens and scrolls to it; recipient fields have none.
TEST(SearchIndex, EveryCataloguedFieldHasExactlyOnePlace)
{
    // No overlay is used, so titles in the index equal those of the catalogue and can be compared
    // directly further down.
    const QList<SearchableItem> index = buildSearchIndexForLocale(QStringLiteral("en"), SchemaI18n());
    const auto count = [&index](SearchItemType type, const QString& route, const std::optional<QString>& scrollTo) {
        return std::count_if(index.begin(), index.end(), [&](const SearchableItem& i) {
            return i.type == type && i.route == route && i.scrollTo == scrollTo;
        });
    };
    // Counts what the catalogues should yield while the loops check each place; the sums are
    // needed for the size check at the end.
    qsizetype fields = 0;
    for (const EntrySchemaPtr& schema : entrySchemas()) {
        const QString route = QStringLiteral("/vault/") + schema->sectionId + QStringLiteral("/edit/") + schema->slug;
        EXPECT_EQ(count(SearchItemType::personalEntryType, route, std::nullopt), 1) << route.toStdString();
        for (const FieldDef& field : schema->fields) {
            EXPECT_EQ(count(SearchItemType::wizardField, route, field.key), 1)
                << route.toStdString() << " " << field.key.toStdString();
            ++fields;
        }
    }
    qsizetype business = 0;
    for (const WizardConfigPtr& wizard : pelloryWizards()) {
        const QString slug = wizard->slug;
        // The wizard's own place opens its first step and so has the same route as that step's
        // place. The type keeps the two counts apart.
        EXPECT_EQ(count(SearchItemType::wizard, QStringLiteral("/pellory/") + slug + QStringLiteral("/step1"),
                        std::nullopt),
                  1);
        ++business;
        for (const WizardStepDef& step : wizard->steps) {
            const QString route = QStringLiteral("/pellory/%1/step%2").arg(slug).arg(step.number);
            EXPECT_EQ(count(SearchItemType::wizardStep, route, std::nullopt), 1) << route.toStdString();
            ++business;
            for (const WizardCategory& category : step.categories) {
                // A category is reached by scrolling to its key within the step, so it shares the
                // step's route and differs by type and scrollTo.
                EXPECT_EQ(count(SearchItemType::wizardCategory, route, category.key), 1) << category.key.toStdString();
                ++business;
                for (const WizardField& field : category.fields) {
                    const bool recipient = field.type == WizardFieldType::beneficiaryPicker;
                    // A field key may repeat across a step's categories; count
                    // the ones of this category through its breadcrumb.
                    const auto places = std::count_if(index.begin(), index.end(), [&](const SearchableItem& i) {
                        // A business field's breadcrumb runs product, wizard, step, category,
                        // which puts the category at position 3. value() gives an empty string for
                        // shorter breadcrumbs instead of failing.
                        return i.type == SearchItemType::wizardField && i.route == route && i.scrollTo == field.key
                            && i.breadcrumb.value(3) == category.title;
                    });
                    EXPECT_EQ(places, recipient ? 0 : 1) << route.toStdString() << " " << field.key.toStdString();
                    business += recipient ? 0 : 1;
                }
            }
        }
    }
    // Nothing else: the cards, the entry types, their fields and the business places.
    EXPECT_EQ(index.size(), 8 + qsizetype(entrySchemas().size()) + fields + business);
    // With an empty catalogue the loops would check nothing and the sum would still fit, so this
    // keeps the test from passing without content.
    EXPECT_GT(business, 100) << "the wizards with steps give their places";
}

// Business places read "Pellory Pro" and the wizards' English subtitles in
// every language; their other texts come from the overlay.
TEST(SearchIndex, BusinessPlacesUnderArabic)
{
    const SchemaI18n overlay = loadSchemaI18n(QStringLiteral("ar"));
    const QList<SearchableItem> index = buildSearchIndexForLocale(QStringLiteral("ar"), overlay);
    // The expected texts go through the same overlay as the index, so the test does not need its
    // own copy of the Arabic titles.
    const WizardConfigPtr financial = localizeWizard(pelloryWizard(QStringLiteral("financial")), overlay);
    ASSERT_FALSE(financial->steps.isEmpty());
    const SearchableItem* wizard = findItem(index, SearchItemType::wizard, QStringLiteral("/pellory/financial/step1"));
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->title, financial->title);
    EXPECT_EQ(wizard->breadcrumb, QStringList{QStringLiteral("Pellory Pro")});
    EXPECT_EQ(wizard->subtitle,
              QStringLiteral("Bank accounts, accounting, financial snapshot, debt, assets, "
                             "insurance, and guidance contacts."));
    EXPECT_EQ(wizard->actionLabel, QStringLiteral("فتح المعالج"));
    EXPECT_EQ(wizard->scope, QStringLiteral("business"));

    // Steps are numbered from 1 and the list from 0, so position 1 belongs to "step2" in the route
    // and to the number 2 in the breadcrumb.
    const WizardStepDef& step = financial->steps.at(1);
    const QString route = QStringLiteral("/pellory/financial/step2");
    const SearchableItem* stepItem = findItem(index, SearchItemType::wizardStep, route);
    ASSERT_NE(stepItem, nullptr);
    EXPECT_EQ(stepItem->title, step.title);
    EXPECT_EQ(stepItem->subtitle, step.sectionDescription);
    // A step's breadcrumb ends with its own number; its fields add the category as a fourth part.
    EXPECT_EQ(stepItem->breadcrumb, (QStringList{"Pellory Pro", financial->title, QStringLiteral("الخطوة 2")}));
    EXPECT_EQ(stepItem->actionLabel, QStringLiteral("فتح الخطوة"));

    const WizardCategory& category = step.categories.first();
    const SearchableItem* categoryItem = findItem(index, SearchItemType::wizardCategory, route, category.key);
    ASSERT_NE(categoryItem, nullptr);
    EXPECT_EQ(categoryItem->title, category.title);
    // A category without a description has an empty subtitle, not a replacement text.
    EXPECT_EQ(categoryItem->subtitle, category.description.value_or(QString()));
    EXPECT_EQ(categoryItem->actionLabel, QStringLiteral("فتح الفئة"));
    const WizardField& field = category.fields.first();
    // Since a field key can repeat within a step, the first match is the right one just because
    // this is the first field of the step's first category and the index follows catalogue order.
    const SearchableItem* fieldItem = findItem(index, SearchItemType::wizardField, route, field.key);
    ASSERT_NE(fieldItem, nullptr);
    EXPECT_EQ(fieldItem->subtitle, category.title);
    EXPECT_EQ(fieldItem->breadcrumb.value(3), category.title);
    EXPECT_EQ(fieldItem->actionLabel, QStringLiteral("الانتقال إلى الحقل"));

    // Covers the whole index, not merely the four places looked up above. Personal places are
    // skipped, as their first breadcrumb part is translated.
    for (const SearchableItem& i : index)
        if (i.scope == u"business")
            EXPECT_EQ(i.breadcrumb.value(0), QStringLiteral("Pellory Pro")) << i.title.toStdString();
}

// A category's aliases are the choices of its select and radio fields; a
// field's are its own choices, whatever its type. Choices stay English.
TEST(SearchIndex, ChoicesBecomeAliases)
{
    const SchemaI18n overlay = loadSchemaI18n(QStringLiteral("fr"));
    const QList<SearchableItem> index = buildSearchIndexForLocale(QStringLiteral("fr"), overlay);
    int categories = 0;
    int multi = 0;
    for (const WizardConfigPtr& wizard : pelloryWizards())
        for (const WizardStepDef& step : wizard->steps) {
            const QString route = QStringLiteral("/pellory/%1/step%2").arg(wizard->slug).arg(step.number);
            for (const WizardCategory& category : step.categories) {
                // Taken from the untranslated catalogue while the index is French, so a match
                // shows that the choices were not translated. Order counts: fields as they stand,
                // then the choices within each.
                QStringList expected;
                for (const WizardField& field : category.fields)
                    if (field.type == WizardFieldType::select || field.type == WizardFieldType::radio)
                        expected += field.options;
                const SearchableItem* item = findItem(index, SearchItemType::wizardCategory, route, category.key);
                ASSERT_NE(item, nullptr);
                QStringList normalized;
                for (const QString& o : expected)
                    normalized.append(searchNormalize(o));
                // The fixed alias table may add words after the choices.
                EXPECT_EQ(item->normalizedAliases.mid(0, normalized.size()), normalized) << category.key.toStdString();
                ++categories;
                for (const WizardField& field : category.fields) {
                    // A multiselect without choices has nothing to compare, and first() below
                    // needs at least one.
                    if (field.type != WizardFieldType::multiselect || field.options.isEmpty())
                        continue;
                    const auto it = std::find_if(index.begin(), index.end(), [&](const SearchableItem& i) {
                        // Uses the title of the item found in the index, which is in French;
                        // category.title comes from the untranslated catalogue and might not match
                        // the breadcrumb.
                        return i.type == SearchItemType::wizardField && i.route == route && i.scrollTo == field.key
                            && i.breadcrumb.value(3) == item->title;
                    });
                    ASSERT_NE(it, index.end());
                    // value(0) turns an empty alias list into a failed comparison rather than a
                    // read out of range.
                    EXPECT_EQ(it->normalizedAliases.value(0), searchNormalize(field.options.first()));
                    // Fails when the category has the choice as an alias and no select or radio
                    // field of the category offers it. If such a field does offer the same choice,
                    // the alias is legitimate.
                    EXPECT_FALSE(item->normalizedAliases.contains(searchNormalize(field.options.first()))
                                 && !expected.contains(field.options.first()))
                        << "a multiselect's choices are not the category's";
                    ++multi;
                }
            }
        }
    EXPECT_GT(categories, 0);
    // Shows that the catalogue had multiselect fields to check, since the loop above passes
    // silently when there are none.
    EXPECT_GT(multi, 0);
}

// A personal field without a group and without help text reads "<form> - Details",
// "Details" taken from the overlay when it has a text for it that is not blank.
TEST(SearchIndex, FieldsWithoutAGroupSitUnderDetails)
{
    // The catalogue gives every field a group or help; a copy of a form without them.
    auto bare = std::make_shared<EntrySchema>(*entrySchemas().first());
    for (FieldDef& field : bare->fields) {
        field.group.reset();
        field.helpText.reset();
    }
    SearchIndexSources sources;
    sources.schemas = {bare};
    // Without wizards the form's fields are the last places in the index, which the use of last()
    // below depends on.
    sources.wizards = {};
    struct Case {
        // Null and blank are different cases: null leaves the overlay without the key, while two
        // spaces put in a text that has to be passed over in favour of "Details".
        QString overlayText; // null: no overlay
        QString group;
    } const cases[] = {
        {QString(), QStringLiteral("Details")},
        {QStringLiteral("Détails"), QStringLiteral("Détails")},
        {QStringLiteral("  "), QStringLiteral("Details")},
    };
    for (const Case& c : cases) {
        QHash<QString, QString> strings;
        // The overlay key is derived from the English word, so the same key serves any language.
        if (!c.overlayText.isNull())
            strings.insert(entryGroupKey(QStringLiteral("Details")), c.overlayText);
        const QList<SearchableItem> index =
            buildSearchIndexForLocale(QStringLiteral("en"), SchemaI18n(strings), sources);
        // The eight cards remain although the sources name a single form and no wizards, so they
        // do not depend on either list.
        ASSERT_EQ(index.size(), 8 + 1 + bare->fields.size());
        const SearchableItem& field = index.last();
        // The overlay holds at most the group's text, so the form's title stays as in the
        // catalogue and just the last part changes with the case.
        EXPECT_EQ(field.subtitle, bare->title + QStringLiteral(" - ") + c.group);
        EXPECT_EQ(field.breadcrumb, (QStringList{"Personal Vault", bare->title, c.group}));
    }
}

namespace {

// A small stand-in for the "digital" wizard whose fourth step holds the crypto
// treasury category the alias table names, and a wizard the subtitle table
// does not know.
SearchIndexSources withGeneratedDigital()
{
    QJsonArray digitalSteps;
    // Steps 1 to 3 get the categories "systems1" to "systems3", and step 4 gets "cryptoTreasury".
    // The step number matters as much as the key, since the expected place is step 4 of this
    // wizard.
    for (int n = 1; n <= 4; ++n) {
        const QJsonObject category{{"key", n == 4 ? "cryptoTreasury" : QStringLiteral("systems%1").arg(n)},
                                   {"title", n == 4 ? "Crypto treasury" : QStringLiteral("Systems %1").arg(n)},
                                   {"icon", "Server"},
                                   {"optionality", "optional"},
                                   {"fields",
                                    QJsonArray{QJsonObject{{"key", "custody"},
                                                           {"label", "Held where"},
                                                           {"type", "select"},
                                                           {"options", QJsonArray{"Cold wallet", "Exchange"}}}}}};
        digitalSteps.append(QJsonObject{{"number", n},
                                        {"title", QStringLiteral("Digital step %1").arg(n)},
                                        {"sectionTitle", QStringLiteral("Digital step %1").arg(n)},
                                        {"sectionDescription", "Made for the test."},
                                        {"categories", QJsonArray{category}}});
    }
    const QJsonObject digital{{"slug", "digital"},
                              {"title", "Digital Systems & Access"},
                              {"icon", "Server"},
                              {"sectionKey", "digital"},
                              {"steps", digitalSteps}};
    // Has no steps at all, to show that a wizard gets its place even when there is no step behind
    // it.
    const QJsonObject unknown{{"slug", "made-up"},
                              {"title", "Made up"},
                              {"icon", "Server"},
                              {"sectionKey", "made-up"},
                              {"steps", QJsonArray{}}};
    // Goes through the catalogue's own parser, so the wizards have the same form as real ones. The
    // order in the array counts: the digital one is fetched with first() and the made-up one with
    // last().
    const QList<WizardConfigPtr> generated =
        parseWizardCatalogue(QJsonDocument(QJsonObject{{"wizards", QJsonArray{digital, unknown}}}).toJson());
    SearchIndexSources out;
    // Cleared so that the loop fills the list from nothing; otherwise any wizards it held by
    // default would be in it twice.
    out.wizards.clear();
    for (const WizardConfigPtr& w : pelloryWizards())
        out.wizards.append(w->slug == u"digital" ? generated.first() : w);
    out.wizards.append(generated.last());
    return out;
}

} // namespace

// "treasury" is an alias word of three ids: it earns its 70 points on exactly
// the places of those ids that exist ("dashboard-card:financial" names no card).
TEST(SearchIndex, AnAliasWordEarnsItsBonusWhereItsIdsExist)
{
    const QList<SearchableItem> index =
        buildSearchIndexForLocale(QStringLiteral("en"), SchemaI18n(), withGeneratedDigital());

    // Catalogue order: the financial wizard comes before the digital one.
    QStringList expected;
    const WizardConfigPtr financial = pelloryWizard(QStringLiteral("financial"));
    // The expected place is read from the catalogue and not simply written down, so if the
    // category moves to another step the size check below names the cause.
    for (const WizardStepDef& step : financial->steps)
        for (const WizardCategory& category : step.categories)
            if (step.number == 7 && category.key == u"treasuryAndHedging")
                expected.append(QStringLiteral("/pellory/financial/step7#treasuryAndHedging"));
    ASSERT_EQ(expected.size(), 1) << "the financial wizard has its treasury category";
    expected.append(QStringLiteral("/pellory/digital/step4#cryptoTreasury"));

    QStringList named;
    // Looks for "treasury" as a complete alias, the condition for the 70 points. An alias that
    // merely contains the word among others is not listed.
    for (const SearchableItem& i : index)
        if (i.normalizedAliases.contains(QStringLiteral("treasury")))
            named.append(i.route + u'#' + i.scrollTo.value_or(QString()));
    // Compares in index order, so this checks that no other place has the alias and also that the
    // financial one stands before the digital one.
    EXPECT_EQ(named, expected);

    SearchRequest all = request(SearchScope::all);
    all.limit = int(index.size());
    const SearchHits hits = searchIndex(index, QStringLiteral("treasury"), all);
    ASSERT_FALSE(hits.results.isEmpty());
    // 70 for the alias, 40 for its token and 80 for the title's word; the tie
    // keeps index order.
    ASSERT_GE(hits.results.size(), 2);
    // Each scores 190: the word is in both titles, but neither title is just "treasury", so the
    // 100 for a whole title is not added. Both are categories, so type rank cannot separate them
    // either.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(hits.results[i].item.route + u'#' + hits.results[i].item.scrollTo.value_or(QString()), expected[i]);
        EXPECT_DOUBLE_EQ(hits.results[i].score, 70 + 40 + 80);
    }
    // Goes further than the alias check: a card must not match "treasury" through its title,
    // subtitle or breadcrumb either.
    for (const SearchHit& h : hits.results)
        EXPECT_NE(h.item.type, SearchItemType::dashboardCard);

    // The made-up wizard has no subtitle; the generated category's aliases are
    // its select's choices, then the alias table's words.
    const SearchableItem* madeUp = findItem(index, SearchItemType::wizard, QStringLiteral("/pellory/made-up/step1"));
    ASSERT_NE(madeUp, nullptr);
    EXPECT_TRUE(madeUp->subtitle.isEmpty());
    const SearchableItem* treasury =
        findItem(index, SearchItemType::wizardCategory, QStringLiteral("/pellory/digital/step4"),
                 QStringLiteral("cryptoTreasury"));
    ASSERT_NE(treasury, nullptr);
    // "Cold wallet" and "Exchange" appear normalised and come first, then the words of the alias
    // table. Only the first four are compared, so the table may hold more words for this category.
    EXPECT_EQ(treasury->normalizedAliases.mid(0, 4), (QStringList{"cold wallet", "exchange", "bitcoin", "btc"}));
}
