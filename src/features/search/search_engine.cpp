/*
 * Ranks searchable items against a typed query and finds the stretches of a text to highlight.
 * Items are normalised and split into tokens once, when they are made; a query goes through the
 * same normalising and splitting, so both sides compare as plain strings. searchIndex scores each
 * item in scope, sorts the matches and copies out the best. Highlighting normalises the shown text
 * too, but records where each character came from, so that a hit can be mapped back to the
 * original text.
 */
#include "features/search/search_engine.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace tav {

namespace {

// Built once and shared by all calls. A run of separators counts as one split, and the Unicode
// option lets \s match spaces beyond ASCII. A full stop does not split.
const QRegularExpression& tokenSplitter()
{
    static const QRegularExpression re(QStringLiteral("[\\s\\-_/()&,]+"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

bool isBoundary(QChar c) { return c.isSpace() || QStringView(u"-_/()&,.").contains(c); }

// Holds lower-case letters only, so text must be lowered before the lookup. Each entry gives
// exactly one character, which keeps positions aligned. Letters not listed, such as ø, ß and ł,
// stay as they are.
const QHash<char32_t, char16_t>& foldingTable()
{
    static const QHash<char32_t, char16_t> table = [] {
        QHash<char32_t, char16_t> t;
        const auto add = [&t](char16_t letter, std::initializer_list<char32_t> points) {
            for (char32_t p : points)
                t.insert(p, letter);
        };
        add(u'a', {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0x101, 0x103, 0x105});
        add(u'c', {0xE7, 0x107, 0x109, 0x10B, 0x10D});
        add(u'd', {0x10F});
        add(u'e', {0xE8, 0xE9, 0xEA, 0xEB, 0x113, 0x115, 0x117, 0x119, 0x11B});
        add(u'g', {0x11D, 0x11F, 0x121, 0x123});
        add(u'h', {0x125});
        add(u'i', {0xEC, 0xED, 0xEE, 0xEF, 0x129, 0x12B, 0x12D, 0x12F});
        add(u'j', {0x135});
        add(u'k', {0x137});
        add(u'l', {0x13A, 0x13C, 0x13E});
        add(u'n', {0xF1, 0x144, 0x146, 0x148});
        add(u'o', {0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0x14D, 0x14F, 0x151});
        add(u'r', {0x155, 0x157, 0x159});
        add(u's', {0x15B, 0x15D, 0x15F, 0x161});
        add(u't', {0x163, 0x165});
        add(u'u', {0xF9, 0xFA, 0xFB, 0xFC, 0x169, 0x16B, 0x16D, 0x16F, 0x171, 0x173});
        add(u'w', {0x175});
        add(u'y', {0xFD, 0xFF, 0x177});
        add(u'z', {0x17A, 0x17C, 0x17E});
        return t;
    }();
    return table;
}

// Breaks ties between equal scores in searchIndex, the lower rank first; it never outweighs a
// score.
int typeRank(SearchItemType type)
{
    switch (type) {
    case SearchItemType::wizardCategory: return 0;
    case SearchItemType::personalEntryType: return 1;
    case SearchItemType::dashboardCard: return 2;
    case SearchItemType::wizardStep: return 3;
    case SearchItemType::wizard: return 4;
    case SearchItemType::wizardField: return 5;
    }
    return 5;
}

double bestGrade(const QString& queryToken, const QStringList& tokens)
{
    double best = 0;
    for (const QString& t : tokens) {
        best = std::max(best, searchTokenMatch(queryToken, t));
        // No grade exceeds 1.0, so the remaining tokens cannot improve on it.
        if (best >= 1.0)
            break;
    }
    return best;
}

// Expects text that is already normalised. Skipping empty parts keeps a leading or trailing
// separator from yielding an empty token.
QStringList splitTokens(const QString& normalized) { return normalized.split(tokenSplitter(), Qt::SkipEmptyParts); }

std::optional<double> scoreItem(const SearchableItem& item, const QString& query, const QStringList& queryTokens)
{
    double score = item.normalizedTitle == query ? 100 : 0;
    if (item.normalizedAliases.contains(query))
        score += 70;
    const SearchableItem::Tokens& t = item.tokens;
    for (const QString& token : queryTokens) {
        // Each field adds its best token's grade times its weight. For the query "tax ret" and the
        // title "tax return", "tax" gives 80 and "ret" gives 80 × 0.85 = 68, so 148 if no other
        // field matches. The query "tax return" gets 100 + 80 + 80 = 260.
        const double points = 80 * bestGrade(token, t.title) + 50 * bestGrade(token, t.subtitle)
            + 40 * bestGrade(token, t.aliases) + 20 * bestGrade(token, t.breadcrumb);
        // Every query token has to match somewhere; a single miss drops the item, whatever it has
        // scored so far.
        if (points <= 0)
            return std::nullopt;
        score += points;
    }
    return score;
}

// The normal form of `text`, and for each of its positions the span
// [first, second) of `text` it came from (when `origin` is given).
QString normalizeTracked(const QString& text, QList<QPair<int, int>>* origin)
{
    // Lower case; where that changes the length (as "\u0130" does) each code
    // point is lowered by itself so that every piece keeps its source span.
    QString lower = text.toLower();
    QList<QPair<int, int>> lowerOrigin;
    const bool aligned = lower.size() == text.size();
    if (!aligned) {
        lower.clear();
        for (qsizetype i = 0; i < text.size();) {
            // A surrogate pair is lowered as one unit, since neither half means anything alone.
            const qsizetype len =
                text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
            const QString piece = text.mid(i, len).toLower();
            lower += piece;
            if (origin)
                for (qsizetype k = 0; k < piece.size(); ++k)
                    lowerOrigin.append({int(i), int(i + len)});
            i += len;
        }
    }
    const auto source = [&](qsizetype i, qsizetype len) -> QPair<int, int> {
        return aligned ? QPair<int, int>{int(i), int(i + len)}
                       : QPair<int, int>{lowerOrigin[i].first, lowerOrigin[i + len - 1].second};
    };

    QString out;
    out.reserve(lower.size());
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar c = lower.at(i);
        // Pairs pass through unfolded. Both halves record the span of the whole pair, so origin
        // keeps one element per unit of out and no highlight cuts a pair in two.
        if (c.isHighSurrogate() && i + 1 < lower.size() && lower.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(lower.at(i + 1));
            if (origin)
                origin->append({source(i, 2), source(i, 2)});
            ++i;
            continue;
        }
        const char16_t u = c.unicode();
        // Combining marks vanish without an origin entry, so "e" followed by U+0301 normalises to
        // the same "e" as the single letter U+00E9.
        if (u >= 0x300 && u <= 0x36F)
            continue;
        const auto folded = foldingTable().constFind(u);
        out.append(folded == foldingTable().constEnd() ? c : QChar(*folded));
        if (origin)
            origin->append(source(i, 1));
    }

    qsizetype start = 0;
    qsizetype end = out.size();
    while (start < end && out.at(start).isSpace())
        ++start;
    while (end > start && out.at(end - 1).isSpace())
        --end;
    // Must be cut exactly like the text below, or each position would point to the wrong source.
    if (origin)
        *origin = origin->mid(start, end - start);
    return out.mid(start, end - start);
}

} // namespace

QString searchItemTypeName(SearchItemType type)
{
    switch (type) {
    case SearchItemType::dashboardCard: return QStringLiteral("dashboardCard");
    case SearchItemType::personalEntryType: return QStringLiteral("personalEntryType");
    case SearchItemType::wizard: return QStringLiteral("wizard");
    case SearchItemType::wizardStep: return QStringLiteral("wizardStep");
    case SearchItemType::wizardCategory: return QStringLiteral("wizardCategory");
    case SearchItemType::wizardField: return QStringLiteral("wizardField");
    }
    return {};
}

SearchResult searchResultOf(const SearchableItem& item)
{
    // The values go in by position, so their order has to follow SearchResult's fields.
    return {searchItemTypeName(item.type),
            item.title,
            item.subtitle,
            item.breadcrumb,
            item.actionLabel,
            item.route,
            item.scrollTo};
}

SearchableItem makeSearchableItem(SearchItemType type, const QString& scope, const QString& title,
                                  const QString& subtitle, const QStringList& breadcrumb, const QString& actionLabel,
                                  const QString& route, const QStringList& aliases, std::optional<QString> scrollTo)
{
    // The trailing empty values are the normalised forms and the tokens, filled in below from the
    // parameters.
    SearchableItem item{type, scope, title, subtitle, breadcrumb, actionLabel, route, std::move(scrollTo),
                        {},   {},    {},    {}};
    item.normalizedTitle = searchNormalize(title);
    item.normalizedSubtitle = searchNormalize(subtitle);
    for (const QString& alias : aliases)
        item.normalizedAliases.append(searchNormalize(alias));
    item.normalizedBreadcrumb = searchNormalize(breadcrumb.join(u' '));
    item.tokens.title = splitTokens(item.normalizedTitle);
    item.tokens.subtitle = splitTokens(item.normalizedSubtitle);
    item.tokens.breadcrumb = splitTokens(item.normalizedBreadcrumb);
    // The words of all aliases share one list, so a query token takes its best grade across them,
    // and the words of a query may match different aliases.
    for (const QString& alias : std::as_const(item.normalizedAliases))
        item.tokens.aliases += splitTokens(alias);
    return item;
}

QString searchNormalize(const QString& text) { return normalizeTracked(text, nullptr); }

QStringList searchTokenize(const QString& text) { return splitTokens(searchNormalize(text)); }

double searchTokenMatch(const QString& queryToken, const QString& itemToken)
{
    // Every grade needs the same first letter: most pairs stop here.
    if (queryToken.isEmpty() || itemToken.isEmpty() || queryToken.front() != itemToken.front())
        return queryToken.isEmpty() && itemToken.isEmpty() ? 1.0 : 0;
    if (queryToken == itemToken)
        return 1.0;
    // The grades depend on direction: "pass" against "passport" gives 0.85, "passports" against
    // "passport" gives 0.7. The shorter side needs three characters, so "pa" matches nothing but
    // "pa".
    if (queryToken.size() >= 3 && itemToken.startsWith(queryToken))
        return 0.85;
    if (itemToken.size() >= 3 && queryToken.startsWith(itemToken))
        return 0.7;
    return 0;
}

SearchHits searchIndex(const QList<SearchableItem>& items, const QString& query, const SearchRequest& request)
{
    SearchHits hits;
    const QString normalized = searchNormalize(query);
    hits.tokens = searchTokenize(query);
    // A query of blanks or separators alone has no tokens and finds nothing, rather than
    // everything.
    if (hits.tokens.isEmpty())
        return hits;
    // The matches are ranked by reference; only the ones kept are copied.
    struct Match {
        const SearchableItem* item;
        double score;
    };
    std::vector<Match> matches;
    for (const SearchableItem& item : items) {
        // Items marked "both" belong to whichever vault is current.
        if (request.scope == SearchScope::current && item.scope != u"both" && item.scope != request.currentVault)
            continue;
        if (const auto score = scoreItem(item, normalized, hits.tokens))
            matches.push_back({&item, *score});
    }
    // Best score first, then the type's rank; the stable sort leaves full ties in the order of
    // items.
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return typeRank(a.item->type) < typeRank(b.item->type);
    });
    // Counts all matches, before the limit: 12 matches with a limit of 5 report a total of 12 and
    // carry 5 results.
    hits.total = int(matches.size());
    // A negative limit is raised to 0 before the cast, which would otherwise turn it into a huge
    // number.
    const std::size_t kept = std::min(matches.size(), std::size_t(std::max(0, request.limit)));
    hits.results.reserve(qsizetype(kept));
    for (std::size_t i = 0; i < kept; ++i)
        hits.results.append({*matches[i].item, matches[i].score});
    return hits;
}

// Takes tokens in normal form, such as SearchHits::tokens, because the search in the text is
// exact. The ranges returned are half-open positions in the original text, sorted and without
// overlap.
QList<QPair<int, int>> searchHighlightRanges(const QString& text, const QStringList& tokens)
{
    QList<QPair<int, int>> ranges;
    if (text.isEmpty() || tokens.isEmpty())
        return ranges;
    QList<QPair<int, int>> origin;
    const QString n = normalizeTracked(text, &origin);
    for (const QString& token : tokens) {
        // Single characters still count in the ranking but are not marked.
        if (token.size() < 2)
            continue;
        qsizetype from = 0;
        while (from < n.size()) {
            const qsizetype c = n.indexOf(token, from);
            if (c < 0)
                break;
            // Only the start of a word counts: "art" is marked in "art fair" but not in "smart".
            if (c == 0 || isBoundary(n.at(c - 1))) {
                // Marks that normalising dropped after the last letter belong to it.
                qsizetype end = origin[c + token.size() - 1].second;
                // In "cafe" followed by U+0301 the last letter maps to [3,4), and this step
                // extends the range to [0,5).
                while (end < text.size() && text.at(end).isMark())
                    ++end;
                ranges.append({origin[c].first, int(end)});
            }
            from = c + token.size();
        }
    }
    // Ranges were gathered token by token; the merge below compares each with the last one only
    // and so needs them by start.
    std::sort(ranges.begin(), ranges.end());
    QList<QPair<int, int>> merged;
    for (const auto& r : std::as_const(ranges)) {
        // Ranges that touch are joined as well: [0,3) and [3,5) become [0,5), while [0,3) and
        // [4,6) stay apart.
        if (merged.isEmpty() || r.first > merged.last().second)
            merged.append(r);
        else
            merged.last().second = std::max(merged.last().second, r.second);
    }
    return merged;
}

} // namespace tav
