// The new files a run writes beside qvo.txt: one left by a killed run is
// removed by the next run, while files of other names, and the file of
// another window whose run is still going, stay.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tagquill/rules/writer_log.h"

namespace tagquill {
namespace {

using testing_support::TempDir;

std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& start) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* e = dir ? readdir(dir) : nullptr)
        if (std::string(e->d_name).rfind(start, 0) == 0) names.push_back(e->d_name);
    if (dir) closedir(dir);
    return names;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// A window's run in a child process: it begins, adds a line and says so,
// then finishes when told to (exit 0 when the log was put in place).
class WindowRun {
public:
    WindowRun(const std::string& log, const std::string& line) {
        EXPECT_EQ(pipe(ready_), 0);
        EXPECT_EQ(pipe(go_), 0);
        pid_ = fork();
        if (pid_ == 0) {
            int code = 1;
            try {
                WriterLog writer(log);
                writer.BeginRun();
                writer.Add(line);
                char c = 1;
                if (write(ready_[1], &c, 1) != 1 || read(go_[0], &c, 1) != 1) _exit(2);
                writer.Finish();
                code = 0;
            } catch (...) {
            }
            _exit(code);
        }
        char c = 0;
        EXPECT_EQ(read(ready_[0], &c, 1), 1);
    }
    ~WindowRun() {
        if (pid_ > 0) Kill();
        for (int fd : {ready_[0], ready_[1], go_[0], go_[1]}) close(fd);
    }
    pid_t pid() const { return pid_; }
    void Kill() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    int Finish() {
        char c = 1;
        EXPECT_EQ(write(go_[1], &c, 1), 1);
        int status = 0;
        EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int ready_[2] = {-1, -1};
    int go_[2] = {-1, -1};
};

void OneRun(const std::string& log, const std::string& line) {
    WriterLog writer(log);
    writer.BeginRun();
    writer.Add(line);
    writer.Finish();
}

TEST(WriterLogLeftovers, AKilledRunsFileGoesAtTheNextRunAndOtherNamesStay) {
    TempDir dir;
    const std::string log = dir.write("qvo.txt", "earlier\r\n");
    std::string leftover;
    pid_t killed = 0;
    {
        WindowRun run(log, "killed run");
        killed = run.pid();
        const auto left = NamesStartingWith(dir.path(), "qvo.txt.tmp" + std::to_string(killed));
        ASSERT_EQ(left.size(), 1u);
        leftover = dir.file(left[0]);
        run.Kill();
    }
    ASSERT_TRUE(Exists(leftover)) << "a killed run leaves its file";
    EXPECT_EQ(TempDir::read(log), "earlier\r\n");

    const std::string pid = std::to_string(killed);
    const std::vector<std::string> others = {"qvo.txt.tmp",
                                             "qvo.txt.tmpx_1",
                                             "qvo.txt.tmp" + pid + "_1.bak",
                                             "qvo.txt.tmp" + pid,
                                             "qvo.txt.bak",
                                             "qvo.txt.tmp_1",
                                             "opdetail.txt.tmp" + pid + "_1",
                                             "qvo.txt.tmp" + pid + "_",
                                             "xqvo.txt.tmp" + pid + "_1"};
    for (const std::string& name : others) dir.write(name, "keep " + name);
    // Named as a leftover but a folder, or locked by a process this one
    // cannot see (a window of another machine on a shared folder).
    dir.mkdir("qvo.txt.tmp" + pid + "_77");
    const std::string locked = dir.write("qvo.txt.tmp" + pid + "_99", "locked");
    int lock = open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);

    OneRun(log, "next run");

    EXPECT_FALSE(Exists(leftover));
    for (const std::string& name : others)
        EXPECT_EQ(TempDir::read(dir.file(name)), "keep " + name) << name;
    EXPECT_TRUE(Exists(dir.file("qvo.txt.tmp" + pid + "_77")));
    EXPECT_EQ(TempDir::read(locked), "locked");
    EXPECT_EQ(TempDir::read(log), "next run\r\n");
    close(lock);
}

TEST(WriterLogLeftovers, AnotherWindowsRunStillGoingKeepsItsFile) {
    TempDir dir;
    const std::string log = dir.file("qvo.txt");
    WindowRun other(log, "window two");
    const auto its = NamesStartingWith(dir.path(), "qvo.txt.tmp" + std::to_string(other.pid()));
    ASSERT_EQ(its.size(), 1u);

    OneRun(log, "window one");
    EXPECT_EQ(TempDir::read(log), "window one\r\n");
    EXPECT_TRUE(Exists(dir.file(its[0])));

    EXPECT_EQ(other.Finish(), 0);
    EXPECT_EQ(TempDir::read(log), "window two\r\n");
    EXPECT_FALSE(Exists(dir.file(its[0])));
}

}  // namespace
}  // namespace tagquill
