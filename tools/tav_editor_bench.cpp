// Entry editor benchmark: the time from Router::go() to the first frame that
// shows the group cards of a new legal document (80 fields), offscreen. Each
// run starts from another page, so the editor page is built anew.
//
//   tav_editor_bench [Google Benchmark options]
// It reports the mean, median and spread of 5 repetitions of 10 runs; the
// median is the figure to compare. "items" counts the window's items at the
// first frame; the cards below the first screen are made after it, and
// "formMs" is the time from go() until the page has made them all.
#include "app/router/router.h"
#include "support/bench_application.h"
#include "support/bench_world.h"
#include "support/manual_clock.h"
#include "support/memory_vault_repository.h"
#include "vaultdata/entry_schemas.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace {

const QString kSchema = QStringLiteral("edit-legal-document");

// The visible, laid-out item of this name under `item`.
QQuickItem* shown(QQuickItem* item, const QString& name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name && item->width() > 0)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = shown(child, name))
            return found;
    return nullptr;
}

int itemsUnder(QQuickItem* item)
{
    int n = 1;
    for (QQuickItem* child : item->childItems())
        n += itemsUnder(child);
    return n;
}

tav::BenchWorldOptions editorWorld()
{
    tav::BenchWorldOptions options;
    auto clock = std::make_shared<tav::ManualClock>(1'765'800'000'000);
    options.clock = clock;
    options.repository = [clock](const tav::VaultSessionUnlocked&) {
        return std::make_shared<tav::MemoryVaultRepository>(QList<tav::VaultEntry>{}, clock);
    };
    return options;
}

using World = tav::BenchWorld;

World* g_world = nullptr;

void LegalDocument_GoToFirstFrame(benchmark::State& state)
{
    World& world = *g_world;
    tav::Router& router = world.scope->router();
    const tav::EntrySchemaPtr schema = tav::schemaBySlug(kSchema);
    if (!schema) {
        state.SkipWithError("no legal document schema");
        return;
    }
    const QString path = QStringLiteral("/en/vault/%1/edit/%2").arg(schema->sectionId, kSchema);
    const QString firstCard = QStringLiteral("entryEditorGroup-0");
    int items = 0;
    double formMs = 0;
    for (auto _ : state) {
        // From another page: nothing of the editor is kept.
        router.go(QStringLiteral("/en/vault"));
        world.settle(50);

        bool framed = false;
        const auto connection = QObject::connect(world.window, &QQuickWindow::frameSwapped, [&] {
            // The first group card laid out: the frame that shows the top of the form.
            if (shown(world.window->contentItem(), firstCard))
                framed = true;
        });
        QElapsedTimer timer;
        timer.start();
        router.go(path);
        while (!framed) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (timer.elapsed() > 10'000) {
                state.SkipWithError("the editor's cards never showed");
                break;
            }
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        QObject::disconnect(connection);
        state.PauseTiming();
        items = itemsUnder(world.window->contentItem());
        // The rest of the form, before the page is left.
        QQuickItem* page = shown(world.window->contentItem(), QStringLiteral("entryEditorScreen"));
        while (page && page->property("opening").toBool() && timer.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        formMs += double(timer.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["items"] = items;
    state.counters["formMs"] = benchmark::Counter(formMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(LegalDocument_GoToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    tav::BenchApplication app(argc, argv);
    World world(editorWorld());
    if (!world.window) {
        std::fprintf(stderr, "tav_editor_bench: the root view failed to load\n");
        return 1;
    }
    world.settle(300);
    g_world = &world;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
