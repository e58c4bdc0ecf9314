// Stamping the song number tail on small files against very large sparse
// ones: only 9 bytes are written, so the file size should not matter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/song_number_tail.h"
#include "ratio_reporter.h"
#include "support/temp_dir.h"

namespace {

constexpr int kFiles = 1000;
constexpr off_t kSmall = 1024;
// 8 << 30 is 8 GiB. ftruncate extends a file without writing data, so these files are sparse.
constexpr off_t kSparse = off_t{8} << 30;

class FileSet {
  public:
    // O_TRUNC empties any existing file, then ftruncate sets its length. The constructor throws if
    // either step fails.
    explicit FileSet(off_t size) {
        for (int i = 0; i < kFiles; ++i) {
            std::string path = dir_.file(std::to_string(i) + ".mpg");
            int fd = open(path.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
            if (fd < 0 || ftruncate(fd, size) != 0)
                throw std::runtime_error("cannot create " + path);
            close(fd);
            paths_.push_back(path);
        }
    }
    const std::vector<std::string>& paths() const { return paths_; }

  private:
    testing_support::TempDir dir_;
    std::vector<std::string> paths_;
};

// The number keeps rising across files and iterations and wraps modulo 1000000, so each write
// stamps a new tail; the 1000th write stamps "1000".
void Stamp(benchmark::State& state, const FileSet& files) {
    int number = 1;
    for (auto _ : state) {
        for (const std::string& path : files.paths()) {
            auto r = common::WriteSongNumberTail(path, std::to_string(number++ % 1000000));
            if (!r.allWritten) state.SkipWithError("tail not written");
        }
    }
    // Counts 1000 files per iteration.
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_StampSmallFiles(benchmark::State& state) {
    // The static set is created once, on the first call, and is not part of the timing.
    static FileSet files(kSmall);
    Stamp(state, files);
}

void BM_StampSparseFiles(benchmark::State& state) {
    static FileSet files(kSparse);
    Stamp(state, files);
}

BENCHMARK(BM_StampSmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StampSparseFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Prints the sparse files' time divided by the small files' time against the target 1.2.
    return bench::RunWithRatio(argc, argv, "BM_StampSparseFiles", "BM_StampSmallFiles", 1.2);
}
