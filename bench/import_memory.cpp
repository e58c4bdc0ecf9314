// Peak memory of an import run (local data, auto-numbering) against the
// floor loop of import_floor.h, each in a process of its own started fresh
// (fresh_process.h); BM_LauncherPeak shows what every figure carries from
// the launcher. The comparison's "time" is the peak resident size: one
// microsecond stands for one KiB. A second comparison checks that the peak
// stays flat when table song holds 1,000,000 rows instead of 10.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/floor_compare.h"
#include "bench/fresh_process.h"
#include "bench/import_floor.h"

namespace {

using bench_support::ImportWindow;
using bench_support::ImportWorld;
using bench_support::WorldPaths;

// The work of one started process: "import" or "floor" over the world at
// root.
int ChildMain(const std::string& kind, const std::string& root, int files,
              const std::string& logs) {
    const WorldPaths world(root, files);
    if (kind == "floor") {
        bench_support::ImportFloor(world, logs);
        return 0;
    }
    ImportWindow window(world);
    window.Run();
    return window.services.dialogs->texts().back() == "处理完成！！" ? 0 : 2;
}

bench::FreshProcesses* launcher = nullptr;

void Measure(benchmark::State& state, int64_t songRows, const char* kind) {
    for (auto _ : state) {
        auto world = std::make_unique<ImportWorld>(static_cast<int>(state.range(0)), songRows);
        testing_support::TempDir logs;
        const long kib = launcher->PeakOfChild(
            {kind, world->dir.path(), std::to_string(world->files), logs.path()});
        if (kib < 0) state.SkipWithError("the run failed");
        state.SetIterationTime(static_cast<double>(kib) * 1e-6);
        state.counters["peak_mib"] = static_cast<double>(kib) / 1024.0;
    }
}

void BM_ImportPeak(benchmark::State& state) { Measure(state, 10, "import"); }
void BM_FloorPeak(benchmark::State& state) { Measure(state, 10, "floor"); }
void BM_ImportPeakLargeTable(benchmark::State& state) { Measure(state, 1000000, "import"); }

void BM_LauncherPeak(benchmark::State& state) { bench::LauncherPeak(state, *launcher); }

BENCHMARK(BM_ImportPeak)->Apply(bench::OncePerSize);
BENCHMARK(BM_FloorPeak)->Apply(bench::OncePerSize);
BENCHMARK(BM_ImportPeakLargeTable)->Arg(1000)->Iterations(1)->UseManualTime();
BENCHMARK(BM_LauncherPeak)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    if (auto words = bench::ChildWords(argc, argv)) {
        if (words->size() != 4) return 1;
        try {
            const auto& w = *words;
            return ChildMain(w[0], w[1], std::atoi(w[2].c_str()), w[3]);
        } catch (...) {
            return 1;
        }
    }
    // The launcher is forked now, while the bench holds next to nothing.
    bench::FreshProcesses processes;
    launcher = &processes;
    return bench::RunComparisons(argc, argv,
                                 {{"BM_ImportPeak", "BM_FloorPeak", 1.5, 100000},
                                  {"BM_ImportPeakLargeTable", "BM_ImportPeak", 1.2}});
}
