// How long the window goes without processing events during an import run:
// a 5 ms timer records the largest gap between its ticks, and the gap from
// its last tick to the end of the run. Two worlds: a run over many files
// (the gaps between files and at the end of the run), and a short run over a
// table song of 1,000,000 rows (the start, which reads every bh). The
// targets are absolute: gaps under 50 ms, the end of the run under 100 ms.
#include <benchmark/benchmark.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/floor_compare.h"
#include "bench/import_world.h"

namespace {

using Clock = std::chrono::steady_clock;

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

BENCHMARK(BM_RunGaps)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int64_t s : bench::Sizes()) b->Arg(s);
    })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartGapsOverMillionRows)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
