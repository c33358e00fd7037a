// Legacy preview benchmark: with 1,000 entries held in memory across the eight
// personal sections (some to be destroyed, some restricted), the time from one
// change event of the vault to the estate built anew and emitted.
//
//   tav_preview_bench [Google Benchmark options]
#include "app/app_scope.h"
#include "features/legacy_preview/legacy_preview.h"
#include "features/legacy_preview/legacy_preview_scope.h"
#include "platform/preference_store.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "support/manual_clock.h"
#include "support/memory_vault_repository.h"
#include "vaultdata/vault_scope.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kEntries = 1000;

// Entries go round the sections in turn, one minute apart going back from now, with equal created
// and changed times.
QList<tav::VaultEntry> manyEntries(std::int64_t nowMicros)
{
    const QList<tav::VaultSection>& sections = tav::vaultSections();
    QList<tav::VaultEntry> entries;
    for (int i = 0; i < kEntries; ++i) {
        tav::VaultEntry entry;
        entry.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        entry.sectionId = sections.at(i % sections.size()).id;
        entry.schemaSlug = QStringLiteral("edit-asset-entry");
        entry.title = QStringLiteral("Entry %1").arg(i);
        entry.data.insert(QStringLiteral("assetCategory"), QStringLiteral("Bank account"));
        // Every tenth entry is to be destroyed (100) and every seventh restricted (143). The two
        // overlap at multiples of 70, so 15 entries carry both marks.
        entry.destroyOnDeath = i % 10 == 0;
        entry.restrictedPostDeath = i % 7 == 0;
        // Entries 0, 3, 6 and so on get one attachment, 334 in all.
        if (i % 3 == 0)
            entry.attachments.append({QStringLiteral("a-%1").arg(i), QStringLiteral("statement.pdf"), 1024, std::nullopt});
        entry.createdAt = entry.updatedAt = tav::LocalDateTime::fromEpochMicros(nowMicros - std::int64_t(i) * 60'000'000);
        entries.append(entry);
    }
    return entries;
}

void OneChangeToNewEstate_1000Entries(benchmark::State& state)
{
    QTemporaryDir dir;
    tav::AppScopeOptions options;
    auto clock = std::make_shared<tav::ManualClock>(1'765'800'000'000);
    options.clock = clock;
    tav::AppScope scope(tav::PreferenceStore::fromValues(dir.filePath(QStringLiteral("p.json")), {}), options);
    const QList<tav::VaultEntry> entries = manyEntries(clock->nowMicros());
    auto seam = std::make_shared<tav::VaultRepositorySeam>();
    // The list is copied into the closure, so repositories made later do not depend on the local
    // variable.
    seam->make = [entries, clock](const tav::VaultSessionUnlocked&) {
        return std::make_shared<tav::MemoryVaultRepository>(entries, clock);
    };
    // Provided before the session is unlocked and the preview is asked for, so the vault is built
    // over the entries in memory. The closure shares ownership of the seam, which keeps the
    // returned reference valid.
    scope.registry().provide<tav::VaultRepositorySeam>([seam]() -> tav::VaultRepositorySeam& { return *seam; });
    scope.feature<tav::SessionScope>().session().unlock(QStringLiteral("bench"), QStringLiteral("bench"),
                                                     std::make_shared<tav::OwnerKeyMaterial>());
    tav::LiveQuery<tav::LegacyPreviewEstate>& estate = scope.feature<tav::LegacyPreviewScope>().estate();
    // The first estate is awaited here, so the initial load is not counted in the first iteration.
    while (!estate.value().hasValue())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);

    int emitted = 0;
    QObject::connect(&estate, &tav::LiveQueryBase::changed, [&] {
        // Changes that carry no value are not counted, so they cannot end an iteration.
        if (estate.value().hasValue())
            ++emitted;
    });
    for (auto _ : state) {
        // Taken before the event is sent, so an estate emitted during send() itself is noticed as
        // well.
        const int before = emitted;
        QElapsedTimer timer;
        timer.start();
        // Only the event is sent; the entries stay as they were, so each iteration repeats the
        // same work.
        scope.feature<tav::VaultScope>().repository()->changes().send();
        while (emitted == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    const tav::LegacyPreviewEstate& last = estate.value().value();
    // Adds up the entries of all sections in the last estate. Reported beside the destroyed count,
    // it lets a reader see that the estate was really filled.
    int shown = 0;
    for (const tav::LegacyPreviewSection& section : last.sections)
        shown += int(section.entries.size());
    state.counters["entries"] = kEntries;
    state.counters["delivered"] = shown;
    state.counters["destroyed"] = last.destroyedCount;
}
BENCHMARK(OneChangeToNewEstate_1000Entries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is constructed, so the default must
    // be set before that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made before the benchmark library reads the arguments: Qt removes the options it knows from
    // argv first.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
