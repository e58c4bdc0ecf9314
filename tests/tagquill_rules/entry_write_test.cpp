#include "tagquill/rules/entry_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "support/temp_dir.h"
#include "tz_guard.h"

namespace tagquill {
namespace {

using testing_support::TempDir;

constexpr int64_t kMay2012 = 1336025229;

std::chrono::system_clock::time_point May2012() {
    return std::chrono::system_clock::time_point(std::chrono::seconds(kMay2012));
}

void SetMtime(const std::string& path, platform::FileTime t) {
    struct timespec ts[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(t.sec), static_cast<long>(t.nsec)}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), ts, 0), 0);
}

// A killed writer leaves the tail whole and no lock behind. The child stops
// exactly after the tail write: the folder's change notice (dnotify, whose
// signal ends a process by default) arrives with the write's return, before
// the time set-back and the close.
TEST(WriterEntryWrite, KillRightAfterTheTailWriteLeavesTheTailWholeAndNoLock) {
    tagquill_test::TzGuard tz("Asia/Shanghai");
    TempDir dir;
    std::string folder = dir.mkdir("songs");
    if (folder.back() == '/') folder.pop_back();
    const std::string body(40, 'b');
    std::string file = dir.write("songs/42.mpg", body + "123456789");
    SetMtime(file, {kMay2012, 5});
    RunMode mode{false, folder, folder + "/", {}};

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGIO, SIG_DFL);
        int watch = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (watch < 0 || fcntl(watch, F_NOTIFY, DN_MODIFY) != 0) _exit(2);
        try {
            EntryPlanner planner(mode);
            WriteEntry("42.mpg", planner, May2012());
        } catch (...) {
            _exit(3);
        }
        _exit(0);  // not stopped: no notice came
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGIO);

    EXPECT_EQ(TempDir::read(file), body + "000000042") << "the tail is whole, the length kept";
    int fd = open(file.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "the lock went with the process";
    close(fd);
    // As after a failed time set-back, the file shows the time of the write;
    // a run again stamps the same tail and keeps that time.
    platform::FileTime afterKill = platform::GetLastWriteTime(file);
    EXPECT_FALSE(afterKill.sec == kMay2012 && afterKill.nsec == 5);
    EntryPlanner planner(mode);
    EntryOutcome again = WriteEntry("42.mpg", planner, May2012());
    EXPECT_TRUE(again.written);
    EXPECT_EQ(TempDir::read(file), body + "000000042");
    platform::FileTime now = platform::GetLastWriteTime(file);
    EXPECT_TRUE(now.sec == afterKill.sec && now.nsec == afterKill.nsec);
}

}  // namespace
}  // namespace tagquill
