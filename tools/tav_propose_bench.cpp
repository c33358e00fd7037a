// The scribe service's reading of a pasted document, ScribeService::propose
// with the NoopRefiner, over
// - a realistic ten-page document of about 30,000 characters in English, in
//   French and in Arabic: the worker's part alone (scanScribeDocument on this
//   thread) and the whole call awaited from an event loop (targets: under
//   150 ms); while the call runs, a timer on the event loop measures the
//   longest gap between its ticks, the loop's longest stall (target: under
//   16 ms), reported as the counter max_stall_ms;
// - the adversarial texts of 150,000 characters through the whole call
//   (target: each under 1 s).
//
//   tav_propose_bench [Google Benchmark options]   (use the release preset)
#include "core/clock.h"
#include "features/assistant/document_scan.h"
#include "features/assistant/scribe_service.h"
#include "support/scribe_bench_texts.h"
#include "support/sync_wait.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

using namespace tav;
using namespace tav::bench;

QString (*const kLanguages[])() = {englishPage, frenchPage, arabicPage};

ScribeDocument documentOf(QString text) { return ScribeDocument{QStringLiteral("Pasted document"), std::move(text)}; }

void worker(benchmark::State& state, const QString& text)
{
    const SystemClock clock;
    const ScribeDocument document = documentOf(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(scanScribeDocument(document, localYear(clock)));
    state.counters["chars"] = double(text.size());
}

// The whole call, awaited from the event loop, with a timer ticking on that
// loop all the while: its longest gap is how long the loop stood still.
void wholeCall(benchmark::State& state, const QString& text)
{
    const SystemClock clock;
    const ScribeService service(std::make_shared<NoopRefiner>(), clock);
    double longestStallMs = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer ticks;
        ticks.setInterval(0);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        sinceTick.start();
        ticks.start();
        benchmark::DoNotOptimize(syncWait(service.propose(documentOf(text))));
        ticks.stop();
        longestStallMs = std::max(longestStallMs, double(longest) / 1e6);
    }
    state.counters["chars"] = double(text.size());
    state.counters["max_stall_ms"] = longestStallMs;
}

void BM_TenPages_Worker(benchmark::State& state) { worker(state, documentIn(kLanguages[state.range(0)], 10)); }
void BM_TenPages_Propose(benchmark::State& state) { wholeCall(state, documentIn(kLanguages[state.range(0)], 10)); }
void BM_Adversarial_Propose(benchmark::State& state, Shape shape) { wholeCall(state, adversarial(shape, 150'000)); }

} // namespace

// Argument: 0 English, 1 French, 2 Arabic.
BENCHMARK(BM_TenPages_Worker)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenPages_Propose)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

#define TAV_SHAPE(name, shape)                                                                                         \
    BENCHMARK_CAPTURE(BM_Adversarial_Propose, name, shape)->Unit(benchmark::kMillisecond)->UseRealTime()

TAV_SCRIBE_SHAPES(TAV_SHAPE);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
