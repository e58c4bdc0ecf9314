// Local song lookups in a songdata table of 100,000 rows with an index on
// fno, as the run makes them (one read transaction around them), against a
// floor loop of the same prepared select that reads the 44 columns.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <random>

#include "bench/floor_compare.h"
#include "lyrabin/rules/song_lookup_steps.h"
#include "support/song_databases.h"
#include "support/temp_dir.h"

namespace {

// Rows are numbered 1 to kRows, and both benchmarks draw from that same range, so every lookup
// should find a row.
constexpr int kRows = 100000;

struct LookupWorld {
    testing_support::TempDir dir;
    // This initializer runs after dir's, since members are built in declaration order.
    std::string path = dir.file("data.mdb");
    LookupWorld() {
        testing_support::CreateLocalDatabase(path, true);
        std::string columns, values;
        // fno receives the counter i, and every other column receives its own name, a dash and i.
        // In row 7, fsinger holds "fsinger-7".
        for (const auto& c : testing_support::kSongdataColumns) {
            columns += (columns.empty() ? "" : ", ") + c;
            values +=
                std::string(values.empty() ? "" : ", ") + (c == "fno" ? "i" : "'" + c + "-' || i");
        }
        // A recursive CTE counts from 1 to kRows, so all rows go in with a single statement.
        testing_support::Exec(path,
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < " +
                                  std::to_string(kRows) + ") INSERT INTO songdata (" + columns +
                                  ") SELECT " + values + " FROM n");
    }
};

// Built once, on the first call from either benchmark, before that benchmark's timed loop begins.
const LookupWorld& World() {
    static LookupWorld world;
    return world;
}

void BM_LocalLookup(benchmark::State& state) {
    const LookupWorld& world = World();
    platform::Query local;
    local.SetConnectionString(platform::SongDatabaseConnectionString(world.path));
    lyrabin::SongFieldTable fields;
    lyrabin::SetSongFieldNames(fields);
    // Both benchmarks use seed 42, so they look up the same sequence of numbers.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> number(1, kRows);
    for (auto _ : state) {
        // Each timed iteration wraps its range(0) lookups in one transaction.
        local.Execute("begin");
        for (int64_t i = 0; i < state.range(0); ++i)
            if (!lyrabin::LocalLookUp(local, number(random), fields))
                state.SkipWithError("a stored song was not found");
        local.Execute("commit");
    }
}

void BM_LookupFloor(benchmark::State& state) {
    const LookupWorld& world = World();
    sqlite3* db = nullptr;
    // As the project opens it: one thread, no per-call lock.
    sqlite3_open_v2(world.path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "select * from songdata where fno=?", -1, &select, nullptr);
    std::mt19937 random(42);
    std::uniform_int_distribution<int> number(1, kRows);
    // The floor copies every column into a string, so it pays the same per-row reading cost. A
    // NULL column becomes an empty string.
    std::string values[44];
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int64_t i = 0; i < state.range(0); ++i) {
            const std::string n = std::to_string(number(random));
            sqlite3_bind_text(select, 1, n.c_str(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(select) != SQLITE_ROW) state.SkipWithError("not found");
            for (int c = 0; c < 44; ++c) {
                const auto* text = sqlite3_column_text(select, c);
                // The text is fetched before the byte count, the order SQLite documents for a
                // valid length.
                values[c].assign(text ? reinterpret_cast<const char*>(text) : "",
                                 static_cast<size_t>(sqlite3_column_bytes(select, c)));
            }
            sqlite3_reset(select);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
}

BENCHMARK(BM_LocalLookup)->Apply(bench::AtSizes);
BENCHMARK(BM_LookupFloor)->Apply(bench::AtSizes);

}  // namespace

int main(int argc, char** argv) {
    // Pairs BM_LocalLookup with its floor BM_LookupFloor, with 1.3 as that pair's limit.
    return bench::RunComparisons(argc, argv, {{"BM_LocalLookup", "BM_LookupFloor", 1.3}});
}
