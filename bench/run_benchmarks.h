#pragma once

#include <benchmark/benchmark.h>

namespace vagonum::bench {

/// Runs the benchmarks the command line names, as Google Benchmark's own main does, for programs
/// that must first make their Qt application or settings. 1 for an option it does not know.
inline int runBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vagonum::bench
