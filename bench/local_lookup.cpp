// Local song lookups: 10,000 lookups in a songdata table of 100,000 rows
// with an index on fno. Reports lookups per second.
#include <benchmark/benchmark.h>

#include <random>

#include "lyrabin/rules/song_lookup_steps.h"
#include "support/song_databases.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRows = 100000;
constexpr int kLookups = 10000;

void BM_LocalLookup(benchmark::State& state) {
    testing_support::TempDir dir;
    std::string path = dir.file("data.mdb");
    testing_support::CreateLocalDatabase(path, true);
    std::string columns, values;
    for (const auto& c : testing_support::kSongdataColumns) {
        columns += (columns.empty() ? "" : ", ") + c;
        values +=
            std::string(values.empty() ? "" : ", ") + (c == "fno" ? "i" : "'" + c + "-' || i");
    }
    testing_support::Exec(path,
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < " +
                              std::to_string(kRows) + ") INSERT INTO songdata (" + columns +
                              ") SELECT " + values + " FROM n");

    platform::Query local;
    local.SetConnectionString(platform::SongDatabaseConnectionString(path));
    lyrabin::SongFieldTable fields;
    lyrabin::SetSongFieldNames(fields);
    std::mt19937 random(42);
    std::uniform_int_distribution<int> number(1, kRows);

    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i)
            if (!lyrabin::LocalLookUp(local, number(random), fields))
                state.SkipWithError("a stored song was not found");
    }
    state.counters["lookups_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kLookups, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_LocalLookup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
