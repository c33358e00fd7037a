#include "features/search/search_scope.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "features/search/search_engine.h"
#include "features/search/search_index.h"
#include "l10n/schema_i18n.h"
#include "platform/preference_store.h"

#include <QHash>
#include <QUrl>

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
    return icons.value(type, QStringLiteral("description"));
}

QString searchResultPath(const SearchResult& result)
{
    QString path = result.route;
    if (result.scrollTo) {
        path += path.contains(u'?') ? u'&' : u'?';
        path += QStringLiteral("focus=") + QString::fromLatin1(QUrl::toPercentEncoding(*result.scrollTo));
    }
    return path;
}

SearchFeatureScope::SearchFeatureScope(ScopeRegistry& scope) : m_scope(scope.get<PreferenceStore>())
{
    SchemaCatalog& catalog = scope.get<SchemaCatalog>();
    auto index = std::make_shared<std::optional<QList<SearchableItem>>>();
    m_catalogWatch = QObject::connect(&catalog, &SchemaCatalog::changed, &m_scope, [index] { index->reset(); });
    m_source = [index, &catalog](const SearchRequest& request) {
        if (!*index)
            *index = buildSearchIndexForLocale(catalog.locale(), catalog.value());
        const SearchHits hits = searchIndex(**index, request.query, request);
        SearchAnswer answer;
        answer.total = hits.total;
        answer.tokens = hits.tokens;
        for (const SearchHit& hit : hits.results)
            answer.results.append(searchResultOf(hit.item));
        return answer;
    };
}

SearchFeatureScope::~SearchFeatureScope() { QObject::disconnect(m_catalogWatch); }

} // namespace tav
