// Peak memory of an import run (local data, auto-numbering) against the
// floor loop of import_floor.h, each in a child process of its own so each
// peak is that run's. The comparison's "time" is the peak resident size: one
// microsecond stands for one KiB. A second comparison checks that the peak
// stays flat when table song holds 1,000,000 rows instead of 10.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "bench/floor_compare.h"
#include "bench/import_floor.h"

namespace {

using bench_support::ImportWindow;
using bench_support::ImportWorld;

// Peak resident size in KiB of a child doing the work; -1 when it failed.
long PeakInChild(const std::function<bool()>& work) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int code = 1;
        try {
            code = work() ? 0 : 2;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

bool RunWindow(const ImportWorld& world) {
    ImportWindow window(world);
    window.Run();
    return window.services.dialogs->texts().back() == "处理完成！！";
}

void Measure(benchmark::State& state, int64_t songRows, bool floor) {
    for (auto _ : state) {
        auto world = std::make_unique<ImportWorld>(static_cast<int>(state.range(0)), songRows);
        testing_support::TempDir logs;
        const long kib = PeakInChild([&] {
            if (!floor) return RunWindow(*world);
            bench_support::ImportFloor(*world, logs.path());
            return true;
        });
        if (kib < 0) state.SkipWithError("the run failed");
        state.SetIterationTime(static_cast<double>(kib) * 1e-6);
        state.counters["peak_mib"] = static_cast<double>(kib) / 1024.0;
    }
}

void BM_ImportPeak(benchmark::State& state) { Measure(state, 10, false); }
void BM_FloorPeak(benchmark::State& state) { Measure(state, 10, true); }
void BM_ImportPeakLargeTable(benchmark::State& state) { Measure(state, 1000000, false); }

void Once(benchmark::internal::Benchmark* b) {
    for (int64_t s : bench::Sizes()) b->Arg(s);
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ImportPeak)->Apply(Once);
BENCHMARK(BM_FloorPeak)->Apply(Once);
BENCHMARK(BM_ImportPeakLargeTable)->Arg(1000)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::RunComparisons(argc, argv,
                                 {{"BM_ImportPeak", "BM_FloorPeak", 1.5, 100000},
                                  {"BM_ImportPeakLargeTable", "BM_ImportPeak", 1.2}});
}
