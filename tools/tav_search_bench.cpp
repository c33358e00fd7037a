// Vault search benchmark: one query over the English index of the catalogues,
// and over 10,000 places (that index and generated ones), cycling through a
// list of queries; each query is timed by itself and the counters give the
// median and 99th percentile per query in milliseconds, in wall time and in
// the thread's processor time (which other load on the machine disturbs less). Also building the
// index in English and in Arabic.
//
//   tav_search_bench [Google Benchmark options]
#include "features/search/search_engine.h"
#include "features/search/search_index.h"
#include "l10n/schema_i18n.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

using namespace tav;

const QStringList& queries()
{
    static const QStringList list{
        QStringLiteral("p"),
        QStringLiteral("pass"),
        QStringLiteral("passport"),
        QStringLiteral("treasury"),
        QStringLiteral("résidence"),
        QStringLiteral("bank account"),
        QStringLiteral("crypto wallet"),
        QStringLiteral("date of birth"),
        QStringLiteral("insurance policy number"),
        QStringLiteral("e"),
        QStringLiteral("supplier"),
        QStringLiteral("xyz"),
    };
    return list;
}

QList<SearchableItem> englishIndex() { return buildSearchIndexForLocale(QStringLiteral("en"), SchemaI18n()); }

QList<SearchableItem> tenThousand()
{
    QList<SearchableItem> items = englishIndex();
    const QStringList words{"account", "bank",  "policy",  "passage", "treasure",  "residence", "supplier", "contract",
                            "ledger",  "owner", "payroll", "domain",  "insurance", "vehicle",   "property", "notes"};
    for (int i = 0; items.size() < 10000; ++i) {
        const QString title =
            words[i % words.size()] + u' ' + words[(i / 7) % words.size()] + u' ' + QString::number(i);
        items.append(makeSearchableItem(SearchItemType::wizardField,
                                        i % 2 ? QStringLiteral("business") : QStringLiteral("personal"), title,
                                        words[(i / 3) % words.size()] + QStringLiteral(" details"),
                                        {QStringLiteral("Pellory Pro"), words[(i / 11) % words.size()]},
                                        QStringLiteral("Jump to field"), QStringLiteral("/pellory/x/step1"),
                                        {words[(i / 5) % words.size()]}, QStringLiteral("k%1").arg(i)));
    }
    return items;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

void searchOver(benchmark::State& state, const QList<SearchableItem>& items)
{
    SearchRequest request;
    request.scope = SearchScope::all;
    request.currentVault = QStringLiteral("personal");
    std::vector<double> ms;
    std::vector<double> cpuMs;
    qsizetype next = 0;
    for (auto _ : state) {
        const QString& query = queries()[next++ % queries().size()];
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        SearchHits hits = searchIndex(items, query, request);
        benchmark::DoNotOptimize(hits);
        cpuMs.push_back(threadCpuMs() - cpuStart);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["items"] = double(items.size());
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["cpu_median_ms"] = percentile(cpuMs, 0.5);
    state.counters["cpu_p99_ms"] = percentile(cpuMs, 0.99);
}

void BM_SearchEnglishIndex(benchmark::State& state)
{
    static const QList<SearchableItem> items = englishIndex();
    searchOver(state, items);
}
BENCHMARK(BM_SearchEnglishIndex)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SearchTenThousand(benchmark::State& state)
{
    static const QList<SearchableItem> items = tenThousand();
    searchOver(state, items);
}
BENCHMARK(BM_SearchTenThousand)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BuildIndex(benchmark::State& state, const char* locale)
{
    const QString language = QString::fromLatin1(locale);
    const SchemaI18n overlay = loadSchemaI18n(language);
    for (auto _ : state) {
        QList<SearchableItem> index = buildSearchIndexForLocale(language, overlay);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK_CAPTURE(BM_BuildIndex, en, "en")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildIndex, ar, "ar")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
