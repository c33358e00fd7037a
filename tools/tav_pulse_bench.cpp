// The walkthrough's guided mode while the spotlight pulses around the portal,
// offscreen at 1280x900 with motion on: each iteration advances one step and
// records every frame drawn until the pulse has faded (1,800 ms). A frame's
// time is the UI thread's work for it, from the end of the animation tick to
// the swapped frame (synchronising and drawing the scene graph).
//
//   tav_pulse_bench [Google Benchmark options]
// With QT_QUICK_BACKEND=software, the software renderer the target names.
#include "features/death_sequence/walkthrough_host.h"
#include "support/bench_application.h"
#include "support/bench_world.h"
#include "support/named_item.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <vector>

namespace {

using World = tav::BenchWorld;
World* g_world = nullptr;
tav::DeathSequenceHostModel* g_host = nullptr;

void Pulse_FrameTimes(benchmark::State& state)
{
    World& world = *g_world;
    QQuickItem* pulse = tav::findNamedItem(world.window->contentItem(), QStringLiteral("spotlightPulse"));
    if (!pulse) {
        state.SkipWithError("no spotlight in the guided mode");
        return;
    }
    std::vector<double> frames;
    double peak = 0;
    QElapsedTimer frameTimer;
    bool inFrame = false;
    const auto started = QObject::connect(world.window, &QQuickWindow::afterAnimating, [&] {
        frameTimer.start();
        inFrame = true;
    });
    const auto swapped = QObject::connect(world.window, &QQuickWindow::frameSwapped, [&] {
        if (inFrame)
            frames.push_back(double(frameTimer.nsecsElapsed()) / 1e6);
        inFrame = false;
    });
    for (auto _ : state) {
        g_host->advanceStep();
        QElapsedTimer pulseTimer;
        pulseTimer.start();
        while (pulseTimer.elapsed() < 1900) {
            World::turn(2);
            peak = std::max(peak, pulse->property("intensity").toDouble());
        }
        state.SetIterationTime(double(pulseTimer.nsecsElapsed()) / 1e9);
    }
    QObject::disconnect(started);
    QObject::disconnect(swapped);

    std::sort(frames.begin(), frames.end());
    const auto at = [&](double q) { return frames.empty() ? 0.0 : frames[std::size_t(q * double(frames.size() - 1))]; };
    const auto under16 = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms < 16.0; });
    state.counters["frames"] = double(frames.size());
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.counters["max_ms"] = frames.empty() ? 0.0 : frames.back();
    state.counters["under16_pct"] = frames.empty() ? 0.0 : 100.0 * double(under16) / double(frames.size());
    state.counters["over33"] = double(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 33.0; }));
    state.counters["portal_width"] = pulse->width();
    // 1 when the light reached its peak: the frames above were the pulse's.
    state.counters["peak_light"] = peak;
}
BENCHMARK(Pulse_FrameTimes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    tav::BenchApplication app(argc, argv);
    tav::BenchWorldOptions options;
    options.route = QStringLiteral("/en/legacy-preview");
    options.reduceMotion = false;
    World world(std::move(options));
    if (!world.window) {
        std::fprintf(stderr, "tav_pulse_bench: the root view failed to load\n");
        return 1;
    }
    world.settle(300);
    QQuickItem* host = tav::findNamedItem(world.window->contentItem(), QStringLiteral("deathSequenceHost"));
    g_host = host ? host->property("model").value<tav::DeathSequenceHostModel*>() : nullptr;
    if (!g_host) {
        std::fprintf(stderr, "tav_pulse_bench: the walkthrough's host did not show\n");
        return 1;
    }
    g_host->setMode(tav::DeathSequenceHostModel::Mode::Autoplay);
    world.settle(500);
    g_world = &world;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
