// Keystrokes into an inline field of a business wizard whose draft holds 500
// items, beside a preference file of about 3 MB (a large store document), the
// draft sealed with a device key through the native core (beside this
// program), as the app keeps it.
//
//   keystroke    the UI-thread part of one keystroke: copying the draft,
//                encoding it and starting its sealed write (target < 4 ms);
//                the sealing and the file write are waited for outside the
//                timed part.
//   handToStore  the UI-thread part of handing the sealed draft to the
//                preference store: its snapshot of the whole file.
//   tenPerSecond 50 keystrokes 100 ms apart on the event loop: "fileWrites"
//                counts the writes of the file (the store joins the
//                snapshots that wait, so at most one ever waits), "lagMs" how
//                long after the last keystroke the file held it.
//
//   tav_wizard_bench [Google Benchmark options]
#include "app/device_value_sealer.h"
#include "bindings/core_startup.h"
#include "features/pellory/data/business_vault_store.h"
#include "features/pellory/data/business_wizard_controller.h"
#include "platform/preference_store.h"
#include "support/core_bench_main.h"
#include "support/manual_clock.h"
#include "support/sync_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace tav;

const QString kSlug = QStringLiteral("business-overview");

std::shared_ptr<CoreLib> core()
{
    static const std::shared_ptr<CoreLib> bound = syncWait(bindNativeCore());
    return bound;
}

WizardDraft largeDraft()
{
    QList<WizardItem> items;
    for (int i = 0; i < 500; ++i) {
        WizardItem item;
        item.set(QStringLiteral("fullName"), QStringLiteral("Owner number %1").arg(i));
        item.set(QStringLiteral("role"), QStringLiteral("Shareholder"));
        item.set(QStringLiteral("ownershipPercent"), QString::number(i % 100));
        item.set(QStringLiteral("email"), QStringLiteral("owner%1@example.test").arg(i));
        item.set(QStringLiteral("beneficiaryPicker"), QStringLiteral("r-%1|||r-%2").arg(i).arg(i + 1));
        items.append(item);
    }
    WizardStepDraft step;
    step.set(QStringLiteral("owners"), items);
    WizardDraft draft;
    draft.set(2, step);
    return draft;
}

// About 3 MB of text under another key, standing for a large store document.
QString largeValue()
{
    QString text;
    text.reserve(3'000'000);
    while (text.size() < 3'000'000)
        text += QStringLiteral("sealed/1/device:QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0MTIzNDU2Nzg5");
    return text;
}

struct World {
    World()
        : sealer(makeDeviceValueSealer(*core(), dir.path())),
          prefs(PreferenceStore::fromValues(
              dir.filePath(QStringLiteral("preferences.json")),
              {{QStringLiteral("testavia.customer-surface"), largeValue()},
               {wizardDraftKey(kSlug), syncWait(sealValue(sealer, wizardDraftKey(kSlug), encodeWizardDraft(largeDraft())))}})),
          store(clock), controller(*prefs, sealer, store, kSlug, clock)
    {
        syncWait(controller.flush());
    }
    void type(int n)
    {
        WizardItem item;
        item.set(QStringLiteral("legalCompanyName"), QStringLiteral("Harbor Trading Company").left(1 + n % 22));
        controller.setCategoryItems(1, QStringLiteral("companyRegistration"), {item});
    }
    QTemporaryDir dir;
    ManualClock clock{1'700'000'000'000};
    std::shared_ptr<ValueSealer> sealer;
    std::unique_ptr<PreferenceStore> prefs;
    InMemoryBusinessVaultStore store;
    BusinessWizardController controller;
};

void keystroke(benchmark::State& state)
{
    World world;
    int n = 0;
    for (auto _ : state) {
        world.type(n++);
        state.PauseTiming();
        syncWait(world.controller.flush());
        state.ResumeTiming();
    }
    state.counters["draftBytes"] = double(world.controller.mirrorText()->toUtf8().size());
    state.counters["fileBytes"] = double(world.prefs->serialise().size());
}

void handToStore(benchmark::State& state)
{
    World world;
    const QString sealed = syncWait(sealValue(world.sealer, wizardDraftKey(kSlug), *world.controller.mirrorText()));
    for (auto _ : state) {
        QCoro::Task<void> write = world.prefs->setString(wizardDraftKey(kSlug), sealed);
        state.PauseTiming();
        syncWait(std::move(write));
        state.ResumeTiming();
    }
}

void tenPerSecond(benchmark::State& state)
{
    for (auto _ : state) {
        World world;
        const int before = world.prefs->fileWrites();
        int typed = 0;
        QElapsedTimer elapsed;
        elapsed.start();
        QEventLoop loop;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            world.type(typed++);
            if (typed == 50) {
                timer.stop();
                loop.quit();
            }
        });
        timer.start(100);
        loop.exec();
        QElapsedTimer lag;
        lag.start();
        syncWait(world.controller.flush());
        state.counters["lagMs"] = double(lag.nsecsElapsed()) / 1e6;
        state.SetIterationTime(double(elapsed.elapsed()) / 1000);
        state.counters["keystrokes"] = typed;
        state.counters["fileWrites"] = world.prefs->fileWrites() - before;
    }
}

BENCHMARK(keystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(handToStore)->Unit(benchmark::kMillisecond);
BENCHMARK(tenPerSecond)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return tav::runCoreBenchmarks(argc, argv); }
