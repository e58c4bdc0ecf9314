// The number writer's run over a flat folder, driven through its button as
// the tests drive it, against a floor loop doing the same essential work per
// file (writer_floor.h).
// Large sparse files of the same count show that only the tails are written.
// A third benchmark times how long the window goes without processing events:
// a 5 ms timer records the largest gap between its ticks, and the gap from
// its last tick to the closing message, the end of the run (target under
// 50 ms at 100,000 files).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/floor_compare.h"
#include "bench/writer_floor.h"
#include "gui_support/test_services.h"
#include "platform/gui/file_list_box.h"
#include "support/temp_dir.h"
#include "tagquill/form.h"

namespace {

// A folder of `count` song files named song-NNNNNN.mpg, each `size` bytes
// long (sparse: only its length is set). Kept for the whole run per size.
struct SongFolder {
    SongFolder(int64_t count, off_t size) {
        for (int64_t n = 1; n <= count; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "song-%06lld.mpg", static_cast<long long>(n));
            names.push_back(name);
            int fd = ::open(dir.file(name).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            if (fd < 0 || ::ftruncate(fd, size) != 0) std::abort();
            ::close(fd);
        }
        folder = dir.path();
        folder.pop_back();  // as the folder dialog gives it
    }
    testing_support::TempDir dir;
    std::string folder;
    std::vector<std::string> names;
};

const SongFolder& FolderOf(int64_t count, off_t size) {
    static std::map<std::pair<int64_t, off_t>, std::unique_ptr<SongFolder>> folders;
    auto& f = folders[{count, size}];
    if (!f) f = std::make_unique<SongFolder>(count, size);
    return *f;
}

constexpr off_t kSmall = 1024;
constexpr off_t kSparse = off_t{8} << 30;

// A new window with the folder listed, as the operator leaves it before the run.
std::unique_ptr<tagquill::TForm1> ListedWindow(benchmark::State& state, const SongFolder& songs,
                                               testing_support::TestWorld& world,
                                               const testing_support::TempDir& logFolder) {
    auto form = std::make_unique<tagquill::TForm1>(world.Make(logFolder.path()));
    form->E1->setText(QString::fromStdString(songs.folder));
    form->FileListBox1->ApplyFilePath(songs.folder);
    if (form->FileListBox1->Count() != state.range(0))
        state.SkipWithError("the folder did not list");
    world.dialogs->shown.clear();
    return form;
}

void Project(benchmark::State& state, off_t size) {
    const SongFolder& songs = FolderOf(state.range(0), size);
    testing_support::TempDir logFolder;
    testing_support::TestWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = ListedWindow(state, songs, world, logFolder);
        state.ResumeTiming();

        form->bb2->click();

        state.PauseTiming();
        if (world.dialogs->shown.size() != 1 || world.dialogs->shown[0].kind != "plain")
            state.SkipWithError("the run did not end with its closing message");
        form.reset();
        if (::chdir("/") != 0) std::abort();
        state.ResumeTiming();
    }
}

void Floor(benchmark::State& state, off_t size) {
    const SongFolder& songs = FolderOf(state.range(0), size);
    testing_support::TempDir logFolder;
    for (auto _ : state) {
        bench::WriterFloor floor(songs.folder, logFolder.file("qvo.txt"));
        for (const std::string& name : songs.names) floor.Write(name);
        floor.Finish();
    }
}

void BM_RunGaps(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const SongFolder& songs = FolderOf(state.range(0), kSmall);
    testing_support::TempDir logFolder;
    testing_support::TestWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = ListedWindow(state, songs, world, logFolder);
        // The listing's own pending work is done before the operator clicks.
        QCoreApplication::processEvents();
        double largestMs = 0;
        double atEndMs = -1;
        Clock::time_point last = Clock::now();
        auto since = [&last] {
            return std::chrono::duration<double, std::milli>(Clock::now() - last).count();
        };
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            largestMs = std::max(largestMs, since());
            last = Clock::now();
        });
        world.dialogs->onShowMessage = [&] { atEndMs = since(); };
        timer.start();
        state.ResumeTiming();

        form->bb2->click();

        state.PauseTiming();
        timer.stop();
        world.dialogs->onShowMessage = nullptr;
        if (atEndMs < 0) state.SkipWithError("the run did not end with its closing message");
        state.counters["largest_gap_ms"] = std::max(largestMs, atEndMs);
        state.counters["gap_at_end_ms"] = atEndMs;
        form.reset();
        if (::chdir("/") != 0) std::abort();
        state.ResumeTiming();
    }
}

void BM_Project(benchmark::State& state) { Project(state, kSmall); }
void BM_Floor(benchmark::State& state) { Floor(state, kSmall); }
void BM_ProjectSparse(benchmark::State& state) { Project(state, kSparse); }
void BM_FloorSparse(benchmark::State& state) { Floor(state, kSparse); }

BENCHMARK(BM_Project)->Apply(bench::AtSizes);
BENCHMARK(BM_Floor)->Apply(bench::AtSizes);
BENCHMARK(BM_ProjectSparse)->Apply(bench::AtSizes);
BENCHMARK(BM_FloorSparse)->Apply(bench::AtSizes);
BENCHMARK(BM_RunGaps)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int64_t s : bench::Sizes()) b->Arg(s);
    })
    ->Iterations(1)
    ->Repetitions(bench::Repeats())
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return bench::RunComparisons(argc, argv,
                                 {{"BM_Project", "BM_Floor", 1.5, 100000},
                                  {"BM_ProjectSparse", "BM_FloorSparse", 1.5, 100000}});
}
