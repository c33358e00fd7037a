#pragma once

// The set-up shared by the benchmarks of pages over the customer-surface
// store: the root view over a stored document, each change sealed off the UI
// thread as the native core seals, and Google Benchmark run over what the
// tool registered.

#include "support/bench_world.h"
#include "support/manual_clock.h"
#include "support/pooled_sealer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace tav {

inline BenchWorldOptions surfaceBenchOptions(std::int64_t nowMs, const QString& document)
{
    BenchWorldOptions options;
    options.clock = std::make_shared<ManualClock>(nowMs);
    options.preferences.insert(QStringLiteral("testavia.customer-surface"), document);
    options.route = QStringLiteral("/en/vault/quick-add-items");
    options.adjust = [](AppScopeOptions& o) { o.deviceSealer = std::make_shared<PooledSealer>(); };
    return options;
}

inline int runRegisteredBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tav
