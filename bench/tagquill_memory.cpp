// Peak memory of the number writer's run over a flat folder, driven through
// its window as the tests drive it, against a floor loop doing the same
// essential work: it lists the folder and keeps each listed name once, in
// the list's order; for each file a stat, one open with a lock, the 9-byte
// tail read and written, the last-write time set back on the same descriptor
// and a close; one log line per file in code page 936 appended to a new log
// file as it goes, which is flushed and renamed over the old one at the end.
// Each run and each floor is a process of its own started fresh
// (fresh_process.h); BM_LauncherPeak shows what every figure carries from
// the launcher. The comparison's "time" is the peak resident size: one
// microsecond stands for one KiB.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/collation_sort.h"
#include "bench/floor_compare.h"
#include "bench/fresh_process.h"
#include "gui_support/test_services.h"
#include "platform/gui/file_list_box.h"
#include "support/temp_dir.h"
#include "tagquill/form.h"

namespace {

// A folder of `count` song files named song-NNNNNN.mpg of 1 KiB each (only
// their length is set), made once per size.
const std::string& FolderOf(int64_t count) {
    static std::map<int64_t, std::unique_ptr<testing_support::TempDir>> folders;
    static std::map<int64_t, std::string> paths;
    auto& dir = folders[count];
    if (!dir) {
        dir = std::make_unique<testing_support::TempDir>();
        for (int64_t n = 1; n <= count; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "song-%06lld.mpg", static_cast<long long>(n));
            int fd = ::open(dir->file(name).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            if (fd < 0 || ::ftruncate(fd, 1024) != 0) std::abort();
            ::close(fd);
        }
        std::string folder = dir->path();
        folder.pop_back();  // as the folder dialog gives it
        paths[count] = folder;
    }
    return paths[count];
}

// "写入成功！" in code page 936.
constexpr const char* kWritten = "\xd0\xb4\xc8\xeb\xb3\xc9\xb9\xa6\xa3\xa1";

int WriterRun(const std::string& folder, int files, const std::string& logs) {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing_support::TestWorld world;
    auto form = std::make_unique<tagquill::TForm1>(world.Make(logs));
    form->E1->setText(QString::fromStdString(folder));
    form->FileListBox1->ApplyFilePath(folder);
    if (form->FileListBox1->Count() != files) return 2;
    world.dialogs->shown.clear();
    form->bb2->click();
    return world.dialogs->shown.size() == 1 && world.dialogs->shown[0].kind == "plain" ? 0 : 3;
}

int WriterFloor(const std::string& folder, int files, const std::string& logs) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_type == DT_REG) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    names = bench::SortedByCollationKeys(std::move(names));
    if (names.size() != static_cast<size_t>(files)) return 2;

    const std::string logPath = logs + "qvo.txt";
    const std::string newPath = logPath + ".new";
    int log = ::open(newPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (log < 0) return 4;
    std::string pending;
    auto flush = [&] {
        if (::write(log, pending.data(), pending.size()) != static_cast<ssize_t>(pending.size()))
            std::abort();
        pending.clear();
    };
    time_t now = time(nullptr);
    std::tm here{};
    localtime_r(&now, &here);
    const long offset = here.tm_gmtoff;
    std::string path = folder + "/";
    for (const std::string& name : names) {
        path.resize(folder.size() + 1);
        path += name;
        int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) std::abort();
        const std::string number = "000" + name.substr(5, 6);
        char old[9];
        if (::pread(fd, old, 9, st.st_size - 9) != 9) std::abort();
        if (::pwrite(fd, number.data(), 9, st.st_size - 9) != 9) std::abort();
        struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        if (::futimens(fd, times) != 0) std::abort();
        ::close(fd);
        std::tm t{};
        time_t local = st.st_mtim.tv_sec + offset;
        gmtime_r(&local, &t);
        char when[64];
        std::snprintf(when, sizeof when, "%04d/%02d/%02d,%02d:%02d:%02d", t.tm_year + 1900,
                      t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
        pending += name + "   ID:" + number + "  " + kWritten + when + "\r\n";
        if (pending.size() >= 65536) flush();
    }
    flush();
    if (::fdatasync(log) != 0 || ::close(log) != 0 ||
        std::rename(newPath.c_str(), logPath.c_str()) != 0)
        return 5;
    return 0;
}

bench::FreshProcesses* launcher = nullptr;

void Measure(benchmark::State& state, const char* kind) {
    const std::string& folder = FolderOf(state.range(0));
    for (auto _ : state) {
        testing_support::TempDir logs;
        const long kib =
            launcher->PeakOfChild({kind, folder, std::to_string(state.range(0)), logs.path()});
        if (kib < 0) state.SkipWithError("the run failed");
        state.SetIterationTime(static_cast<double>(kib) * 1e-6);
        state.counters["peak_mib"] = static_cast<double>(kib) / 1024.0;
    }
}

void BM_WriterPeak(benchmark::State& state) { Measure(state, "writer"); }
void BM_FloorPeak(benchmark::State& state) { Measure(state, "floor"); }

void BM_LauncherPeak(benchmark::State& state) { bench::LauncherPeak(state, *launcher); }

BENCHMARK(BM_WriterPeak)->Apply(bench::OncePerSize);
BENCHMARK(BM_FloorPeak)->Apply(bench::OncePerSize);
BENCHMARK(BM_LauncherPeak)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    if (auto words = bench::ChildWords(argc, argv)) {
        if (words->size() != 4) return 1;
        const auto& w = *words;
        try {
            const int files = std::atoi(w[2].c_str());
            if (w[0] == "floor") return WriterFloor(w[1], files, w[3]);
            return WriterRun(w[1], files, w[3]);
        } catch (...) {
            return 1;
        }
    }
    // The launcher is forked now, while the bench holds next to nothing.
    bench::FreshProcesses processes;
    launcher = &processes;
    return bench::RunComparisons(argc, argv, {{"BM_WriterPeak", "BM_FloorPeak", 1.5, 100000}});
}
