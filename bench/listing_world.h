#pragma once
// What the listing benchmarks share: the import tool's window on scripted
// dialogs in a temporary program folder, song trees of a given size, and a
// meter of the longest pause of the event loop.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench/collation_sort.h"
#include "gui_support/test_services.h"
#include "lyrabin/form.h"
#include "support/temp_dir.h"

namespace bench {

// Singer folders, Chinese and Latin, so the collation sees both.
inline const char* const kSingers[] = {"周杰伦", "Beyond", "张学友", "阿杜",   "刘德华",
                                       "S.H.E",  "王菲",   "a-Lin",  "陈奕迅", "Eason"};

// Writes an empty file; aborts when it cannot, since a benchmark on a
// half-made tree measures nothing.
inline void Touch(const std::string& path) {
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    ::close(fd);
}

inline void MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) std::abort();
}

// The name of file i; one in four is no song file.
inline std::string SongName(int i) {
    static const char* const kinds[] = {".mpg", ".MKV", ".dat", ".txt"};
    char name[64];
    std::snprintf(name, sizeof name, "%s %06d%s", i % 3 ? "歌曲" : "Song", (i * 7919) % 1000003,
                  kinds[i % 4]);
    return name;
}

// `files` entries below one root: singer folders holding album folders of
// 100 files each.
class SongTree {
  public:
    explicit SongTree(int files) {
        const std::string root = dir_.path() + "songs";
        MakeFolder(root);
        for (int i = 0; i < files; ++i) {
            const int album = i / 100;
            const std::string singer =
                root + "/" + kSingers[album % 10] + " " + std::to_string(album / 100);
            const std::string albumFolder = singer + "/专辑 " + std::to_string(album);
            if (i % 100 == 0) {
                MakeFolder(singer);
                MakeFolder(albumFolder);
            }
            Touch(albumFolder + "/" + SongName(i));
        }
        root_ = root + "/";
    }
    // With a trailing separator.
    const std::string& root() const { return root_; }

  private:
    testing_support::TempDir dir_;
    std::string root_;
};

// `files` entries in one folder.
class FlatFolder {
  public:
    explicit FlatFolder(int files) {
        for (int i = 0; i < files; ++i) Touch(dir_.file(SongName(i)));
        path_ = dir_.path().substr(0, dir_.path().size() - 1);
    }
    // Without a trailing separator, as a folder dialog gives it.
    const std::string& path() const { return path_; }

  private:
    testing_support::TempDir dir_;
    std::string path_;
};

// One of each per size, made outside the timing.
template <class T>
const T& PerSize(int size) {
    static std::map<int, std::unique_ptr<T>> made;
    auto& slot = made[size];
    if (!slot) slot = std::make_unique<T>(size);
    return *slot;
}

// The import tool's window, shown, as the window tests make it.
class ListingWindow {
  public:
    ListingWindow() {
        if (::chdir(start_.path().c_str()) != 0) std::abort();
        form_ = std::make_unique<lyrabin::TForm1>(world_.Make(program_.path()));
        form_->show();
        QCoreApplication::processEvents();
    }
    ~ListingWindow() {
        form_.reset();
        if (::chdir("/") != 0) std::abort();
    }
    lyrabin::TForm1& form() { return *form_; }

    // Enter in E1 with this text, as the operator types it, then the events
    // that draw the list.
    void Enter(const std::string& text, bool withSubFolders) {
        form_->chk2->setChecked(withSubFolders);
        form_->E1->setText(QString::fromStdString(text));
        char key = '\r';
        form_->E1KeyPress(form_->E1, key);
        QCoreApplication::processEvents();
    }

  private:
    testing_support::TempDir start_, program_;
    testing_support::TestWorld world_;
    std::unique_ptr<lyrabin::TForm1> form_;
};

// The longest time between two ticks of a 5 ms timer while it lives.
class PauseMeter {
  public:
    PauseMeter() {
        clock_.start();
        last_ = 0;
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        timer_.start(5);
    }
    // Counts the pause up to now too.
    qint64 LongestMs() const { return std::max(longest_, clock_.elapsed() - last_); }

  private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// The window's event loop while the window lists `path`: the longest gap
// between ticks of a 5 ms timer.
inline void MeasureLongestPause(benchmark::State& state, const std::string& path, bool subFolders) {
    ListingWindow window;
    qint64 longest = 0;
    for (auto _ : state) {
        PauseMeter meter;
        window.Enter(path, subFolders);
        longest = std::max(longest, meter.LongestMs());
    }
    state.counters["longest_pause_ms"] = static_cast<double>(longest);
    std::printf("longest pause of the event loop over %lld entries: %lld ms (at most 100)\n",
                static_cast<long long>(state.range(0)), static_cast<long long>(longest));
}

// 300,000 entries, or fewer under BENCH_MAX_ITEMS.
inline int PauseSize() {
    const char* cap = std::getenv("BENCH_MAX_ITEMS");
    return cap ? std::min(300000, std::atoi(cap)) : 300000;
}

// One run of the pause measure at PauseSize() entries.
inline void AtPauseSize(benchmark::internal::Benchmark* b) {
    b->Arg(PauseSize())->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

inline void EnsureApplication(int& argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
}

}  // namespace bench
