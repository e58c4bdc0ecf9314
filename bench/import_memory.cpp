// Peak memory of an import over 100 files with a song table of 10 rows and
// of 1,000,000 rows. Each run goes in a child process of its own, so each
// peak is that run's; the two should differ by less than 20 MiB, as neither
// the start number nor the append cursor holds the table's rows.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/import_world.h"

namespace {

// Peak resident size in KiB of a child that runs the import once.
long PeakOfRunInChild(const bench_support::ImportWorld& world) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int code = 0;
        try {
            bench_support::ImportWindow window(world);
            window.Run();
            if (window.services.dialogs->texts().back() != "处理完成！！") code = 2;
        } catch (...) {
            code = 1;
        }
        ::_exit(code);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

void BM_ImportPeakMemoryBySongTableSize(benchmark::State& state) {
    // Both worlds exist before either child starts, so both children begin
    // from the same parent.
    bench_support::ImportWorld small(100, 10);
    bench_support::ImportWorld large(100, 1000000);
    long smallKiB = 0, largeKiB = 0;
    for (auto _ : state) {
        smallKiB = PeakOfRunInChild(small);
        largeKiB = PeakOfRunInChild(large);
    }
    if (smallKiB < 0 || largeKiB < 0) {
        state.SkipWithError("an import run failed");
        return;
    }
    state.counters["peak_mib_10_rows"] = smallKiB / 1024.0;
    state.counters["peak_mib_1000000_rows"] = largeKiB / 1024.0;
    // Target: below 20.
    state.counters["difference_mib"] = (largeKiB - smallKiB) / 1024.0;
}
BENCHMARK(BM_ImportPeakMemoryBySongTableSize)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
