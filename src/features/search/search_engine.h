#pragma once

#include "features/search/search_scope.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace tav {

// What a searchable place is; the order is the declaration order.
enum class SearchItemType { dashboardCard, personalEntryType, wizard, wizardStep, wizardCategory, wizardField };

// The name of a type as the results panel knows it ("dashboardCard", ...).
QString searchItemTypeName(SearchItemType type);

// One place of the application that a search can find. The normalised forms
// are computed once, by makeSearchableItem.
struct SearchableItem {
    SearchItemType type = SearchItemType::dashboardCard;
    QString scope; // "personal", "business" or "both"
    QString title;
    QString subtitle;
    QStringList breadcrumb;
    QString actionLabel;
    QString route;
    std::optional<QString> scrollTo;
    QString normalizedTitle;
    QString normalizedSubtitle;
    QStringList normalizedAliases;
    QString normalizedBreadcrumb;
    // The normalised texts split into tokens, once, for scoring.
    struct Tokens {
        QStringList title;
        QStringList subtitle;
        QStringList aliases; // every alias's tokens in one list
        QStringList breadcrumb;
    } tokens;
};

SearchableItem makeSearchableItem(SearchItemType type, const QString& scope, const QString& title,
                                  const QString& subtitle, const QStringList& breadcrumb, const QString& actionLabel,
                                  const QString& route, const QStringList& aliases,
                                  std::optional<QString> scrollTo = std::nullopt);

// The search form of a text: lower case, combining marks dropped, accented
// Latin letters folded to their plain letter, trimmed.
QString searchNormalize(const QString& text);
// The normalised text split at blanks and - _ / ( ) & , (not at full stops).
QStringList searchTokenize(const QString& text);
// 1.0 for equal tokens, 0.85 when the item token starts with a query token of
// 3+ characters, 0.7 when the query token starts with an item token of 3+
// characters, else 0.
double searchTokenMatch(const QString& queryToken, const QString& itemToken);

struct SearchHit {
    SearchableItem item;
    double score = 0;
};
struct SearchHits {
    QList<SearchHit> results; // best first, at most `limit`
    int total = 0;            // matches before the cut
    QStringList tokens;
};

// The item as the results panel shows it.
SearchResult searchResultOf(const SearchableItem& item);

// Scores every item of the index that the scope lets through against the query.
SearchHits searchIndex(const QList<SearchableItem>& items, const QString& query, const SearchRequest& request);

// The ranges [start, end) of the displayed `text` where a token of 2+
// characters begins a word of its normalised form, sorted and merged. They are
// found in the normalised text and mapped back, so they cover the displayed
// letters even where normalising dropped or added characters in front.
QList<QPair<int, int>> searchHighlightRanges(const QString& text, const QStringList& tokens);

} // namespace tav
