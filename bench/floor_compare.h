#pragma once
// Compares the project's real path with a floor loop that does the same
// essential work, both measured in the same run at several sizes.
//
// Register both with the same sizes as the argument, for example
//   BENCHMARK(Project)->Apply(bench::AtSizes);
//   BENCHMARK(Floor)->Apply(bench::AtSizes);
// and end main with
//   return bench::RunComparisons(argc, argv, {{"Project", "Floor", 1.5}});
// Each benchmark processes state.range(0) items per iteration. The closing
// table gives, per size, the time per item of both, their ratio and how the
// ratio grew from the size before.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// 1,000, 10,000 and 100,000 items; BENCH_MAX_ITEMS caps them for a quick look.
inline std::vector<int64_t> Sizes() {
    std::vector<int64_t> sizes = {1000, 10000, 100000};
    if (const char* cap = std::getenv("BENCH_MAX_ITEMS")) {
        int64_t max = std::atoll(cap);
        std::vector<int64_t> kept;
        for (int64_t s : sizes)
            if (s <= max) kept.push_back(s);
        if (!kept.empty()) sizes = kept;
    }
    return sizes;
}

// Repetitions of each size: three, or BENCH_REPEATS.
inline int Repeats() {
    const char* given = std::getenv("BENCH_REPEATS");
    const int n = given ? std::atoi(given) : 0;
    return n > 0 ? n : 3;
}

// Whole runs are long and set up outside the timing: one iteration each,
// the median of the repetitions.
inline void AtSizes(benchmark::internal::Benchmark* b) {
    for (int64_t s : Sizes()) b->Arg(s);
    b->Iterations(1)->Repetitions(Repeats())->ReportAggregatesOnly(true)->UseRealTime()->Unit(
        benchmark::kMillisecond);
}

struct Comparison {
    std::string project;     // function name of the project's benchmark
    std::string floor;       // function name of its floor
    double target;           // the ratio the project must stay within
    int64_t targetSize = 0;  // the size the target holds at; 0: every size
};

class FloorReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            bool aggregate = r.run_type == Run::RT_Aggregate;
            if (aggregate && r.aggregate_name != "median") continue;
            const std::string& name = r.run_name.function_name;
            int64_t size = std::atoll(r.run_name.args.c_str());
            auto key = std::make_pair(name, size);
            if (!aggregate && fromMedian_.count(key)) continue;
            if (aggregate) fromMedian_[key] = true;
            seconds_[key] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints the table of one comparison; false when a size is missing or
    // the target is missed.
    bool Print(const Comparison& c) const {
        std::printf("\n%s against %s (target at most %.2fx%s)\n", c.project.c_str(),
                    c.floor.c_str(), c.target,
                    c.targetSize ? (" at " + std::to_string(c.targetSize)).c_str() : "");
        std::printf("%10s %16s %16s %8s %8s\n", "items", "project/item", "floor/item", "ratio",
                    "growth");
        bool ok = true, any = false, targetRun = c.targetSize == 0;
        double previous = 0;
        for (int64_t size : Sizes()) {
            auto p = seconds_.find({c.project, size});
            auto f = seconds_.find({c.floor, size});
            if (p == seconds_.end() || f == seconds_.end() || f->second <= 0) continue;
            any = true;
            double ratio = p->second / f->second;
            char growth[32] = "-";
            if (previous > 0) std::snprintf(growth, sizeof growth, "x%.2f", ratio / previous);
            std::printf("%10lld %13.2f us %13.2f us %8.2f %8s\n", static_cast<long long>(size),
                        p->second * 1e6 / static_cast<double>(size),
                        f->second * 1e6 / static_cast<double>(size), ratio, growth);
            previous = ratio;
            if (c.targetSize == size) targetRun = true;
            if ((c.targetSize == 0 || c.targetSize == size) && ratio > c.target) ok = false;
        }
        if (!any) std::printf("%10s (not run)\n", "");
        const char* verdict = !any        ? ""
                              : !ok       ? "TARGET MISSED"
                              : targetRun ? "within target"
                                          : "target size not run";
        std::printf("%s\n", verdict);
        return ok && any && targetRun;
    }

  private:
    std::map<std::pair<std::string, int64_t>, double> seconds_;
    std::map<std::pair<std::string, int64_t>, bool> fromMedian_;
};

// Runs the registered benchmarks, then prints each comparison's table.
inline int RunComparisons(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    // The project's and the floor's repetitions run in a shuffled order, so
    // a machine that slows down for a while weighs on both alike.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Comparison& c : comparisons) reporter.Print(c);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
