// Section page benchmark: the time from Router::go() to the first frame that
// shows the cards of a section holding 1,000 entries, offscreen. Each run
// starts from a new session, so the section's entries are read again, and
// from another page, so the section page is built anew.
//
//   tav_section_bench [Google Benchmark options]
#include "app/router/router.h"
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

constexpr int kEntries = 1000;
const QString kSection = QStringLiteral("assets-digital-access");

// Walks the item tree depth first and stops at the first match. An invisible item ends its branch,
// so a card inside a hidden page does not count.
bool showsACard(QQuickItem* item)
{
    if (!item || !item->isVisible())
        return false;
    // A card that exists but has no width yet would not be seen in the frame, so it does not end
    // the measurement.
    if (item->objectName() == u"sectionEntryCard" && item->width() > 0)
        return true;
    for (QQuickItem* child : item->childItems())
        if (showsACard(child))
            return true;
    return false;
}

QList<tav::VaultEntry> manyEntries(std::int64_t nowMicros)
{
    QList<tav::VaultEntry> entries;
    for (int i = 0; i < kEntries; ++i) {
        tav::VaultEntry entry;
        // The index is padded with zeros to twelve decimal digits, so each id is distinct and of
        // equal length: 42 gives a last group of 000000000042.
        entry.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        entry.sectionId = kSection;
        entry.schemaSlug = QStringLiteral("edit-asset-entry");
        entry.title = QStringLiteral("Account number %1").arg(i);
        entry.data.insert(QStringLiteral("assetCategory"), QStringLiteral("Bank account"));
        entry.data.insert(QStringLiteral("notes"), QStringLiteral("Statement arrives monthly."));
        // Indexes 0, 3, 6 up to 999 get an attachment, which makes 334 of the 1,000 entries.
        if (i % 3 == 0)
            entry.attachments.append({QStringLiteral("a-%1").arg(i), QStringLiteral("statement.pdf"), 1024, std::nullopt});
        // Each entry is one minute (60,000,000 microseconds) older than the one before it, so no
        // two share a time; the last is 999 minutes behind the clock.
        entry.createdAt = entry.updatedAt = tav::LocalDateTime::fromEpochMicros(nowMicros - std::int64_t(i) * 60'000'000);
        entries.append(entry);
    }
    return entries;
}

tav::BenchWorldOptions sectionWorld()
{
    tav::BenchWorldOptions options;
    auto clock = std::make_shared<tav::ManualClock>(1'765'800'000'000);
    options.clock = clock;
    // The entries are built once, when the lambda is created; each call then makes a new
    // repository from that same list, on the clock the world also uses.
    options.repository = [entries = manyEntries(clock->nowMicros()), clock](const tav::VaultSessionUnlocked&) {
        return std::make_shared<tav::MemoryVaultRepository>(entries, clock);
    };
    options.route = QStringLiteral("/en/vault/quick-add-items");
    return options;
}

using World = tav::BenchWorld;

// Benchmark functions receive only the state, so main lends them its world through this pointer
// before running them.
World* g_world = nullptr;

void SectionOf1000_GoToFirstFrame(benchmark::State& state)
{
    World& world = *g_world;
    tav::Router& router = world.scope->router();
    for (auto _ : state) {
        // From another page and a new session: nothing of the section is kept.
        router.go(QStringLiteral("/en/vault/quick-add-items"));
        world.scope->feature<tav::SessionScope>().session().signOut();
        world.unlock();
        world.settle(50);

        bool framed = false;
        // Frames without a card leave the flag unset. The lambda refers to this iteration's local
        // flag, so the connection must be cut before the iteration ends.
        const auto connection = QObject::connect(world.window, &QQuickWindow::frameSwapped, [&] {
            if (showsACard(world.window->contentItem()))
                framed = true;
        });
        QElapsedTimer timer;
        timer.start();
        router.go(QStringLiteral("/en/vault/") + kSection);
        while (!framed) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (timer.elapsed() > 10'000) {
                state.SkipWithError("the section's cards never showed");
                break;
            }
        }
        // Only the span since the timer started is reported, in seconds; signing out, unlocking
        // and settling stay outside it.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        QObject::disconnect(connection);
    }
    state.counters["entries"] = kEntries;
}
BENCHMARK(SectionOf1000_GoToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    tav::BenchApplication app(argc, argv);
    World world(sectionWorld());
    if (!world.window) {
        std::fprintf(stderr, "tav_section_bench: the root view failed to load\n");
        return 1;
    }
    world.settle(300);
    // The world lives on main's stack and outlasts the benchmark run below, which keeps the
    // pointer valid throughout.
    g_world = &world;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
