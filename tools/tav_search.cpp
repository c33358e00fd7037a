// The vault search on given queries, for reviewing its ranking: reads one
// query a line on standard input and prints, per query, a line with the query
// and its total number of matches, then one tab-separated line per result:
// the score, the type, the title, the path it opens (with its focus) and the
// title's highlight ranges ("start-end", blank-separated; "-" for none).
//
//   tav_search [--locale CODE] [--scope current|all] [--vault personal|business]
//
// The index is the one of that language's messages and schema overlay
// (English by default); the scope is "all" and the vault "personal" unless
// given. Bad options get one line naming them and exit code 2.
#include "features/search/search_engine.h"
#include "features/search/search_index.h"
#include "features/search/search_scope.h"
#include "l10n/schema_i18n.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace tav;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption locale(QStringLiteral("locale"), QStringLiteral("Language of the index."),
                                    QStringLiteral("CODE"), QStringLiteral("en"));
    const QCommandLineOption scope(QStringLiteral("scope"), QStringLiteral("current or all."), QStringLiteral("SCOPE"),
                                   QStringLiteral("all"));
    const QCommandLineOption vault(QStringLiteral("vault"),
                                   QStringLiteral("The vault on screen: personal or business."),
                                   QStringLiteral("VAULT"), QStringLiteral("personal"));
    parser.addOptions({locale, scope, vault});
    parser.addHelpOption();
    parser.process(app);

    QTextStream err(stderr);
    SearchRequest request;
    const QString scopeName = parser.value(scope);
    if (scopeName != u"current" && scopeName != u"all") {
        err << "tav_search: --scope must be current or all, not " << scopeName << "\n";
        return 2;
    }
    request.scope = scopeName == u"all" ? SearchScope::all : SearchScope::current;
    request.currentVault = parser.value(vault);
    if (request.currentVault != u"personal" && request.currentVault != u"business") {
        err << "tav_search: --vault must be personal or business, not " << request.currentVault << "\n";
        return 2;
    }

    const QString language = parser.value(locale);
    const QList<SearchableItem> index = buildSearchIndexForLocale(language, loadSchemaI18n(language));
    QTextStream in(stdin);
    QTextStream out(stdout);
    QString query;
    while (in.readLineInto(&query)) {
        const SearchHits hits = searchIndex(index, query, request);
        out << query << "\ttotal " << hits.total << "\n";
        for (const SearchHit& hit : hits.results) {
            QStringList ranges;
            for (const auto& [start, end] : searchHighlightRanges(hit.item.title, hits.tokens))
                ranges.append(QStringLiteral("%1-%2").arg(start).arg(end));
            out << hit.score << '\t' << searchItemTypeName(hit.item.type) << '\t' << hit.item.title << '\t'
                << searchResultPath(searchResultOf(hit.item)) << '\t'
                << (ranges.isEmpty() ? QStringLiteral("-") : ranges.join(u' ')) << "\n";
        }
        out.flush();
    }
    return 0;
}
