// Search benchmarks over an index of 10,000 places, with the dashboard open
// offscreen (software rendering) on the manual clock:
//   - Keystroke_Rows: one keystroke in the wheel's filter, from the firing
//     of the results panel's settle timer until the list's rows show the new
//     results: the first frame whose polish has laid the list out with the
//     new answer's number of rows and its first result in the first row
//     ("to frame swapped" adds the painting of that frame). Each keystroke's
//     query has another first result than the one before, so rows still
//     showing the old answer are never taken for new ones. The "rows" counter
//     is how many rows the list holds (those its 480 pixels show).
//   - Keystroke_Search: the search alone, through the search scope's result
//     source, as the panel's model runs it when the timer fires.
// The median and the 99th percentile of each are printed at the end.
//
// The offscreen platform waits QT_QPA_UPDATE_IDLE_TIME (5 ms unless set)
// before each frame it is asked for; a screen waits for its refresh instead.
// The benchmark sets it to 0 unless the environment gives it, so the figures
// hold the application's work only.
//
//   tav_search_bench [Google Benchmark options]
#include "features/dashboard/vault_wheel.h"
#include "features/search/search_engine.h"
#include "features/search/search_scope.h"
#include "support/bench_application.h"
#include "support/bench_world.h"
#include "support/manual_clock.h"
#include "support/named_item.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QQuickItem>

#include <algorithm>
#include <vector>

namespace {

constexpr int kItems = 10000;

const QStringList& words()
{
    static const QStringList all{
        QStringLiteral("passport"), QStringLiteral("treasury"), QStringLiteral("insurance"), QStringLiteral("account"),
        QStringLiteral("pension"),  QStringLiteral("property"), QStringLiteral("vehicle"),   QStringLiteral("contract"),
        QStringLiteral("payroll"),  QStringLiteral("password"), QStringLiteral("deed"),      QStringLiteral("licence")};
    return all;
}

QList<tav::SearchableItem> manyItems()
{
    QList<tav::SearchableItem> items;
    items.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        const QString a = words().at(i % words().size());
        const QString b = words().at((i / words().size()) % words().size());
        items.append(tav::makeSearchableItem(
            tav::SearchItemType::wizardField, i % 2 ? QStringLiteral("personal") : QStringLiteral("business"),
            QStringLiteral("%1 %2 number %3").arg(a, b).arg(i), QStringLiteral("The %1 of the %2 record").arg(b, a),
            {QStringLiteral("Personal Vault"), QStringLiteral("Section %1").arg(i % 8)}, QStringLiteral("Jump to field"),
            QStringLiteral("/vault/personal-identification/edit/item"), {b + QStringLiteral("s")},
            QStringLiteral("field%1").arg(i)));
    }
    return items;
}

struct Keystroke {
    QString query;
    QString firstTitle; // what the first row shows once its rows are built
    int rows = 0;
};

tav::BenchWorld* g_world = nullptr;
tav::ManualClock* g_clock = nullptr;
std::vector<double> g_rowsMs;
std::vector<double> g_frameMs;
std::vector<double> g_searchMs;

tav::SearchRequest requestFor(const QString& query)
{
    tav::SearchRequest request;
    request.query = query;
    request.currentVault = QStringLiteral("personal");
    return request;
}

// Queries as typed (the first three to six letters of a word), each answered
// with a first result other than the one before it, the last other than the
// first.
QList<Keystroke> keystrokes(const tav::SearchResultSource& source)
{
    QList<Keystroke> out;
    for (int i = 0; out.size() < 48 && i < 400; ++i) {
        const QString word = words().at(i % words().size());
        Keystroke k;
        k.query = word.left(3 + (i / words().size()) % 4);
        const tav::SearchAnswer answer = source(requestFor(k.query));
        if (answer.results.isEmpty())
            continue;
        k.firstTitle = answer.results.first().title;
        k.rows = int(std::min<qsizetype>(answer.results.size(), 12));
        if (!out.isEmpty() && out.last().firstTitle == k.firstTitle)
            continue;
        out.append(k);
    }
    while (out.size() > 1 && out.first().firstTitle == out.last().firstTitle)
        out.removeLast();
    return out;
}

// The title the list's first row shows; "" while it has none.
QString firstRowTitle(QQuickItem* list)
{
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 0));
    QQuickItem* title = row ? tav::findNamedItem(row, QStringLiteral("searchResultTitle")) : nullptr;
    return title ? title->property("text").toString() : QString();
}

void Keystroke_Rows(benchmark::State& state)
{
    tav::BenchWorld& world = *g_world;
    // The wheel's state, which the filter field tells of each edit.
    tav::VaultWheelModel* wheel = nullptr;
    QQuickItem* panel = nullptr;
    if (QQuickItem* field = tav::findNamedItem(world.window->contentItem(), QStringLiteral("wheelFilterField")))
        for (QQuickItem* up = field; up && !wheel; up = up->parentItem())
            if ((wheel = qobject_cast<tav::VaultWheelModel*>(up->property("model").value<QObject*>())))
                panel = tav::findNamedItem(up, QStringLiteral("searchResultsPanel"));
    const QList<Keystroke> typed = keystrokes(world.scope->feature<tav::SearchFeatureScope>().resultSource());
    if (!wheel || !panel || typed.size() < 2) {
        state.SkipWithError("the wheel's filter or its results panel is not on the page");
        return;
    }
    int turn = 0;
    for (auto _ : state) {
        const Keystroke& k = typed.at(turn++ % typed.size());
        wheel->textEdited(k.query);
        tav::BenchWorld::turn(0);
        g_clock->advanceMs(99); // the timer is due in 1 ms
        QQuickItem* list = nullptr;
        bool swapped = false;
        qint64 builtNs = -1;
        QElapsedTimer timer;
        const auto onSync = QObject::connect(
            world.window, &QQuickWindow::beforeSynchronizing, world.window,
            [&] {
                if (!list)
                    list = tav::findNamedItem(panel, QStringLiteral("searchResultsList"));
                if (builtNs < 0 && list && list->property("count").toInt() == k.rows && firstRowTitle(list) == k.firstTitle)
                    builtNs = timer.nsecsElapsed();
            },
            Qt::DirectConnection);
        const auto onSwap = QObject::connect(
            world.window, &QQuickWindow::frameSwapped, world.window, [&] { swapped = builtNs >= 0; },
            Qt::DirectConnection);
        timer.start();
        g_clock->advanceMs(1);
        while (!swapped) {
            tav::BenchWorld::turn(1);
            if (timer.elapsed() > 10'000) {
                state.SkipWithError("the panel never showed the new rows");
                break;
            }
        }
        const qint64 frameNs = timer.nsecsElapsed();
        QObject::disconnect(onSync);
        QObject::disconnect(onSwap);
        if (builtNs < 0)
            break;
        state.SetIterationTime(double(builtNs) / 1e9);
        g_rowsMs.push_back(double(builtNs) / 1e6);
        g_frameMs.push_back(double(frameNs) / 1e6);
    }
    state.counters["items"] = kItems;
    // The rows the list holds after the last keystroke: those its height shows.
    int rows = 0;
    if (QQuickItem* list = tav::findNamedItem(panel, QStringLiteral("searchResultsList")))
        for (QQuickItem* row : list->property("contentItem").value<QQuickItem*>()->childItems())
            rows += row->objectName() == u"searchResultRow" && row->isVisible();
    state.counters["rows"] = rows;
}
BENCHMARK(Keystroke_Rows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

void Keystroke_Search(benchmark::State& state)
{
    const tav::SearchResultSource& source = g_world->scope->feature<tav::SearchFeatureScope>().resultSource();
    const QList<Keystroke> typed = keystrokes(source);
    int turn = 0;
    for (auto _ : state) {
        const tav::SearchRequest request = requestFor(typed.at(turn++ % typed.size()).query);
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(source(request));
        g_searchMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["items"] = kItems;
}
BENCHMARK(Keystroke_Search)->Unit(benchmark::kMillisecond)->Iterations(400);

void printFigures(const char* what, std::vector<double> v)
{
    if (v.empty())
        return;
    std::sort(v.begin(), v.end());
    std::printf("%s: median %.2f ms, p99 %.2f ms over %zu keystrokes\n", what, v[v.size() / 2],
                v[std::min(v.size() - 1, v.size() * 99 / 100)], v.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    tav::BenchApplication app(argc, argv);
    auto clock = std::make_shared<tav::ManualClock>(1'765'800'000'000);
    tav::BenchWorldOptions options;
    options.clock = clock;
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
    g_clock = clock.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFigures("timer to rows built", g_rowsMs);
    printFigures("timer to frame swapped", g_frameMs);
    printFigures("search alone", g_searchMs);
    return 0;
}
