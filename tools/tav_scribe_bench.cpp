// The document assistant's reading of a pasted text: runRecognizers and
// classifyDocument, each timed on its own, over
// - a realistic mixed document (pages in English, French and Arabic with
//   label lines, a passport zone, IBANs, addresses and numbers): its ten
//   pages, and repeated to 100,000 and 150,000 characters;
// - adversarial texts of 100,000 and 150,000 characters: one single line of
//   words, digits and blanks, "@" alternating with word characters, a label
//   of 40 letters followed by ":" repeated on one line, and a few shapes that
//   make a careless pattern retry from every position (dotted words without
//   an address, a digit run ending in a letter).
// Time should grow in step with length, 150,000 staying well under 200 ms.
//
//   tav_scribe_bench [Google Benchmark options]   (use the release preset)
#include "features/assistant/document_classifier.h"
#include "features/assistant/recognizers.h"

#include "support/scribe_bench_texts.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

constexpr int kYear = 2026;

using namespace tav::bench;

void recognizers(benchmark::State& state, const QString& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(tav::runRecognizers(text, kYear));
    state.counters["chars"] = double(text.size());
}

void classifier(benchmark::State& state, const QString& text)
{
    const QList<tav::RawCandidate> candidates = tav::runRecognizers(text, kYear);
    for (auto _ : state)
        benchmark::DoNotOptimize(tav::classifyDocument(text, candidates));
    state.counters["chars"] = double(text.size());
}

void BM_TenPages_Recognizers(benchmark::State& state) { recognizers(state, mixedDocument(10)); }
void BM_TenPages_Classifier(benchmark::State& state) { classifier(state, mixedDocument(10)); }

void BM_Recognizers(benchmark::State& state, Shape shape) { recognizers(state, adversarial(shape, state.range(0))); }
void BM_Classifier(benchmark::State& state, Shape shape) { classifier(state, adversarial(shape, state.range(0))); }

} // namespace

BENCHMARK(BM_TenPages_Recognizers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenPages_Classifier)->Unit(benchmark::kMillisecond);

#define TAV_SHAPE(name, shape)                                                                                         \
    BENCHMARK_CAPTURE(BM_Recognizers, name, shape)->Arg(100'000)->Arg(150'000)->Unit(benchmark::kMillisecond);         \
    BENCHMARK_CAPTURE(BM_Classifier, name, shape)->Arg(100'000)->Arg(150'000)->Unit(benchmark::kMillisecond)

TAV_SCRIBE_SHAPES(TAV_SHAPE);

BENCHMARK_MAIN();
