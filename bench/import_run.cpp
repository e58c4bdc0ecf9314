// The import run (local data, auto-numbering, the rollback recording) driven
// through the window's button, against the floor loop of import_floor.h on
// a world of the same size.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "bench/floor_compare.h"
#include "bench/import_floor.h"

namespace {

using bench_support::ImportWindow;
using bench_support::ImportWorld;

void BM_ImportRun(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<ImportWorld>(files, 0);
        auto window = std::make_unique<ImportWindow>(*world);
        state.ResumeTiming();
        window->Run();
        state.PauseTiming();
        if (window->services.dialogs->texts().back() != "处理完成！！")
            state.SkipWithError("the run failed");
        window.reset();
        world.reset();
        state.ResumeTiming();
    }
}

void BM_ImportFloor(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    bench::SortedByCollationKeys({});  // opens the collator outside the timing
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<ImportWorld>(files, 0);
        testing_support::TempDir logs;
        state.ResumeTiming();
        bench_support::ImportFloor(*world, logs.path());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ImportRun)->Apply(bench::AtSizes);
BENCHMARK(BM_ImportFloor)->Apply(bench::AtSizes);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunComparisons(argc, argv,
                                 {{"BM_ImportRun", "BM_ImportFloor", 1.3, 10000},
                                  {"BM_ImportRun", "BM_ImportFloor", 1.4, 100000}});
}
