#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tav {

class PreferenceStore;
class SchemaI18n;
class ScopeRegistry;
struct SearchableItem;

// Whether a search covers the vault on screen or every vault.
enum class SearchScope { current, all };

// The stored choice of search scope ("tav.search.scope": "all" or "current";
// anything else reads as current). The choice applies at once; the write
// follows.
class SearchScopeController : public QObject {
    Q_OBJECT
public:
    explicit SearchScopeController(PreferenceStore& store, QObject* parent = nullptr);

    SearchScope value() const { return m_value; }
    void set(SearchScope scope);

Q_SIGNALS:
    void changed();

private:
    PreferenceStore& m_store;
    SearchScope m_value;
};

// One search hit, as the results panel shows it.
struct SearchResult {
    QString type; // dashboardCard, personalEntryType, wizard, wizardStep, wizardCategory, wizardField
    QString title;
    QString subtitle;
    QStringList breadcrumb;
    QString actionLabel;
    QString route;                   // a path under the locale prefix
    std::optional<QString> scrollTo; // the field or category the hit names
};

// What a search asks and what it answers: at most `limit` results of `total`.
struct SearchRequest {
    QString query;
    SearchScope scope = SearchScope::current;
    QString currentVault; // "personal" or "business"
    int limit = 12;
};
struct SearchAnswer {
    QList<SearchResult> results;
    int total = 0;
    QStringList tokens; // the query's words, for highlighting
};
using SearchResultSource = std::function<SearchAnswer(const SearchRequest&)>;

// The icon of a result's type: a briefcase, a magic wand, a branching tree,
// stacked layers, a person; a document for an entry type and any other.
QString searchResultIcon(const QString& type);

// The path a result opens under the locale prefix: its route, with
// "focus=<key>" appended (percent-encoded) when the result names a field.
QString searchResultPath(const SearchResult& result);

// Builds the index of one language over an overlay; it may throw.
using SearchIndexBuilder = std::function<QList<SearchableItem>(const QString& locale, const SchemaI18n& i18n)>;

// The search subsystem's objects: the scope choice and the source of results,
// which searches the index of the overlay's language (built on first use and
// again after the overlay changes). A build that fails leaves an empty index,
// so every search finds nothing until the overlay or language changes.
class SearchFeatureScope {
public:
    explicit SearchFeatureScope(ScopeRegistry& scope);
    ~SearchFeatureScope();

    SearchScopeController& scopeController() { return m_scope; }
    const SearchResultSource& resultSource() const { return m_source; }
    void setResultSource(SearchResultSource source) { m_source = std::move(source); }
    // Replaces how the index is built (buildSearchIndexForLocale unless set);
    // the next search builds it again.
    void setIndexBuilder(SearchIndexBuilder build);

private:
    struct IndexState;
    std::shared_ptr<IndexState> m_index;
    SearchScopeController m_scope;
    SearchResultSource m_source;
    QMetaObject::Connection m_catalogWatch;
};

} // namespace tav
