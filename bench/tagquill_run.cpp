// The number writer's run over a flat folder, driven through its button as
// the tests drive it, against a floor loop doing the same essential work per
// file: a stat, one open with a lock, a 9-byte read and write at the end, the
// last-write time set back on the same descriptor, a close and one log line.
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
// "写入成功！" in code page 936.
constexpr const char* kWritten = "\xd0\xb4\xc8\xeb\xb3\xc9\xb9\xa6\xa3\xa1";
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
        time_t now = time(nullptr);
        std::tm here{};
        localtime_r(&now, &here);
        const long offset = here.tm_gmtoff;
        std::string log;
        for (const std::string& name : songs.names) {
            const std::string path = songs.folder + "/" + name;
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0) std::abort();
            int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) std::abort();
            const std::string number = "000" + name.substr(5, 6);
            // The tail read first, so the write never waits for the disk.
            char old[9];
            if (::pread(fd, old, 9, st.st_size - 9) != 9) std::abort();
            if (::pwrite(fd, number.data(), 9, st.st_size - 9) != 9) std::abort();
            struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
            if (::futimens(fd, times) != 0) std::abort();
            ::close(fd);
            // The line as the log file holds it: code page 936, the local time.
            std::tm t{};
            time_t local = st.st_mtim.tv_sec + offset;
            gmtime_r(&local, &t);
            char when[64];
            std::snprintf(when, sizeof when, "%04d/%02d/%02d,%02d:%02d:%02d", t.tm_year + 1900,
                          t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
            log += name + "   ID:" + number + "  " + kWritten + when + "\r\n";
        }
        // Written beside the old log, flushed and renamed over it.
        const std::string logPath = logFolder.file("qvo.txt");
        int fd = ::open((logPath + ".new").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, log.data(), log.size()) != static_cast<ssize_t>(log.size()) ||
            ::fdatasync(fd) != 0 || ::close(fd) != 0 ||
            std::rename((logPath + ".new").c_str(), logPath.c_str()) != 0)
            std::abort();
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
