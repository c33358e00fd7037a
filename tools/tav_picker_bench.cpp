// The recipient picker of the add-item sheet over a store of 1,000 business
// recipients (and 200 personal ones), each business one with an invitation in
// one of the four states, and an answer choosing every other one (500 ids).
// Times the UI-thread part:
//
//   rebuild           a store change reaching the picker: the statuses, chips,
//                     count and reminders made again (target < 16 ms);
//   storeChange       one invitation sent again through the store, with the
//                     picker following it: the store's own part (copying the
//                     state, encoding the document, sealing it) and the
//                     rebuild; the write is waited for outside the timed
//                     part. The sealer here is the tools' one in memory,
//                     which seals at once on this thread, where the
//                     application's seals off it (tav_surface_bench times
//                     the store with it);
//   storeChangeAlone  the same change without a picker, for comparison;
//   valueChange       a new answer (another 500 ids): the chips marked again,
//                     the count and reminders, no status read again.
//
//   tav_picker_bench [Google Benchmark options]
#include "features/pellory/wizard_inputs.h"
#include "platform/preference_store.h"
#include "prefs/sealed_value.h"
#include "session/session_side.h"
#include "support/core_bench_main.h"
#include "support/manual_clock.h"
#include "support/memory_sealer.h"
#include "support/sync_wait.h"
#include "surface/demo_surface_controller.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using namespace tav;

constexpr qint64 startMs = 1'700'000'000'000;
constexpr int recipients = 1000;

QString iso(qint64 ms) { return demoIsoTime(ms * 1000); }

QString document()
{
    static const QString made = [] {
        DemoSurfaceState state;
        const char* statuses[] = {"registered", "sent", "revoked", "sent"};
        for (int i = 0; i < recipients; ++i) {
            const QString id = QStringLiteral("rec-%1").arg(i);
            state.recipients.append(DemoRecipient{.id = id,
                                                  .scope = QStringLiteral("business"),
                                                  .name = QStringLiteral("Recipient %1").arg(i),
                                                  .email = QStringLiteral("r%1@example.test").arg(i),
                                                  .relationship = i % 3 ? std::optional(QStringLiteral("Lawyer")) : std::nullopt,
                                                  .role = QStringLiteral("Accountant"),
                                                  .createdAt = iso(startMs + i)});
            DemoRecipientInvitation invitation;
            invitation.id = QStringLiteral("inv-%1").arg(i);
            invitation.ownerId = demoUserId;
            invitation.recipientId = id;
            invitation.recipientEmail = QStringLiteral("r%1@example.test").arg(i);
            invitation.token = QStringLiteral("tok-%1").arg(i);
            invitation.status = QString::fromLatin1(statuses[i % 4]);
            // Every eighth one is past its expiry.
            invitation.expiresAt = iso(startMs + (i % 8 ? 30LL : -1LL) * 86'400'000);
            invitation.createdAt = invitation.lastActionAt = iso(startMs - i);
            invitation.sentAt = invitation.lastActionAt;
            state.recipientInvitations.append(invitation);
        }
        for (int i = 0; i < 200; ++i)
            state.recipients.append(DemoRecipient{.id = QStringLiteral("per-%1").arg(i),
                                                  .scope = QStringLiteral("personal"),
                                                  .name = QStringLiteral("Personal %1").arg(i),
                                                  .createdAt = iso(startMs + i)});
        return QString::fromStdString(state.toDocument());
    }();
    return made;
}

// Every other recipient, from `first` on, joined as the answer holds them.
QString answer(int first)
{
    QStringList ids;
    for (int i = first; i < recipients; i += 2)
        ids.append(QStringLiteral("rec-%1").arg(i));
    return ids.join(QStringLiteral("|||"));
}

// The store over a preference file in a temporary folder, opened, and the
// picker over it (unless left out) with its answer.
struct World {
    explicit World(bool withPicker = true)
        : sealer(std::make_shared<MemorySealer>()),
          store(PreferenceStore::fromValues(
              dir.filePath(QStringLiteral("preferences.json")),
              {{customerSurfaceKey, syncWait(sealValue(sealer, customerSurfaceKey, document()))}})),
          side(*store), surface(*store, sealer, clock, ids, side)
    {
        while (surface.isReadOnly())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (withPicker) {
            picker.emplace();
            picker->attach({.surface = &surface, .clock = &clock});
            picker->setValue(answer(0));
        }
    }
    QTemporaryDir dir;
    ManualClock clock{startMs};
    DemoIdSource ids{1};
    std::shared_ptr<ValueSealer> sealer;
    std::unique_ptr<PreferenceStore> store;
    SessionSideController side;
    DemoSurfaceController surface;
    std::optional<BeneficiaryPickerModel> picker;
};

void rebuild(benchmark::State& state)
{
    World world;
    for (auto _ : state)
        Q_EMIT world.surface.recipientInvitationsChanged();
    state.counters["chips"] = double(world.picker->rows()->rowCount());
    state.counters["reminders"] = double(world.picker->reminders()->rowCount());
}

void sendAgain(benchmark::State& state, bool withPicker)
{
    World world(withPicker);
    int n = 0;
    for (auto _ : state) {
        world.surface.updateRecipientInvitation(QStringLiteral("inv-%1").arg(1 + 4 * (n++ % 250)),
                                                QStringLiteral("Once more"), iso(startMs + n));
        state.PauseTiming();
        syncWait(world.surface.flush());
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void storeChange(benchmark::State& state) { sendAgain(state, true); }
void storeChangeAlone(benchmark::State& state) { sendAgain(state, false); }

void valueChange(benchmark::State& state)
{
    World world;
    const QString answers[] = {answer(1), answer(0)};
    int n = 0;
    for (auto _ : state)
        world.picker->setValue(answers[n++ % 2]);
    state.counters["chosen"] = double(world.picker->chosenCount());
}

BENCHMARK(rebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(storeChange)->Unit(benchmark::kMillisecond);
BENCHMARK(storeChangeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(valueChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return tav::runCoreBenchmarks(argc, argv); }
