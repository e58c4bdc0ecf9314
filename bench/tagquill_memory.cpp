// Peak memory of the number writer's run over a flat folder, driven through
// its window as the tests drive it, against a floor loop doing the same
// essential work: it lists the folder and keeps each listed name once, in
// the list's order, then does each file's step of writer_floor.h.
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
#include "bench/writer_floor.h"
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

    bench::WriterFloor floor(folder, logs + "qvo.txt");
    for (const std::string& name : names) floor.Write(name);
    floor.Finish();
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
