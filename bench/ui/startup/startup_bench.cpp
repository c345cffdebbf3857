// Start-up of the desktop program to its first shown window, against a plain Qt Widgets window
// of the same size and controls and against a bare Qt window of the same size. Each iteration
// starts a probe as a new process; run it on an X display, e.g. `xvfb-run -a startup_bench`.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

struct ProbeRun {
    double seconds = 0;
    // User and system time together: unlike the wall clock, it hardly moves with the load of
    // the machine or with how soon the display answers.
    double cpuSeconds = 0;
    double maxRssKiB = 0;
    std::string error;
};

ProbeRun runProbe(const char* path) {
    ProbeRun run;
    char* const argv[] = {const_cast<char*>(path), nullptr};
    const auto start = std::chrono::steady_clock::now();
    // The probes' chatter would bury the table.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, 1, 2);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, path, &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (failed != 0) {
        run.error = std::string("cannot start ") + path + ": error " + std::to_string(failed);
        return run;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        run.error = std::string("lost ") + path;
        return run;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // ru_maxrss of the one child just reaped: Linux counts it in KiB.
    run.maxRssKiB = static_cast<double>(usage.ru_maxrss);
    for (const timeval& spent : {usage.ru_utime, usage.ru_stime}) {
        run.cpuSeconds +=
            static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_usec) / 1e6;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.error = std::string(path) + " ended with status " + std::to_string(status);
    }
    return run;
}

bool haveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X display: run it under xvfb-run -a");
        return false;
    }
    return true;
}

void BM_StartupToFirstShow(benchmark::State& state, const char* probe) {
    if (!haveDisplay(state)) {
        return;
    }
    double cpu = 0, rss = 0;
    for (auto _ : state) {
        const ProbeRun run = runProbe(probe);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        cpu += run.cpuSeconds;
        rss += run.maxRssKiB;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["maxrss_KiB"] = benchmark::Counter(rss, benchmark::Counter::kAvgIterations);
}

// The three probes in turn within each iteration, so that drift of the machine falls on all
// alike; reports the program's wall time, processor time and peak memory as ratios of the plain
// window's and of the bare window's.
void BM_StartupSideBySide(benchmark::State& state) {
    if (!haveDisplay(state)) {
        return;
    }
    struct Sum {
        double time = 0, cpu = 0, rss = 0;
    } real, plain, bare;
    for (auto _ : state) {
        const ProbeRun runs[] = {runProbe(VAGONUM_PROBE), runProbe(PLAIN_PROBE),
                                 runProbe(BARE_PROBE)};
        for (const ProbeRun& run : runs) {
            if (!run.error.empty()) {
                state.SkipWithError(run.error.c_str());
                return;
            }
        }
        state.SetIterationTime(runs[0].seconds + runs[1].seconds + runs[2].seconds);
        Sum* sums[] = {&real, &plain, &bare};
        for (int i = 0; i < 3; ++i) {
            sums[i]->time += runs[i].seconds;
            sums[i]->cpu += runs[i].cpuSeconds;
            sums[i]->rss += runs[i].maxRssKiB;
        }
    }
    state.counters["time_ratio"] = real.time / plain.time;
    state.counters["cpu_ratio"] = real.cpu / plain.cpu;
    state.counters["maxrss_ratio"] = real.rss / plain.rss;
    state.counters["time_ratio_bare"] = real.time / bare.time;
    state.counters["cpu_ratio_bare"] = real.cpu / bare.cpu;
    state.counters["maxrss_ratio_bare"] = real.rss / bare.rss;
}

} // namespace

BENCHMARK_CAPTURE(BM_StartupToFirstShow, vagonum, VAGONUM_PROBE)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_StartupToFirstShow, plain_qt, PLAIN_PROBE)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_StartupToFirstShow, bare_qt, BARE_PROBE)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_StartupSideBySide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
