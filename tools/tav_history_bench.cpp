// Vault history benchmarks: deriving and grouping the events of 10,000
// entries; and the time from Router::go() to the first frame that shows the
// rows of "/en/history" over 1,000 entries, offscreen. Each page run starts
// from a new session and another page, so the timeline is read again and the
// page built anew.
//
//   tav_history_bench [Google Benchmark options]
#include "app/router/router.h"
#include "features/history/data/activity_timeline.h"
#include "session/session_scope.h"
#include "support/bench_application.h"
#include "support/bench_world.h"
#include "support/manual_clock.h"
#include "support/memory_vault_repository.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace {

// Walks the item tree depth first and stops at the first match. An invisible item ends its whole
// branch, so a row inside a hidden page does not count; a null item counts as not shown.
bool showsARow(QQuickItem* item)
{
    if (!item || !item->isVisible())
        return false;
    // A delegate can exist before it is laid out; the width test keeps such a row from ending the
    // measurement too early.
    if (item->objectName().startsWith(u"historyRow_") && item->width() > 0)
        return true;
    for (QQuickItem* child : item->childItems())
        if (showsARow(child))
            return true;
    return false;
}

// Entries over the eight sections, one every 37 minutes back from now, every
// third changed an hour after it was made.
QList<tav::VaultEntry> manyEntries(int count, std::int64_t nowMicros)
{
    const QList<tav::VaultSection>& sections = tav::vaultSections();
    QList<tav::VaultEntry> entries;
    for (int i = 0; i < count; ++i) {
        tav::VaultEntry entry;
        entry.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        entry.sectionId = sections.at(i % sections.size()).id;
        entry.schemaSlug = QStringLiteral("edit-asset-entry");
        entry.title = QStringLiteral("Entry %1").arg(i);
        // The product is 64-bit from its first factor on, which it needs: one step is
        // 2,220,000,000 microseconds, already more than a 32-bit int holds. Entry 9,999 lies about
        // 257 days back.
        const std::int64_t made = nowMicros - std::int64_t(i) * 37 * 60'000'000;
        entry.createdAt = tav::LocalDateTime::fromEpochMicros(made);
        // Entry 3, made 111 minutes before now, is changed 51 minutes before now; entries 1 and 2
        // keep equal stamps.
        entry.updatedAt = tav::LocalDateTime::fromEpochMicros(i % 3 == 0 ? made + 3'600'000'000LL : made);
        entries.append(entry);
    }
    return entries;
}

void DeriveAndGroup_10000Entries(benchmark::State& state)
{
    // Built once ahead of the loop, so making the entries is not part of the time. The instant is
    // the one historyWorld() uses, here in microseconds.
    const QList<tav::VaultEntry> entries = manyEntries(10'000, 1'765'800'000'000'000);
    qsizetype days = 0;
    for (auto _ : state) {
        const QList<tav::ActivityDay> grouped = tav::groupActivityByDay(tav::deriveActivityEvents(entries));
        days = grouped.size();
        benchmark::DoNotOptimize(days);
    }
    state.counters["entries"] = 10'000;
    state.counters["days"] = double(days);
}
BENCHMARK(DeriveAndGroup_10000Entries)->Unit(benchmark::kMillisecond);

tav::BenchWorldOptions historyWorld()
{
    tav::BenchWorldOptions options;
    auto clock = std::make_shared<tav::ManualClock>(1'765'800'000'000);
    options.clock = clock;
    // The closure owns the list and shares the clock, so each call makes a new repository over the
    // same 1,000 entries.
    options.repository = [entries = manyEntries(1000, clock->nowMicros()), clock](const tav::VaultSessionUnlocked&) {
        return std::make_shared<tav::MemoryVaultRepository>(entries, clock);
    };
    options.route = QStringLiteral("/en/settings");
    return options;
}

// Benchmark functions receive nothing but their state, so main() leaves the world here. It must be
// set before the benchmarks run.
tav::BenchWorld* g_world = nullptr;

void HistoryOf1000_GoToFirstFrame(benchmark::State& state)
{
    tav::BenchWorld& world = *g_world;
    tav::Router& router = world.scope->router();
    for (auto _ : state) {
        // The page is left before signing out, and the new session settles before the timer
        // starts; none of this is in the reported time.
        router.go(QStringLiteral("/en/settings"));
        world.scope->feature<tav::SessionScope>().session().signOut();
        world.unlock();
        world.settle(50);

        bool framed = false;
        // The handler refers to this iteration's flag, so it must be disconnected before the
        // iteration ends.
        const auto connection = QObject::connect(world.window, &QQuickWindow::frameSwapped, [&] {
            if (showsARow(world.window->contentItem()))
                framed = true;
        });
        QElapsedTimer timer;
        timer.start();
        router.go(QStringLiteral("/en/history"));
        while (!framed) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (timer.elapsed() > 10'000) {
                state.SkipWithError("the history's rows never showed");
                // Leaves the waiting loop alone; the disconnect below still runs.
                break;
            }
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        QObject::disconnect(connection);
    }
    state.counters["entries"] = 1000;
}
// Manual time keeps the sign-out, unlock and settling out of the result.
BENCHMARK(HistoryOf1000_GoToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    tav::BenchApplication app(argc, argv);
    tav::BenchWorld world(historyWorld());
    if (!world.window) {
        std::fprintf(stderr, "tav_history_bench: the root view failed to load\n");
        return 1;
    }
    world.settle(300);
    g_world = &world;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
