// The listing with sub-folders as the import tool's window does it (Enter in
// E1 with "包含子目录" ticked: the search, the sort and the filling of the
// list) against a floor loop that walks, filters and sorts the same entries
// with precomputed collation keys. Also the longest pause of the event loop
// over 300,000 entries.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <cstring>
#include <vector>

#include "bench/floor_compare.h"
#include "bench/listing_world.h"
#include "common/media_mask.h"
#include "platform/gui/file_list_box.h"

namespace {

void BM_ListWithSubFolders(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bench::SongTree& tree = bench::PerSize<bench::SongTree>(size);
    bench::ListingWindow window;
    size_t listed = 0;
    for (auto _ : state) {
        window.Enter(tree.root(), true);
        listed = static_cast<size_t>(window.form().FileListBox1->Count());
    }
    if (listed != static_cast<size_t>(size) / 4 * 3) state.SkipWithError("wrong listing");
    state.counters["listed"] = static_cast<double>(listed);
}

std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A plain walk: openat and readdir, a stat only for links and unknown types.
void Walk(int fd, const std::string& folder, const std::string& lowerMask,
          std::vector<std::string>& out) {
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (dirent* e = ::readdir(dir)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        unsigned char type = e->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0) continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            int sub = ::openat(::dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (sub >= 0) Walk(sub, folder + e->d_name + "/", lowerMask, out);
        } else if (type == DT_REG) {
            const char* dot = std::strrchr(e->d_name, '.');
            if (dot && lowerMask.find(LowerAscii(dot)) != std::string::npos)
                out.push_back(folder + e->d_name);
        }
    }
    ::closedir(dir);
}

void BM_Floor(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bench::SongTree& tree = bench::PerSize<bench::SongTree>(size);
    const std::string lowerMask = LowerAscii(common::kMediaMask);
    bench::SortedByCollationKeys({});  // opens the collator outside the timing
    size_t listed = 0;
    for (auto _ : state) {
        std::vector<std::string> found;
        Walk(::open(tree.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), tree.root(),
             lowerMask, found);
        std::vector<std::string> list = bench::SortedByCollationKeys(std::move(found));
        listed = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["listed"] = static_cast<double>(listed);
}

// The window's event loop while the listing runs: the longest gap between
// ticks of a 5 ms timer.
void BM_LongestPauseOfTheListing(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bench::SongTree& tree = bench::PerSize<bench::SongTree>(size);
    bench::MeasureLongestPause(state, tree.root(), true);
}

BENCHMARK(BM_ListWithSubFolders)->Apply(bench::AtSizes);
BENCHMARK(BM_Floor)->Apply(bench::AtSizes);
BENCHMARK(BM_LongestPauseOfTheListing)->Apply(bench::AtPauseSize);

}  // namespace

int main(int argc, char** argv) {
    bench::EnsureApplication(argc, argv);
    return bench::RunComparisons(argc, argv, {{"BM_ListWithSubFolders", "BM_Floor", 1.5, 100000}});
}
