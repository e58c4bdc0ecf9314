#pragma once
// Runs over song folders in a fixed time zone with a fixed clock.
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <vector>

#include "tagquill_fixture.h"
#include "tagquill_rules/tz_guard.h"

namespace tagquill_test {

// The soft file size limit stands for a full disk: writes past it stop short
// (SIGXFSZ ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = old_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    struct rlimit old_ {};
    sighandler_t oldHandler_ = SIG_DFL;
};

// 3 May 2012, 14:07:09 in Shanghai.
inline constexpr int64_t kMay2012 = 1336025229;

class RunTest : public TagquillWindowTest {
  protected:
    void SetUp() override {
        TagquillWindowTest::SetUp();
        *world.now = std::chrono::system_clock::time_point(std::chrono::seconds(kMay2012));
    }

    // A song file with its last-write time (and an access time of its own).
    std::string Song(const std::string& relative, const std::string& bytes,
                     platform::FileTime mtime) {
        std::string path = songs.write(relative, bytes);
        SetTimes(path, mtime, {1000000000, 500000000});
        return path;
    }

    std::vector<std::string> MemoLines() const;
    // The bytes "qvo.txt" must hold for these lines: code page 936, CR LF after each.
    static std::string LogBytes(const std::vector<std::string>& lines);
    // The folder text without its trailing separator, as the folder dialog gives it.
    static std::string NoSlash(std::string folder);

    TzGuard tz{"Asia/Shanghai"};
};

}  // namespace tagquill_test
