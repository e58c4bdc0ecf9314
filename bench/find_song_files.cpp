// The song-file search over 100,000 files in 1,000 folders, against the
// standard library's recursive directory iterator doing the same job.
#include "common/find_song_files.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/media_mask.h"
#include "ratio_reporter.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTopFolders = 40;
constexpr int kSubFoldersEach = 24;  // 40 + 40 * 24 = 1,000 folders
constexpr int kFilesPerFolder = 100;

// One in four files has no song extension, so the test sees both kinds.
const char* const kExtensions[] = {".mpg", ".MKV", ".dat", ".txt"};

void FillFolder(const fs::path& folder) {
    fs::create_directories(folder);
    for (int i = 0; i < kFilesPerFolder; ++i) {
        std::ofstream(folder / ("song " + std::to_string(i) + kExtensions[i % 4]));
    }
}

class Tree {
  public:
    Tree() {
        for (int t = 0; t < kTopFolders; ++t) {
            fs::path top = fs::path(dir_.path()) / ("artist " + std::to_string(t));
            FillFolder(top);
            for (int s = 0; s < kSubFoldersEach; ++s)
                FillFolder(top / ("album " + std::to_string(s)));
        }
    }
    const std::string& root() const { return dir_.path(); }

  private:
    testing_support::TempDir dir_;
};

const Tree& SharedTree() {
    static Tree tree;
    return tree;
}

std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void BM_FindSongFiles(benchmark::State& state) {
    const std::string& root = SharedTree().root();
    size_t found = 0;
    for (auto _ : state) {
        auto files = common::FindSongFiles(root, common::kMediaMask, [] {});
        found = files.size();
        benchmark::DoNotOptimize(files.data());
    }
    state.counters["files"] = static_cast<double>(found);
}

// The same result with std::filesystem: every file below the root whose
// lower-cased extension occurs in the lower-cased mask.
void BM_RecursiveDirectoryIterator(benchmark::State& state) {
    const std::string& root = SharedTree().root();
    const std::string mask = LowerAscii(common::kMediaMask);
    size_t found = 0;
    for (auto _ : state) {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_directory()) continue;
            std::string path = entry.path().string();
            auto dot = path.rfind('.');
            if (dot == std::string::npos || path.find('/', dot) != std::string::npos) continue;
            if (mask.find(LowerAscii(path.substr(dot))) != std::string::npos) files.push_back(path);
        }
        found = files.size();
        benchmark::DoNotOptimize(files.data());
    }
    state.counters["files"] = static_cast<double>(found);
}

BENCHMARK(BM_RecursiveDirectoryIterator)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindSongFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    SharedTree();  // build the tree before timing anything
    return bench::RunWithRatio(argc, argv, "BM_FindSongFiles", "BM_RecursiveDirectoryIterator",
                               1.2);
}
