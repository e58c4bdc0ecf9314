// The settings file on disk: written where it is, never left cut, refused
// when it is read-only.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/errors.h"
#include "platform/profile.h"
#include "platform/profile_format.h"
#include "profile_fixture.h"

namespace {

using platform::Profile;
using testing_support::ProfileTest;
using testing_support::TempDir;

struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Whether the write raised "Unable to write to <path>".
bool RaisesUnableToWrite(Profile& p, const std::string& value = "/a") {
    try {
        p.WriteString("System", "LastPath", value);
    } catch (const platform::ProfileWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + p.path());
        return true;
    }
    return false;
}

// Runs body in a forked child; its exit code (-1 when it did not exit).
int InChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        int code = 90;
        try {
            code = body();
        } catch (...) {
            code = 91;
        }
        _exit(code);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(ProfileTest, FailedWriteRaisesUnableToWrite) {
    struct Case {
        const char* name;
        std::string path;
    };
    dir.mkdir("folder-here/config.ini");
    std::string plainFile = dir.write("plain", "x");
    dir.mkdir("pipe");
    ASSERT_EQ(mkfifo(dir.file("pipe/config.ini").c_str(), 0666), 0);
    const Case cases[] = {
        {"folder where the file should be", dir.file("folder-here/config.ini")},
        {"path through a regular file", plainFile + "/config.ini"},
        {"missing folder", dir.file("no-such-folder/config.ini")},
        {"named pipe, which must not hold the program", dir.file("pipe/config.ini")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile p(c.path);
        EXPECT_EQ(p.ReadString("System", "LastPath", "def"), "def");
        try {
            p.WriteString("System", "LastPath", "/a");
            ADD_FAILURE() << "no error";
        } catch (const platform::ProfileWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + c.path);
        }
    }
    EXPECT_EQ(TempDir::read(plainFile), "x");
}

TEST_F(ProfileTest, FileWithoutWritePermissionBitsIsReadOnlyAlsoForRoot) {
    const std::string before = "[System]\r\nLastPath=/old\r\n";
    for (mode_t mode : {0444, 0400, 0555, 0000}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        Given(before);
        ASSERT_EQ(chmod(ini.c_str(), mode), 0);
        EXPECT_TRUE(RaisesUnableToWrite(profile));
        EXPECT_EQ(OnDisk(), before);
        EXPECT_EQ(Stat(ini).st_mode & 07777, mode);
        ASSERT_EQ(chmod(ini.c_str(), 0644), 0);
    }
}

TEST_F(ProfileTest, WritesIntoTheFileThatALinkNames) {
    const std::string target = dir.write("elsewhere/settings.ini", "[System]\r\nLastPath=/old\r\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(symlink("elsewhere/settings.ini", ini.c_str()), 0);
    profile.WriteString("System", "LastPath", "/new");
    struct stat link {};
    ASSERT_EQ(lstat(ini.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(TempDir::read(target), "[System]\r\nLastPath=/new\r\n");
    EXPECT_EQ(Stat(target).st_mode & 07777, 0640u);

    // A link to a read-only file is read-only; a link to a missing file makes it.
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    EXPECT_TRUE(RaisesUnableToWrite(profile));
    EXPECT_EQ(TempDir::read(target), "[System]\r\nLastPath=/new\r\n");
    Profile dangling(dir.file("dangling.ini"));
    ASSERT_EQ(symlink("elsewhere/made.ini", dangling.path().c_str()), 0);
    dangling.WriteString("System", "LastPath", "/m");
    EXPECT_EQ(TempDir::read(dir.file("elsewhere/made.ini")), "[System]\r\nLastPath=/m\r\n");
}

TEST_F(ProfileTest, WriteKeepsTheFilesModeOwnerAndPlace) {
    Given("[System]\r\nLastPath=/old\r\n");
    ASSERT_EQ(chmod(ini.c_str(), 0604), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(ini.c_str(), 4242, 4343), 0);
    }
    const struct stat before = Stat(ini);
    profile.WriteString("System", "LastPath", "/a much longer folder than before/");
    profile.WriteString("System", "LastPath", "/");
    const struct stat after = Stat(ini);
    EXPECT_EQ(OnDisk(), "[System]\r\nLastPath=/\r\n");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (root) {
        EXPECT_EQ(after.st_uid, 4242u);
    }
}

// Root writes anywhere, so the child drops to an ordinary user, for whom the
// folder is read-only and the file in it writable.
TEST_F(ProfileTest, WritableFileInAFolderThatIsNotWritable) {
    const std::string folder = dir.mkdir("read-only");
    const std::string file = dir.write("read-only/config.ini", "[System]\r\nLastPath=/old\r\n");
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    const int code = InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        // The folder must really refuse a new file to this process.
        if (::mkdir((folder + "/probe").c_str(), 0755) == 0 || errno != EACCES) return 11;
        Profile(file).WriteString("System", "LastPath", "/new/and/longer");
        Profile missing(folder + "/other.ini");
        return RaisesUnableToWrite(missing) ? 0 : 12;
    });
    // Where no other user can be taken, WriteKeepsTheFilesModeOwnerAndPlace
    // still shows that the write goes into the file itself.
    if (code == 10) GTEST_SKIP() << "this machine lets no test process change its user";
    EXPECT_EQ(code, 0) << "11: folder writable, 12: no error";
    EXPECT_EQ(TempDir::read(file), "[System]\r\nLastPath=/new/and/longer\r\n");
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
}

// A disk that fills during the write: the file size limit of a child stands
// in for it. The file stays whole whatever the limit, and a write that fits
// goes through.
TEST_F(ProfileTest, FullDiskLeavesTheFileWhole) {
    const std::string before = "[Update]\r\nShowUp=0\r\n[System]\r\nLastPath=/old\r\nDBPath=d\r\n";
    const std::string longer = "/a folder with a longer name";
    const size_t grownSize = before.size() - 4 + longer.size();
    struct Case {
        const char* name;
        rlim_t limit;
        std::string value;
        bool fits;
    };
    const Case cases[] = {
        {"no byte may be written", 0, longer, false},
        {"limit at the old size", before.size(), longer, false},
        {"one byte short", grownSize - 1, longer, false},
        {"exactly the new size", grownSize, longer, true},
        {"smaller file at the old size", before.size(), "/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Given(before);
        const int code = InChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {c.limit, c.limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
            return RaisesUnableToWrite(profile, c.value) ? 1 : 0;
        });
        EXPECT_EQ(code, c.fits ? 0 : 1);
        const std::string expected =
            c.fits ? "[Update]\r\nShowUp=0\r\n[System]\r\nLastPath=" + c.value + "\r\nDBPath=d\r\n"
                   : before;
        EXPECT_EQ(OnDisk(), expected);
    }
}

// A writer killed at any instant leaves the old or the new settings, every
// other line whole; at most blank lines are left at the end.
TEST_F(ProfileTest, KilledWriterLeavesTheOldOrTheNewSettings) {
    const std::string head = "[Update]\r\nShowUp=0\r\n[System]\r\nLastPath=";
    const std::string tail = "\r\nDBPath=d\r\n";
    const std::string shortValue = "/s", longValue = "/" + std::string(300, 'L');
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        Given(head + shortValue + tail);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0;; ++i) {
                try {
                    profile.WriteString("System", "LastPath", i % 2 ? shortValue : longValue);
                } catch (...) {
                    _exit(1);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status));
        std::string onDisk = OnDisk();
        const size_t padded = onDisk.find_last_not_of('\n') + 1;
        onDisk.resize(padded);
        EXPECT_TRUE(onDisk == head + shortValue + tail.substr(0, tail.size() - 1) ||
                    onDisk == head + longValue + tail.substr(0, tail.size() - 1))
            << onDisk.size() << " bytes";
    }
}

}  // namespace
