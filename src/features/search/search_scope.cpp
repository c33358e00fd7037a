/*
 * Keeps the stored search scope and answers searches from an index held in memory. The index is
 * built at the first search and dropped when the schema catalog changes or another builder is set,
 * so the next search builds it anew. The default source turns the engine's hits into results for
 * the panel, while the icon and path helpers serve the display and opening of a result.
 */
#include "features/search/search_scope.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "features/search/search_engine.h"
#include "features/search/search_index.h"
#include "l10n/schema_i18n.h"
#include "navigation/routes.h"
#include "platform/preference_store.h"

#include <QHash>

namespace tav {

namespace {

const QString kScopeKey = QStringLiteral("tav.search.scope");

SearchScope readScope(const PreferenceStore& store)
{
    return store.getString(kScopeKey) == u"all" ? SearchScope::all : SearchScope::current;
}

} // namespace

SearchScopeController::SearchScopeController(PreferenceStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_value(readScope(store))
{
}

void SearchScopeController::set(SearchScope scope)
{
    const bool moved = scope != m_value;
    m_value = scope;
    if (moved)
        Q_EMIT changed();
    // Sent even when the value has not moved; only the signal depends on a change.
    runInBackground(m_store.setString(kScopeKey,
                                      scope == SearchScope::all ? QStringLiteral("all") : QStringLiteral("current")),
                    this, {QStringLiteral("search"), {}});
}

QString searchResultIcon(const QString& type)
{
    static const QHash<QString, QString> icons = {
        {QStringLiteral("dashboardCard"), QStringLiteral("work_outline")},
        {QStringLiteral("wizard"), QStringLiteral("auto_fix_high")},
        {QStringLiteral("wizardStep"), QStringLiteral("account_tree")},
        {QStringLiteral("wizardCategory"), QStringLiteral("layers")},
        {QStringLiteral("wizardField"), QStringLiteral("person_outline")},
    };
    // personalEntryType has no row in the table, so it takes this default too.
    return icons.value(type, QStringLiteral("description"));
}

QString searchResultPath(const SearchResult& result)
{
    return Routes::focusing(result.route, result.scrollTo.value_or(QString()));
}

struct SearchFeatureScope::IndexState {
    SearchIndexBuilder build = [](const QString& locale, const SchemaI18n& i18n) {
        return buildSearchIndexForLocale(locale, i18n);
    };
    // No value means not built yet. An empty list counts as a finished build, so after a failure
    // later searches do not run the builder again.
    std::optional<QList<SearchableItem>> items;

    const QList<SearchableItem>& get(const SchemaCatalog& catalog)
    {
        if (!items) {
            try {
                items = build(catalog.locale(), catalog.value());
            } catch (const std::exception& e) {
                qWarning("search: the index could not be built: %s", e.what());
                items = QList<SearchableItem>{};
            }
        }
        return *items;
    }
};

SearchFeatureScope::SearchFeatureScope(ScopeRegistry& scope)
    : m_index(std::make_shared<IndexState>()), m_scope(scope.get<PreferenceStore>())
{
    SchemaCatalog& catalog = scope.get<SchemaCatalog>();
    // The lambda holds its own shared pointer to the index state. With m_scope as context, the
    // connection ends with that object at the latest.
    m_catalogWatch = QObject::connect(&catalog, &SchemaCatalog::changed, &m_scope,
                                      [index = m_index] { index->items.reset(); });
    // Copies of this source share one index through the pointer, but the catalog is held by
    // reference and must outlive them.
    m_source = [index = m_index, &catalog](const SearchRequest& request) {
        const SearchHits hits = searchIndex(index->get(catalog), request.query, request);
        SearchAnswer answer;
        answer.total = hits.total;
        answer.tokens = hits.tokens;
        for (const SearchHit& hit : hits.results)
            answer.results.append(searchResultOf(hit.item));
        return answer;
    };
}

SearchFeatureScope::~SearchFeatureScope() { QObject::disconnect(m_catalogWatch); }

void SearchFeatureScope::setIndexBuilder(SearchIndexBuilder build)
{
    m_index->build = std::move(build);
    m_index->items.reset();
}

} // namespace tav
