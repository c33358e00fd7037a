/*
 * Keeps the query, open state, vault context and selection of a results panel and turns them into
 * rows of a list model. A typed query settles after 100 ms before it is searched, while a change
 * of scope, vault context or open state searches at once with the settled query. Nothing is
 * searched until componentComplete has fetched the clock and the scope; properties set earlier are
 * only stored.
 */
#include "features/search/search_results_model.h"

#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/search/search_engine.h"


#include <chrono>

namespace tav {

using namespace std::chrono_literals;

SearchResultsModel::SearchResultsModel(QObject* parent)
    : QObject(parent), m_rowModel(GadgetListModel::of<SearchResultRow>(this))
{
}

SearchResultsModel::~SearchResultsModel() = default;

void SearchResultsModel::componentComplete()
{
    // Without a registry the model stays incomplete, and search() keeps returning early.
    ScopeRegistry* registry = registryOf(m_scopes, "search results");
    if (!registry)
        return;
    m_clock = &registry->get<Clock>();
    m_scope = &registry->get<SearchFeatureScope>();
    connect(&m_scope->scopeController(), &SearchScopeController::changed, this, [this] { search(); });
    m_settled = m_query;
    m_complete = true;
    search();
}

void SearchResultsModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    // There is no clock yet, so the query settles without a delay.
    if (!m_complete) {
        m_settled = query;
        return;
    }
    // Timers are not cancelled: a stale one finds that the query moved on.
    m_clock->startSingleShot(
        100ms,
        [this, query] {
            // Typing "ab" and then "abc" within 100 ms makes the timer of "ab" stop here. The
            // second test stops a repeated search when a query was left and typed again.
            if (m_query != query || m_settled == query)
                return;
            m_settled = query;
            search(true);
        },
        this);
}

void SearchResultsModel::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    search();
}

void SearchResultsModel::setVaultContext(const QString& context)
{
    if (context == m_vaultContext)
        return;
    m_vaultContext = context;
    search();
}

// Judges the settled query, so it lags behind typing; " a " counts as one character and shows
// nothing.
bool SearchResultsModel::shown() const { return m_open && m_settled.trimmed().size() >= 2; }

void SearchResultsModel::select(int index)
{
    // With no results this is 0, so the index stays at 0 instead of going negative.
    const int last = std::max(0, int(m_answer.results.size()) - 1);
    index = std::clamp(index, 0, last);
    if (index == m_selected)
        return;
    m_selected = index;
    Q_EMIT selectionChanged();
}

bool SearchResultsModel::allVaults() const
{
    return m_scope && m_scope->scopeController().value() == SearchScope::all;
}

void SearchResultsModel::setAllVaults(bool all)
{
    // The search follows from the controller's changed signal, not from here.
    if (m_scope)
        m_scope->scopeController().set(all ? SearchScope::all : SearchScope::current);
}

void SearchResultsModel::moveDown() { select(m_selected + 1); }

void SearchResultsModel::moveUp() { select(m_selected - 1); }

QString SearchResultsModel::pathAt(int index) const
{
    if (index < 0 || index >= m_answer.results.size())
        return {};
    return searchResultPath(m_answer.results.at(index));
}

QVariantList SearchResultsModel::highlightSegments(const QString& text) const
{
    QVariantList out;
    const auto piece = [&out](const QString& part, bool hit) {
        if (!part.isEmpty())
            out.append(QVariantMap{{QStringLiteral("text"), part}, {QStringLiteral("hit"), hit}});
    };
    // The ranges are sorted and merged, so one pass suffices: "My wallet" with the range 3 to 9
    // gives "My " plain and "wallet" as a hit, and the empty rest is dropped.
    int at = 0;
    for (const auto& [start, end] : searchHighlightRanges(text, m_answer.tokens)) {
        piece(text.mid(at, start - at), false);
        piece(text.mid(start, end - start), true);
        at = end;
    }
    piece(text.mid(at), false);
    return out;
}

void SearchResultsModel::search(bool fromTheTop)
{
    if (!m_complete)
        return;
    // Clearing first means that a hidden panel ends up with no rows and no tokens.
    m_answer = {};
    QList<SearchResultRow> rows;
    const int selected = m_selected;
    if (fromTheTop)
        m_selected = 0;
    if (shown()) {
        SearchRequest request;
        request.query = m_settled;
        request.scope = m_scope->scopeController().value();
        request.currentVault = m_vaultContext;
        m_answer = m_scope->resultSource()(request);
        if (m_answer.results.size() > request.limit)
            m_answer.results.resize(request.limit);
        // A shorter answer may have cut off the selected row.
        m_selected = std::clamp(m_selected, 0, std::max(0, int(m_answer.results.size()) - 1));
        for (const SearchResult& r : std::as_const(m_answer.results))
            rows.append({r.type, searchResultIcon(r.type), r.title, r.subtitle,
                         r.breadcrumb.join(QStringLiteral(" › ")).toUpper(), r.actionLabel});
    }
    m_rowModel->setRows(rows);
    Q_EMIT changed();
    if (m_selected != selected)
        Q_EMIT selectionChanged();
}

} // namespace tav
