// Web song lookups against the loopback song service: one client that keeps
// its connection, against a new client (so a new connection) per request.
// Reports both rates and their ratio from the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "lyrabin/rules/song_lookup_steps.h"
#include "support/song_databases.h"
#include "support/song_service.h"
#include "support/temp_dir.h"

namespace {

constexpr int kLookups = 2000;
constexpr int kSongs = 50;

void BM_WebLookupReusedAgainstNewConnection(benchmark::State& state) {
    testing_support::TempDir dir;
    std::string path = dir.file("data.mdb");
    testing_support::CreateLocalDatabase(path, true);
    testing_support::SongService service;
    for (int n = 1; n <= kSongs; ++n)
        service.SetRecord(n, testing_support::SongRecordBytes(testing_support::SampleSong(n)));

    platform::Query local;
    local.SetConnectionString(platform::SongDatabaseConnectionString(path));
    lyrabin::SongFieldTable fields;
    lyrabin::SetSongFieldNames(fields);
    std::string replyText, buffer;

    // Every song cached once, so both passes do the same work afterwards.
    platform::HttpClient warm;
    for (int n = 1; n <= kSongs; ++n)
        lyrabin::WebLookUp(warm, local, service.host(), n, fields, replyText, buffer);

    auto pass = [&](bool reuse) {
        platform::HttpClient shared;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kLookups; ++i) {
            std::unique_ptr<platform::HttpClient> own;
            if (!reuse) own = std::make_unique<platform::HttpClient>();
            bool found = lyrabin::WebLookUp(reuse ? shared : *own, local, service.host(),
                                            1 + i % kSongs, fields, replyText, buffer);
            if (!found) state.SkipWithError("a known song was not found");
        }
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        return kLookups / took.count();
    };

    for (auto _ : state) {
        double reused = pass(true);
        double fresh = pass(false);
        state.counters["reused_lookups_per_s"] = reused;
        state.counters["new_connection_lookups_per_s"] = fresh;
        state.counters["reused_to_new_ratio"] = reused / fresh;
    }
}

BENCHMARK(BM_WebLookupReusedAgainstNewConnection)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
