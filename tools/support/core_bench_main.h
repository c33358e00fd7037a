#pragma once

// The main of a benchmark that needs the event loop but no window: a plain
// application object, then every registered benchmark with the command line's
// Google Benchmark options.

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace tav {

inline int runCoreBenchmarks(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tav
