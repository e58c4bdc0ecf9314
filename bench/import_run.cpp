// An import of 10,000 stamped files with local data and auto-numbering,
// against a loop doing the same file work (open, read the 9-byte tail,
// rename) and the same inserts in one transaction.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "bench/import_world.h"
#include "platform/files.h"

namespace {

constexpr int kFiles = 10000;

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void Baseline(const bench_support::ImportWorld& world) {
    bench_support::Bulk db(world.target);
    std::string names, marks;
    for (const auto& c : testing_support::kSongColumns) {
        names += (names.empty() ? "\"" : ", \"") + c + "\"";
        marks += marks.empty() ? "?" : ", ?";
    }
    sqlite3_stmt* insert = db.Prepare("insert into song (" + names + ") values (" + marks + ")");
    for (int n = 1; n <= world.files; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "s%06d.mpg", n);
        const std::string from = world.folder + name;
        int fd = ::open(from.c_str(), O_RDONLY);
        char tail[9];
        off_t size = ::lseek(fd, 0, SEEK_END);
        ::pread(fd, tail, sizeof tail, size - 9);
        ::close(fd);
        const std::string number = std::to_string(n);
        platform::RenameNoReplace(from, world.folder + number + ".mpg");
        for (int i = 1; i <= static_cast<int>(testing_support::kSongColumns.size()); ++i)
            bench_support::Bind(insert, i, i == 19 ? number : "值");
        bench_support::Bulk::Step(insert);
    }
    sqlite3_finalize(insert);
}

void BM_ImportRunAgainstBaseline(benchmark::State& state) {
    double runSeconds = 0, baseSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench_support::ImportWorld forRun(kFiles, 0);
        bench_support::ImportWorld forBase(kFiles, 0);
        bench_support::ImportWindow window(forRun);
        state.ResumeTiming();

        auto t0 = std::chrono::steady_clock::now();
        window.Run();
        auto t1 = std::chrono::steady_clock::now();
        Baseline(forBase);
        auto t2 = std::chrono::steady_clock::now();
        runSeconds += Seconds(t1 - t0);
        baseSeconds += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["run_files_per_s"] = kFiles * iterations / runSeconds;
    state.counters["baseline_files_per_s"] = kFiles * iterations / baseSeconds;
    // Target: below 3.
    state.counters["run_time_over_baseline"] = runSeconds / baseSeconds;
}
BENCHMARK(BM_ImportRunAgainstBaseline)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
