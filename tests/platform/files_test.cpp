/*
 * Checks the file helpers: existence tests that follow links, a rename that never replaces, the
 * last-write time read and set to the nanosecond, and ExclusiveFile. ExclusiveFile opens only
 * regular files, never waits, and locks the file so that another ExclusiveFile open of it fails
 * until the first one closes. Failed opens raise FileOpenError with the text FileOpenMessage
 * builds from the path and the system's error text. OpenErrorOf turns a call into that text, or
 * into nothing.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "support/special_files.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;
using testing_support::TempDir;

// The message of the FileOpenError that f raises, or nothing.
template <typename F>
std::optional<std::string> OpenErrorOf(F f) {
    // Only FileOpenError is caught, so any other exception still fails the calling test.
    try {
        f();
    } catch (const FileOpenError& e) {
        return e.what();
    }
    return std::nullopt;
}

TEST(FilesTest, ExistenceTests) {
    TempDir dir;
    std::string file = dir.write("a.mpg", "x");
    std::string folder = dir.mkdir("sub");
    ASSERT_EQ(symlink(file.c_str(), dir.file("to-file").c_str()), 0);
    ASSERT_EQ(symlink(folder.c_str(), dir.file("to-folder").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", dir.file("dangling").c_str()), 0);
    struct Case {
        std::string path;
        bool file;
        bool folder;
    };
    // A trailing separator still names the folder, and links count as what they lead to. A
    // dangling link, a path below a regular file and the empty path are neither file nor folder.
    const Case cases[] = {
        {file, true, false},
        {folder, false, true},
        {folder + "/", false, true},
        {dir.file("to-file"), true, false},
        {dir.file("to-folder"), false, true},
        {dir.file("dangling"), false, false},
        {dir.file("missing"), false, false},
        {file + "/inside", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileExists(c.path), c.file);
        EXPECT_EQ(DirectoryExists(c.path), c.folder);
    }
}

TEST(FilesTest, RenameMovesTheFile) {
    TempDir dir;
    std::string from = dir.write("00001.mpg", "song");
    // The source name is gone afterwards, and the target holds the source's contents.
    ASSERT_TRUE(RenameNoReplace(from, dir.file("00002.mpg")));
    EXPECT_FALSE(FileExists(from));
    EXPECT_EQ(TempDir::read(dir.file("00002.mpg")), "song");
}

TEST(FilesTest, RenameNeverReplacesAndFailsWithoutSource) {
    TempDir dir;
    std::string from = dir.write("a.mpg", "a");
    std::string to = dir.write("b.mpg", "b");
    // An existing target, file or folder, makes the rename fail and leaves both sides untouched.
    EXPECT_FALSE(RenameNoReplace(from, to));
    EXPECT_EQ(TempDir::read(from), "a");
    EXPECT_EQ(TempDir::read(to), "b");
    dir.mkdir("folder.mpg");
    EXPECT_FALSE(RenameNoReplace(from, dir.file("folder.mpg")));
    EXPECT_FALSE(RenameNoReplace(dir.file("missing.mpg"), dir.file("c.mpg")));
    EXPECT_FALSE(FileExists(dir.file("c.mpg")));
    // A target in a folder that doesn't exist fails, and the source stays as it was.
    EXPECT_FALSE(RenameNoReplace(from, dir.file("no-folder/c.mpg")));
    EXPECT_EQ(TempDir::read(from), "a");
}

TEST(FilesTest, LastWriteTimeRoundTripsToTheNanosecondAndLeavesAccessTime) {
    TempDir dir;
    std::string file = dir.write("a.mpg", "x");
    // Access and modify times start at different values, so the checks below can show that setting
    // the write time leaves the access time at 1000000000 s and 111 ns.
    struct timespec times[2] = {{1000000000, 111}, {1000000000, 222}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    SetLastWriteTime(file, {1600000000, 123456789});
    FileTime got = GetLastWriteTime(file);
    EXPECT_EQ(got.sec, 1600000000);
    EXPECT_EQ(got.nsec, 123456789);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
    EXPECT_EQ(st.st_atim.tv_nsec, 111);
    // Setting the time leaves the contents as they were.
    EXPECT_EQ(TempDir::read(file), "x");
}

TEST(FilesTest, LastWriteTimeOfAMissingFileRaisesTheOpenError) {
    TempDir dir;
    std::string missing = dir.file("missing.mpg");
    // Both the get and the set open the file, so both raise the same open error naming the missing
    // path.
    std::string expected = "Cannot open file \"" + missing + "\". No such file or directory";
    EXPECT_EQ(OpenErrorOf([&] { GetLastWriteTime(missing); }), expected);
    EXPECT_EQ(OpenErrorOf([&] { SetLastWriteTime(missing, {1, 0}); }), expected);
}

TEST(FilesTest, SetLastWriteTimeFailsWhileAnotherHandleHoldsTheLock) {
    TempDir dir;
    std::string file = dir.write("a.mpg", "x");
    FileTime before = GetLastWriteTime(file);
    {
        ExclusiveFile holder(file, ExclusiveFile::Mode::Read);
        // The holder's lock makes the set fail before it changes anything, so the time read
        // afterwards is the one from before.
        EXPECT_TRUE(OpenErrorOf([&] { SetLastWriteTime(file, {1, 0}); }).has_value());
    }
    FileTime after = GetLastWriteTime(file);
    EXPECT_EQ(after.sec, before.sec);
    EXPECT_EQ(after.nsec, before.nsec);
}

TEST(FilesTest, OpenMessageNamesThePathAndTheSystemText) {
    EXPECT_EQ(FileOpenMessage("/歌曲/a.mpg", ENOENT),
              "Cannot open file \"/歌曲/a.mpg\". No such file or directory");
}

TEST(FilesTest, ExclusiveFileRefusesASecondHandleUntilTheFirstCloses) {
    TempDir dir;
    std::string file = dir.write("a.mpg", "x");
    const std::string locked =
        "Cannot open file \"" + file + "\". Resource temporarily unavailable";
    {
        ExclusiveFile first(file, ExclusiveFile::Mode::ReadWrite);
        EXPECT_GE(first.fd(), 0);
        EXPECT_EQ(OpenErrorOf([&] { ExclusiveFile f(file, ExclusiveFile::Mode::Read); }), locked);
        EXPECT_EQ(OpenErrorOf([&] { ExclusiveFile f(file, ExclusiveFile::Mode::ReadWrite); }),
                  locked);
    }
    // Once the first handle has closed, a new one opens.
    EXPECT_EQ(OpenErrorOf([&] { ExclusiveFile f(file, ExclusiveFile::Mode::Read); }), std::nullopt);
}

TEST(FilesTest, ExclusiveFileOpenErrors) {
    TempDir dir;
    std::string file = dir.write("a.mpg", "x");
    std::string folder = dir.mkdir("clip.mpg");
    std::string readOnly = dir.write("read-only.mpg", "x");
    // 0444 leaves no write bit, so opening for reading and writing is refused, while opening for
    // reading still works, as the last check shows.
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    std::string fifo = dir.file("fifo.mpg"), socket = dir.file("socket.mpg"),
                device = dir.file("null.mpg");
    testing_support::MakeSpecial(testing_support::Special::Fifo, fifo);
    testing_support::MakeSpecial(testing_support::Special::Socket, socket);
    testing_support::MakeSpecial(testing_support::Special::DeviceLink, device);
    struct Case {
        std::string path;
        ExclusiveFile::Mode mode;
        const char* text;
    };
    const Case cases[] = {
        {dir.file("missing.mpg"), ExclusiveFile::Mode::Read, "No such file or directory"},
        {folder, ExclusiveFile::Mode::Read, "Is a directory"},
        {folder, ExclusiveFile::Mode::ReadWrite, "Is a directory"},
        {file + "/x.mpg", ExclusiveFile::Mode::Read, "Not a directory"},
        // Only regular files open, and no open waits.
        {fifo, ExclusiveFile::Mode::Read, "No such device or address"},
        {fifo, ExclusiveFile::Mode::ReadWrite, "No such device or address"},
        {socket, ExclusiveFile::Mode::Read, "No such device or address"},
        {device, ExclusiveFile::Mode::Read, "No such device or address"},
        {device, ExclusiveFile::Mode::ReadWrite, "No such device or address"},
        // No write bits: read-only, for root too.
        {readOnly, ExclusiveFile::Mode::ReadWrite, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing_support::HangGuard guard;
        EXPECT_EQ(OpenErrorOf([&] { ExclusiveFile f(c.path, c.mode); }),
                  "Cannot open file \"" + c.path + "\". " + c.text);
    }
    EXPECT_EQ(OpenErrorOf([&] { ExclusiveFile f(readOnly, ExclusiveFile::Mode::Read); }),
              std::nullopt)
        << "a read-only file opens for reading";
}

TEST(FilesTest, ExclusiveFileSetsTheTimeThroughItsOwnDescriptor) {
    TempDir dir;
    std::string file = dir.write("a.mpg", "0123456789");
    ASSERT_NO_THROW(SetLastWriteTime(file, {1400000000, 7}));
    {
        ExclusiveFile f(file, ExclusiveFile::Mode::ReadWrite);
        EXPECT_EQ(f.size(), 10);
        EXPECT_EQ(f.lastWriteTime().sec, 1400000000);
        EXPECT_EQ(f.lastWriteTime().nsec, 7);
        // Writing through the descriptor changes the file after the earlier time was set. The time
        // then set through the same handle is still 1300000000 s and 9 ns after the close, as the
        // check below the block shows.
        ASSERT_EQ(pwrite(f.fd(), "x", 1, 0), 1);
        f.SetLastWriteTime({1300000000, 9});
        EXPECT_TRUE(OpenErrorOf([&] { ExclusiveFile g(file, ExclusiveFile::Mode::Read); }))
            << "the lock holds until the close";
    }
    FileTime t = GetLastWriteTime(file);
    EXPECT_EQ(t.sec, 1300000000);
    EXPECT_EQ(t.nsec, 9);
}

}  // namespace
