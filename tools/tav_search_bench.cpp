// Search benchmark: the dashboard open offscreen over an index of 10,000
// places; each run searches one keystroke's query through the search scope's
// result source, as the panel does when its settle timer fires (the rows'
// building is not measured). The median and the 99th percentile are printed
// at the end.
//
//   tav_search_bench [Google Benchmark options]
#include "features/search/search_engine.h"
#include "features/search/search_scope.h"
#include "support/bench_application.h"
#include "support/bench_world.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

constexpr int kItems = 10000;

QList<tav::SearchableItem> manyItems()
{
    static const QStringList words{
        QStringLiteral("passport"), QStringLiteral("treasury"), QStringLiteral("insurance"), QStringLiteral("account"),
        QStringLiteral("pension"),  QStringLiteral("property"), QStringLiteral("vehicle"),   QStringLiteral("contract"),
        QStringLiteral("payroll"),  QStringLiteral("password"), QStringLiteral("deed"),      QStringLiteral("licence")};
    QList<tav::SearchableItem> items;
    items.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        const QString a = words.at(i % words.size());
        const QString b = words.at((i / words.size()) % words.size());
        items.append(tav::makeSearchableItem(
            tav::SearchItemType::wizardField, i % 2 ? QStringLiteral("personal") : QStringLiteral("business"),
            QStringLiteral("%1 %2 number %3").arg(a, b).arg(i), QStringLiteral("The %1 of the %2 record").arg(b, a),
            {QStringLiteral("Personal Vault"), QStringLiteral("Section %1").arg(i % 8)}, QStringLiteral("Jump to field"),
            QStringLiteral("/vault/personal-identification/edit/item"), {b + QStringLiteral("s")},
            QStringLiteral("field%1").arg(i)));
    }
    return items;
}

tav::BenchWorld* g_world = nullptr;
std::vector<double> g_times;

void Keystroke_Search(benchmark::State& state)
{
    const tav::SearchResultSource& source = g_world->scope->feature<tav::SearchFeatureScope>().resultSource();
    const QStringList queries{QStringLiteral("pass"), QStringLiteral("passp"), QStringLiteral("passpo"),
                              QStringLiteral("tre"), QStringLiteral("treas"), QStringLiteral("insur")};
    source(tav::SearchRequest{}); // builds the index
    int turn = 0;
    for (auto _ : state) {
        tav::SearchRequest request;
        request.query = queries.at(turn++ % queries.size());
        request.currentVault = QStringLiteral("personal");
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(source(request));
        g_times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["items"] = kItems;
}
BENCHMARK(Keystroke_Search)->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace

int main(int argc, char** argv)
{
    tav::BenchApplication app(argc, argv);
    tav::BenchWorldOptions options;
    tav::BenchWorld world(options);
    if (!world.window) {
        std::fprintf(stderr, "tav_search_bench: the root view failed to load\n");
        return 1;
    }
    const QList<tav::SearchableItem> items = manyItems();
    world.scope->feature<tav::SearchFeatureScope>().setIndexBuilder(
        [items](const QString&, const tav::SchemaI18n&) { return items; });
    world.settle(300);
    g_world = &world;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_times.empty()) {
        std::sort(g_times.begin(), g_times.end());
        std::printf("median %.2f ms, p99 %.2f ms over %zu keystrokes\n", g_times[g_times.size() / 2],
                    g_times[std::min(g_times.size() - 1, g_times.size() * 99 / 100)], g_times.size());
    }
    return 0;
}
