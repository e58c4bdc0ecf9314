#pragma once
// The number writer's window with dialogs and clock scripted, its log in a
// temporary folder. Each test starts in a fresh current folder, since the
// file list moves the process's current folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "gui_support/qt_app.h"
#include "gui_support/test_services.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "tagquill/form.h"

namespace tagquill_test {

using testing_support::TempDir;

struct Times {
    platform::FileTime mtime;
    platform::FileTime atime;
};

inline void SetTimes(const std::string& path, platform::FileTime mtime, platform::FileTime atime) {
    struct timespec ts[2] = {{static_cast<time_t>(atime.sec), static_cast<long>(atime.nsec)},
                             {static_cast<time_t>(mtime.sec), static_cast<long>(mtime.nsec)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), ts, 0), 0) << path;
}

inline Times GetTimes(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {{st.st_mtim.tv_sec, st.st_mtim.tv_nsec}, {st.st_atim.tv_sec, st.st_atim.tv_nsec}};
}

inline bool operator==(platform::FileTime a, platform::FileTime b) {
    return a.sec == b.sec && a.nsec == b.nsec;
}

class TagquillWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::EnsureApplication();
        ASSERT_EQ(::chdir(startFolder.path().c_str()), 0);
    }
    void TearDown() override {
        form.reset();
        // Leave no current folder inside a temporary folder that is removed.
        if (::chdir("/") != 0) ADD_FAILURE() << "cannot leave the test folders";
    }

    tagquill::TForm1& Start() {
        form = std::make_unique<tagquill::TForm1>(world.Make(logFolder.path()));
        return *form;
    }

    // Chooses a folder in the (scripted) folder dialog through BB1.
    void Choose(const std::string& folder, bool withSubFolders);

    std::string LogPath() const { return logFolder.file("qvo.txt"); }

    TempDir startFolder;  // the current folder when the window is made
    TempDir logFolder;    // where "qvo.txt" goes
    TempDir songs;        // a place for song folders
    testing_support::TestWorld world;
    std::unique_ptr<tagquill::TForm1> form;
};

}  // namespace tagquill_test
