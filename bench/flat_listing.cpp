// The flat listing as the import tool's window does it (Enter in E1 on the
// folder the list shows: the path operation, the re-read, the sort and the
// filling of the list) against a floor loop that reads, filters and sorts the
// same folder once, with precomputed collation keys. Also the longest pause
// of the event loop over 300,000 entries.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "bench/floor_compare.h"
#include "bench/listing_world.h"
#include "platform/gui/file_list_box.h"

namespace {

void BM_FlatListing(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bench::FlatFolder& folder = bench::PerSize<bench::FlatFolder>(size);
    bench::ListingWindow window;
    window.Enter(folder.path(), false);  // the list shows this folder from here on
    size_t listed = 0;
    for (auto _ : state) {
        window.Enter(folder.path(), false);
        listed = static_cast<size_t>(window.form().FileListBox1->Count());
    }
    if (listed != static_cast<size_t>(size) / 4 * 3) state.SkipWithError("wrong listing");
    state.counters["listed"] = static_cast<double>(listed);
}

// The song mask's patterns are all "*." and an extension: a name passes
// when it ends in one of them, letter case ignored.
bool SongByMask(std::string_view name) {
    static const char* const extensions[] = {".mpg", ".dat", ".wmv", ".rmvb", ".avi", ".rm",
                                             ".mkv", ".mp3", ".vob", ".wma",  ".divx"};
    for (std::string_view ext : extensions) {
        if (name.size() < ext.size()) continue;
        bool same = true;
        for (size_t i = 0; same && i < ext.size(); ++i) {
            char c = name[name.size() - ext.size() + i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == ext[i];
        }
        if (same) return true;
    }
    return false;
}

void BM_Floor(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bench::FlatFolder& folder = bench::PerSize<bench::FlatFolder>(size);
    bench::SortedByCollationKeys({});  // opens the collator outside the timing
    size_t listed = 0;
    for (auto _ : state) {
        std::vector<std::string> names;
        DIR* dir = ::opendir(folder.path().c_str());
        while (dirent* e = ::readdir(dir)) {
            if (e->d_name[0] == '.' || e->d_type != DT_REG || !SongByMask(e->d_name)) continue;
            names.emplace_back(e->d_name);
        }
        ::closedir(dir);
        std::vector<std::string> list = bench::SortedByCollationKeys(std::move(names));
        listed = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["listed"] = static_cast<double>(listed);
}

void BM_LongestPauseOfTheListing(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bench::FlatFolder& folder = bench::PerSize<bench::FlatFolder>(size);
    bench::MeasureLongestPause(state, folder.path(), false);
}

BENCHMARK(BM_FlatListing)->Apply(bench::AtSizes);
BENCHMARK(BM_Floor)->Apply(bench::AtSizes);
BENCHMARK(BM_LongestPauseOfTheListing)->Apply(bench::AtPauseSize);

}  // namespace

int main(int argc, char** argv) {
    bench::EnsureApplication(argc, argv);
    return bench::RunComparisons(argc, argv, {{"BM_FlatListing", "BM_Floor", 1.5, 100000}});
}
