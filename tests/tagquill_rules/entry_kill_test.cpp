// A number-write run killed at 40 points over 400 files whose tails are not
// in memory: every file is left either as it was or stamped with its old
// last-write time, and only the kill made inside the short window between a
// tail write and its time set-back leaves a file with a new time. Each run
// goes in a child process over the files in list order; once the parent has
// seen the k-th file opened, it kills the child as soon as the child waits
// for the disk, as a write into a tail not in memory would, after the system
// gave the file its new time. The last child stops itself at a write in
// the last sub-folder: the folder's change notice, whose signal ends a
// process by default, arrives as the write returns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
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

    // Waits until the child waits for the disk (its state "D"); false when
    // it ended first.
    static bool WaitForTheDisk(pid_t pid) {
        const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
        int fd = open(stat.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        char text[512];
        bool waiting = false;
        for (long spins = 0; !waiting; ++spins) {
            ssize_t n = pread(fd, text, sizeof text - 1, 0);
            if (n <= 0) break;
            text[n] = 0;
            const char* end = strrchr(text, ')');  // the state follows the name
            waiting = end && end[1] == ' ' && end[2] == 'D';
            if (end && end[2] == 'Z') break;
        }
        close(fd);
        return waiting;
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

TEST_F(WriterEntryKill, KillsLeaveEveryFileAsItWasOrStampedWithItsOldTime) {
    if (TailCached(paths.back())) GTEST_SKIP() << "this file system keeps the files in memory";
    int notify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(notify, 0);
    std::map<int, int> folderOf;  // watch -> folder number
    for (int f = 0; f < kFolders; ++f)
        folderOf[inotify_add_watch(notify, (root + FolderName(f)).c_str(), IN_OPEN)] = f;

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
        alignas(inotify_event) char buf[65536];
        while (read(notify, buf, sizeof buf) > 0) {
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
        const std::string wanted = FileName(at);
        const int wantedFolder = at / kPerFolder;
        // The events are read without a pause; from the open on, the kill
        // waits for the moment the run waits for the disk.
        for (bool seen = false; !seen;) {
            ssize_t n = read(notify, buf, sizeof buf);
            if (n <= 0) {
                ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the run ended before the kill";
                continue;
            }
            for (char* e = buf; e < buf + n;) {
                auto* ev = reinterpret_cast<inotify_event*>(e);
                if (!(ev->mask & IN_ISDIR) && ev->len > 0 && folderOf[ev->wd] == wantedFolder &&
                    wanted == ev->name)
                    seen = true;
                e += sizeof(inotify_event) + ev->len;
            }
        }
        ASSERT_TRUE(WaitForTheDisk(pid)) << "the run ended before the kill";
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
    }
    close(notify);

    const std::string old(kSize, 'x');
    int newTimes = 0;  // besides the one the kill at the write leaves
    for (int n = 0; n < kFiles; ++n) {
        const std::string bytes = TempDir::read(paths[n]);
        char tail[16];
        std::snprintf(tail, sizeof tail, "%09d", n + 1);
        const std::string stamped = old.substr(0, kSize - 9) + tail;
        EXPECT_TRUE(bytes == old || bytes == stamped) << paths[n] << " is cut";
        if (!Same(TimeOf(paths[n]), OldTime(n))) {
            EXPECT_EQ(bytes, stamped) << paths[n] << " has a new time but no tail";
            if (n < (kFolders - 1) * kPerFolder) ++newTimes;
        }
    }
    // A kill that comes late, after the read, can still meet the few
    // microseconds of a write; a write that waited for the disk would leave
    // a new time at nearly every kill.
    EXPECT_LE(newTimes, 2);
}

}  // namespace
}  // namespace tagquill
