// How long the window goes without processing events during an import run:
// a 5 ms timer records the largest gap between its ticks, and the gap from
// its last tick to the end of the run. Two worlds: a run over many files
// (the gaps between files and at the end of the run), and a short run over a
// table song of 1,000,000 rows (the start, which reads every bh). The
// targets are absolute: gaps under 50 ms, the end of the run under 100 ms.
// A third world runs the many files over a slow disk: every fdatasync and
// fsync of the process (the program's own and SQLite's) sleeps 200 ms first,
// and the flushes that ran on the window's thread are counted with their
// time; each of those is a pause of the window.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "bench/floor_compare.h"
#include "bench/import_world.h"

namespace {

using Clock = std::chrono::steady_clock;

// The slow flush stands in for a disk that answers a flush late.
std::atomic<int> slowFlushMs{0};
std::thread::id windowThread;
std::atomic<long> windowFlushes{0};
std::atomic<long> windowFlushUs{0};

using SyncCall = int (*)(int);

SyncCall Next(const char* name) { return reinterpret_cast<SyncCall>(::dlsym(RTLD_NEXT, name)); }

int Slowed(SyncCall next, int fd) {
    const int ms = slowFlushMs.load();
    if (ms <= 0) return next(fd);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const int result = next(fd);
    if (std::this_thread::get_id() == windowThread) {
        ++windowFlushes;
        windowFlushUs += std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start)
                             .count();
    }
    return result;
}

}  // namespace

// The bench's own definitions come first for every library of the process.
extern "C" int fdatasync(int fd) {
    static const SyncCall next = Next("fdatasync");
    return Slowed(next, fd);
}
extern "C" int fsync(int fd) {
    static const SyncCall next = Next("fsync");
    return Slowed(next, fd);
}

namespace {

struct Gaps {
    double largestMs = 0;
    double atEndMs = 0;
};

Gaps RunWatched(bench_support::ImportWindow& window) {
    Gaps gaps;
    Clock::time_point last = Clock::now();
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        gaps.largestMs =
            std::max(gaps.largestMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    timer.start();
    window.Run();
    timer.stop();
    gaps.atEndMs = std::chrono::duration<double, std::milli>(Clock::now() - last).count();
    gaps.largestMs = std::max(gaps.largestMs, gaps.atEndMs);
    return gaps;
}

void Report(benchmark::State& state, const Gaps& g) {
    state.counters["largest_gap_ms"] = g.largestMs;
    state.counters["gap_at_end_ms"] = g.atEndMs;
}

void BM_RunGaps(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<bench_support::ImportWorld>(static_cast<int>(state.range(0)), 0);
        auto window = std::make_unique<bench_support::ImportWindow>(*world);
        state.ResumeTiming();
        Report(state, RunWatched(*window));
    }
}

void BM_StartGapsOverMillionRows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<bench_support::ImportWorld>(10, 1000000);
        auto window = std::make_unique<bench_support::ImportWindow>(*world);
        state.ResumeTiming();
        Report(state, RunWatched(*window));
    }
}

// The many files over a slow disk; the flushes left on the window's thread
// show where the remaining pauses come from.
void BM_RunGapsSlowFlush(benchmark::State& state) {
    windowThread = std::this_thread::get_id();
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<bench_support::ImportWorld>(static_cast<int>(state.range(0)), 0);
        auto window = std::make_unique<bench_support::ImportWindow>(*world);
        windowFlushes = 0;
        windowFlushUs = 0;
        slowFlushMs = 200;
        state.ResumeTiming();
        const Gaps gaps = RunWatched(*window);
        state.PauseTiming();
        slowFlushMs = 0;
        window.reset();
        world.reset();
        state.ResumeTiming();
        Report(state, gaps);
        state.counters["window_thread_flushes"] = static_cast<double>(windowFlushes.load());
        state.counters["window_thread_flush_ms"] = static_cast<double>(windowFlushUs.load()) / 1000.0;
    }
}

BENCHMARK(BM_RunGaps)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int64_t s : bench::Sizes()) b->Arg(s);
    })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartGapsOverMillionRows)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunGapsSlowFlush)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int64_t s : bench::Sizes()) b->Arg(s);
    })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
