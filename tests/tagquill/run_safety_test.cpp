// What a number-write run does to the files around it: each song file is
// opened once, and the log is replaced whole or not at all.
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QAbstractButton>
#include <filesystem>
#include <map>

#include "run_fixture.h"

namespace tagquill_test {
namespace {

using Strings = std::vector<std::string>;
using NumberWriteSafety = RunTest;

// The opens of the files in one folder, counted by name, as the system
// reports them.
class OpenCounter {
public:
    explicit OpenCounter(const std::string& folder) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(fd_, 0);
        EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_OPEN), 0);
    }
    ~OpenCounter() { close(fd_); }
    std::map<std::string, int> Read() const {
        std::map<std::string, int> opens;
        alignas(inotify_event) char buf[65536];
        ssize_t n;
        while ((n = read(fd_, buf, sizeof buf)) > 0) {
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if (e->len > 0 && !(e->mask & IN_ISDIR)) ++opens[e->name];
                p += sizeof(inotify_event) + e->len;
            }
        }
        return opens;
    }

private:
    int fd_ = -1;
};

// One open, so one lock, from the tail write to the time set-back: no other
// handle can come between them, and the writer never meets its own lock.
TEST_F(NumberWriteSafety, EachWrittenFileIsOpenedOnceAndOthersNever) {
    Song("S/1.mpg", "0123456789", {kMay2012, 1});
    Song("S/2-02.mpg", "0123456789", {kMay2012, 2});
    Song("S/none.mpg", "0123456789", {kMay2012, 3});
    Song("S/1234567890.mpg", "0123456789", {kMay2012, 4});
    Start();
    Choose(NoSlash(songs.file("S")), false);
    OpenCounter counter(songs.file("S"));

    form->bb2->click();

    EXPECT_EQ(counter.Read(), (std::map<std::string, int>{{"1.mpg", 1}, {"2-02.mpg", 1}}));
    EXPECT_EQ(MemoLines().back(), "文件总数：4,写入成功：2,写入失败：2");
}

TEST_F(NumberWriteSafety, FullDiskLeavesTheEarlierLogWhole) {
    for (int n = 1; n <= 30; ++n)
        Song("S/" + std::to_string(n) + ".mpg", "0123456789", {kMay2012, n});
    Start();
    Choose(NoSlash(songs.file("S")), false);
    form->bb2->click();
    const std::string earlier = TempDir::read(LogPath());
    ASSERT_GT(earlier.size(), 1500u);
    const Strings firstRun = MemoLines();
    world.dialogs->shown.clear();
    {
        FileSizeLimit full(earlier.size() + 100);
        form->bb2->click();
    }
    ASSERT_EQ(world.dialogs->shown.size(), 1u) << "no closing message";
    EXPECT_EQ(world.dialogs->shown[0].kind, "error");
    EXPECT_EQ(world.dialogs->shown[0].text, "Stream write error");
    EXPECT_EQ(TempDir::read(LogPath()), earlier) << "the earlier log stays whole";
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(logFolder.path())) {
        EXPECT_EQ(e.path().filename(), "qvo.txt") << "no new file left beside it";
        ++files;
    }
    EXPECT_EQ(files, 1);
    EXPECT_EQ(MemoLines().size(), 2 * firstRun.size()) << "the summary was added first";
    EXPECT_EQ(TempDir::read(songs.file("S/7.mpg")), "0000000007");
}

}  // namespace
}  // namespace tagquill_test
