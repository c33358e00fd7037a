// The customer-surface store's speed on a large document: 1,000 or 10,000
// quick-added entries, 1,000 recipients, 5,000 access events, 50 owner
// notifications and 200 review access-log lines, stored sealed with a device
// key through the native core (beside this program). Times the load (reading,
// opening and decoding the stored text) and the UI-thread part of one change
// (copying the state, encoding the document and starting its sealed write);
// the sealing and the file writes run off the UI thread and are waited for
// outside the timed part. Targets: load under 300 ms; a change under 16 ms at
// 1,000 entries and under 50 ms at 10,000.
//
//   tav_surface_bench [Google Benchmark options]
#include "app/device_value_sealer.h"
#include "bindings/core_startup.h"
#include "core/clock.h"
#include "platform/preference_store.h"
#include "session/session_side.h"
#include "support/core_bench_main.h"
#include "support/manual_clock.h"
#include "support/sync_wait.h"
#include "surface/demo_surface_controller.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <optional>

namespace {

using namespace tav;

QString iso(int n) { return demoIsoTime((1'700'000'000'000LL + n) * 1000); }

QString largeDocument(int entries)
{
    static std::map<int, QString> made;
    if (const auto it = made.find(entries); it != made.end())
        return it->second;
    DemoSurfaceState state = mergeSeed(DemoSurfaceState{});
    for (int i = 0; i < 1000; ++i)
        state.recipients.append(DemoRecipient{.id = QStringLiteral("rec-%1").arg(i),
                                              .scope = i % 2 ? QStringLiteral("business") : QStringLiteral("personal"),
                                              .name = QStringLiteral("Recipient %1").arg(i),
                                              .email = QStringLiteral("r%1@example.test").arg(i),
                                              .relationship = QStringLiteral("sibling"),
                                              .deliverySections = {QStringLiteral("Legal"), QStringLiteral("HR")},
                                              .createdAt = iso(i)});
    for (int i = 0; i < entries; ++i) {
        const QString title = QStringLiteral("Quick item %1").arg(i);
        state.vaultEntries.append(DemoVaultEntry{
            .id = QStringLiteral("demo_%1_1700000000000").arg(i, 0, 36),
            .ownerId = demoUserId,
            .sectionId = QStringLiteral("legal"),
            .title = title,
            .data = FreeJson(OrderedJson{{"name", title.toStdString()}, {"addedVia", "quick-add"}}),
            .assignedRecipientIds = {QStringLiteral("rec-%1").arg(i % 1000)},
            .createdAt = iso(i),
            .updatedAt = iso(i)});
    }
    for (int i = 0; i < 5000; ++i)
        state.accessRoleEvents.append(DemoAccessEvent{
            .id = QStringLiteral("ev-%1").arg(i),
            .ownerId = demoUserId,
            .accessRoleId = QStringLiteral("role-%1").arg(i % 50),
            .eventType = QStringLiteral("paused"),
            .details = FreeJson(OrderedJson{{"previous_status", "active"}, {"new_status", "paused"}}),
            .createdAt = iso(i)});
    for (int i = 0; i < 50; ++i)
        state.ownerNotifications.append(DemoOwnerNotification{.id = QStringLiteral("note-%1").arg(i),
                                                              .recipientId = QStringLiteral("rec-%1").arg(i),
                                                              .recipientName = QStringLiteral("Recipient %1").arg(i),
                                                              .createdAt = iso(i)});
    for (int i = 0; i < 200; ++i)
        state.reviewAccessLog.append(DemoReviewAccessLog{.id = QStringLiteral("log-%1").arg(i),
                                                         .invitationId = QStringLiteral("inv_1"),
                                                         .action = QStringLiteral("left_comment"),
                                                         .entryId = QStringLiteral("ent-%1").arg(i),
                                                         .createdAt = iso(i)});
    return made[entries] = QString::fromStdString(state.toDocument());
}

std::shared_ptr<CoreLib> core()
{
    static const std::shared_ptr<CoreLib> bound = syncWait(bindNativeCore());
    return bound;
}

// A store over a preference file in a temporary folder holding the document,
// sealed with a device key in that folder.
struct World {
    explicit World(int entries)
        : sealer(makeDeviceValueSealer(*core(), dir.path())),
          store(PreferenceStore::fromValues(
              dir.filePath(QStringLiteral("preferences.json")),
              {{customerSurfaceKey, syncWait(sealValue(sealer, customerSurfaceKey, largeDocument(entries)))}})),
          side(*store)
    {
    }
    // Once the document is open.
    static void opened(const DemoSurfaceController& controller)
    {
        while (controller.isReadOnly())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QTemporaryDir dir;
    ManualClock clock{1'700'000'000'000};
    DemoIdSource ids{1};
    std::shared_ptr<ValueSealer> sealer;
    std::unique_ptr<PreferenceStore> store;
    SessionSideController side;
};

void load(benchmark::State& state)
{
    World world(int(state.range(0)));
    std::optional<DemoSurfaceController> controller;
    for (auto _ : state) {
        controller.emplace(*world.store, world.sealer, world.clock, world.ids, world.side);
        World::opened(*controller);
        benchmark::DoNotOptimize(controller->state().vaultEntries.size());
        // Letting the state go is not part of the load.
        state.PauseTiming();
        controller.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(largeDocument(int(state.range(0))).size());
}

template <typename Change>
void change(benchmark::State& state, Change run)
{
    World world(int(state.range(0)));
    DemoSurfaceController controller(*world.store, world.sealer, world.clock, world.ids, world.side);
    World::opened(controller);
    for (auto _ : state) {
        run(controller);
        state.PauseTiming();
        syncWait(controller.flush());
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void addOneEntry(benchmark::State& state)
{
    DemoVaultEntry entry;
    entry.ownerId = demoUserId;
    entry.sectionId = QStringLiteral("legal");
    entry.title = QStringLiteral("One more");
    change(state, [&](DemoSurfaceController& c) { c.addVaultEntries({entry}); });
}

void markRead(benchmark::State& state)
{
    change(state, [](DemoSurfaceController& c) { c.markOwnerNotificationsRead(); });
}

BENCHMARK(load)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(addOneEntry)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(markRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return tav::runCoreBenchmarks(argc, argv); }
