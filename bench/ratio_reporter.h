#pragma once
// Console output plus one closing line: the time of a candidate benchmark
// divided by the time of its baseline, both measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const std::string& name = r.run_name.function_name;
            // With repetitions the median wins over single runs.
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name != "median") continue;
                fromMedian_.insert(name);
            } else if (fromMedian_.count(name)) {
                continue;
            }
            seconds_[name] =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "ratio <candidate>/<baseline>: x (target at most t)"; false when
    // either benchmark did not run.
    bool PrintRatio(const std::string& candidate, const std::string& baseline,
                    double target) const {
        auto c = seconds_.find(candidate);
        auto b = seconds_.find(baseline);
        if (c == seconds_.end() || b == seconds_.end() || b->second <= 0) return false;
        double ratio = c->second / b->second;
        std::printf("ratio %s/%s: %.3f (target at most %.2f)\n", candidate.c_str(),
                    baseline.c_str(), ratio, target);
        return true;
    }

  private:
    std::map<std::string, double> seconds_;
    std::set<std::string> fromMedian_;
};

// Runs every benchmark with the reporter, then prints the ratio.
inline int RunWithRatio(int argc, char** argv, const std::string& candidate,
                        const std::string& baseline, double target) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio(candidate, baseline, target);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
