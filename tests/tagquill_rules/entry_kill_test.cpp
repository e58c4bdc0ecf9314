// A number-write run killed at 40 points over 400 files whose tails are not
// in memory: every file is left either as it was or stamped with its old
// last-write time, and only the kill made inside the short window between a
// tail write and its time set-back leaves a file with a new time. Each run
// goes in a child process over the files in list order. 39 of them are
// killed at the open of a file spread over the run: the open waits for the
// parent's answer (a permission notice on that one file), and the parent
// kills the child there, so a busy machine cannot make the kill come late.
// The last child stops itself at a write in the last sub-folder: the
// folder's change notice, whose signal ends a process by default, arrives as
// the write returns, before the time is set back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/fanotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "support/temp_dir.h"
#include "tagquill/rules/entry_write.h"
#include "tz_guard.h"

namespace tagquill {
namespace {

using testing_support::TempDir;

constexpr int kFolders = 8;
constexpr int kPerFolder = 50;
constexpr int kFiles = kFolders * kPerFolder;
constexpr int kKills = 40;
constexpr size_t kSize = 5000;
constexpr int64_t kMay2012 = 1336025229;

std::string FolderName(int f) { return "d" + std::to_string(f); }
std::string FileName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d.mpg", n + 1);
    return name;
}

// Each file's own last-write time, so a time that changed shows.
platform::FileTime OldTime(int n) { return {kMay2012 - kFiles + n, 1000 + n}; }

platform::FileTime TimeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return {st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

bool Same(platform::FileTime a, platform::FileTime b) { return a.sec == b.sec && a.nsec == b.nsec; }

class WriterEntryKill : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.mkdir("S");
        if (root.back() != '/') root += '/';
        const std::string body(kSize, 'x');
        for (int n = 0; n < kFiles; ++n) {
            if (n % kPerFolder == 0) dir.mkdir("S/" + FolderName(n / kPerFolder));
            paths.push_back(dir.write("S/" + FolderName(n / kPerFolder) + "/" + FileName(n), body));
            const platform::FileTime t = OldTime(n);
            struct timespec ts[2] = {{t.sec, t.nsec}, {t.sec, t.nsec}};
            ASSERT_EQ(utimensat(AT_FDCWD, paths.back().c_str(), ts, 0), 0);
            // On disk and out of memory: a write into the tail would have
            // to read it back first.
            int fd = open(paths.back().c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(sync_file_range(fd, 0, 0,
                                      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                          SYNC_FILE_RANGE_WAIT_AFTER),
                      0);
            ASSERT_EQ(posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
            close(fd);
        }
    }

    // Whether the page holding a file's tail is in memory.
    static bool TailCached(const std::string& path) {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        void* map = mmap(nullptr, kSize, PROT_READ, MAP_SHARED, fd, 0);
        close(fd);
        if (map == MAP_FAILED) return true;
        const long page = sysconf(_SC_PAGESIZE);
        std::vector<unsigned char> resident((kSize + page - 1) / page);
        bool cached = mincore(map, kSize, resident.data()) != 0 || (resident.back() & 1);
        munmap(map, kSize);
        return cached;
    }

    // The run of a child: every file in list order, as the window goes.
    [[noreturn]] void Run(const std::string& stopAtWriteIn) {
        if (!stopAtWriteIn.empty()) {
            signal(SIGIO, SIG_DFL);
            int fd = open(stopAtWriteIn.c_str(), O_RDONLY | O_DIRECTORY);
            if (fd < 0 || fcntl(fd, F_NOTIFY, DN_MODIFY) != 0) _exit(2);
        }
        try {
            EntryPlanner planner(RunMode{true, "", "", MakeSearchRoot(root)});
            const auto now = std::chrono::system_clock::now();
            for (const std::string& path : paths)
                if (!WriteEntry(path, planner, now).written) _exit(3);
        } catch (...) {
            _exit(4);
        }
        _exit(0);
    }

    tagquill_test::TzGuard tz{"Asia/Shanghai"};
    TempDir dir;
    std::string root;
    std::vector<std::string> paths;
};

// Kills the child at its open of the file, before the open returns; false
// when the child ended without opening it.
bool KillAtOpen(int notice, pid_t pid) {
    for (;;) {
        struct pollfd wait = {notice, POLLIN, 0};
        if (poll(&wait, 1, 20) <= 0) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) != 0) return false;
            continue;
        }
        alignas(fanotify_event_metadata) char buf[4096];
        ssize_t n = read(notice, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        bool killed = false;
        auto* ev = reinterpret_cast<fanotify_event_metadata*>(buf);
        for (; FAN_EVENT_OK(ev, n); ev = FAN_EVENT_NEXT(ev, n)) {
            if (ev->pid == pid) {
                kill(pid, SIGKILL);
                killed = true;
            }
            struct fanotify_response answer = {
                ev->fd, static_cast<uint32_t>(killed ? FAN_DENY : FAN_ALLOW)};
            EXPECT_EQ(write(notice, &answer, sizeof answer), static_cast<ssize_t>(sizeof answer));
            if (ev->fd >= 0) close(ev->fd);
        }
        if (killed) return true;
    }
}

TEST_F(WriterEntryKill, KillsLeaveEveryFileAsItWasOrStampedWithItsOldTime) {
    if (TailCached(paths.back())) GTEST_SKIP() << "this file system keeps the files in memory";
    const int probe = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
    if (probe < 0) GTEST_SKIP() << "no permission notices for opens here";
    close(probe);

    // Kill points spread over the first seven folders, each in files the
    // kills before left untouched; the last stops at the first write in the
    // eighth.
    std::mt19937 random(std::random_device{}());
    const int step = (kFiles - kPerFolder) / (kKills - 1);
    for (int k = 0; k < kKills; ++k) {
        const bool atWrite = k == kKills - 1;
        const int at = k * step + static_cast<int>(random() % step);
        SCOPED_TRACE(atWrite ? std::string("at the first write of the last folder")
                             : "at the open of file " + std::to_string(at));
        int notice = -1;
        if (!atWrite) {
            notice =
                fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_CLOEXEC);
            ASSERT_GE(notice, 0);
            ASSERT_EQ(
                fanotify_mark(notice, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, paths[at].c_str()), 0);
        }
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) Run(atWrite ? root + FolderName(kFolders - 1) : std::string());
        int status = 0;
        if (atWrite) {
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
            EXPECT_EQ(WTERMSIG(status), SIGIO);
            break;
        }
        const bool killed = KillAtOpen(notice, pid);
        close(notice);
        ASSERT_TRUE(killed) << "the run ended before the kill";
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status));
    }

    const std::string old(kSize, 'x');
    int newTimes = 0;
    for (int n = 0; n < kFiles; ++n) {
        const std::string bytes = TempDir::read(paths[n]);
        char tail[16];
        std::snprintf(tail, sizeof tail, "%09d", n + 1);
        const std::string stamped = old.substr(0, kSize - 9) + tail;
        EXPECT_TRUE(bytes == old || bytes == stamped) << paths[n] << " is cut";
        if (!Same(TimeOf(paths[n]), OldTime(n))) {
            EXPECT_EQ(bytes, stamped) << paths[n] << " has a new time but no tail";
            ++newTimes;
        }
    }
    // The stop inside the window leaves its file with the time of the
    // write, which shows that a new time is seen; no other kill may.
    const int windowFile = (kFolders - 1) * kPerFolder;
    EXPECT_FALSE(Same(TimeOf(paths[windowFile]), OldTime(windowFile)));
    EXPECT_LE(newTimes, 1);
}

}  // namespace
}  // namespace tagquill
