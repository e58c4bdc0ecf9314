// The number-write run over 200 files of 1 KiB against 200 sparse files of
// 8 GiB: only the tails are written, so the large files take no longer.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/file_list_box.h"
#include "support/temp_dir.h"
#include "tagquill/form.h"

namespace {

constexpr int kFiles = 200;

// Every box is answered at once; nothing is shown.
class QuietDialogs : public gui::Dialogs {
  public:
    gui::MsgResult MessageBox(QWidget*, const std::string&, gui::MsgIcon,
                              gui::MsgButtons) override {
        return gui::MsgResult::Ok;
    }
    void ShowMessage(QWidget*, const std::string&, const std::string&) override {}
    void ShowError(QWidget*, const std::string&, const std::string& text) override { error = text; }
    bool BrowseForFolder(QWidget*, const std::string&, const std::string&, std::string&) override {
        return false;
    }
    bool OpenFile(QWidget*, const std::string&, std::string&) override { return false; }
    std::string error;
};

// A folder of song files, each `size` bytes long (sparse: only its length is set).
struct SongFolder {
    explicit SongFolder(off_t size) {
        for (int n = 1; n <= kFiles; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "song-%04d.mpg", n);
            std::string path = dir.file(name);
            int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            if (fd < 0 || ::ftruncate(fd, size) != 0) std::abort();
            ::close(fd);
        }
    }
    testing_support::TempDir dir;
};

void RunOver(benchmark::State& state, off_t size) {
    SongFolder folder(size);
    testing_support::TempDir logFolder;
    auto dialogs = std::make_shared<QuietDialogs>();
    for (auto _ : state) {
        state.PauseTiming();
        gui::Services services;
        services.dialogs = dialogs;
        services.now = [] { return std::chrono::system_clock::now(); };
        services.writerLogPath = logFolder.file("qvo.txt");
        auto form = std::make_unique<tagquill::TForm1>(services);
        std::string path = folder.dir.path();
        path.pop_back();
        form->E1->setText(QString::fromStdString(path));
        form->FileListBox1->ApplyFilePath(path);
        if (form->FileListBox1->Count() != kFiles) state.SkipWithError("the folder did not list");
        state.ResumeTiming();

        form->bb2Click();

        state.PauseTiming();
        form.reset();
        if (::chdir("/") != 0) std::abort();
        state.ResumeTiming();
    }
    if (!dialogs->error.empty()) state.SkipWithError(dialogs->error.c_str());
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_RunOverSmallFiles(benchmark::State& state) { RunOver(state, 1024); }
void BM_RunOverSparseLargeFiles(benchmark::State& state) { RunOver(state, off_t(8) << 30); }

BENCHMARK(BM_RunOverSmallFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunOverSparseLargeFiles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return bench::RunWithRatio(argc, argv, "BM_RunOverSparseLargeFiles", "BM_RunOverSmallFiles",
                               1.2);
}
