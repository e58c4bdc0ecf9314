/*
 * Tests writing a song number into the last nine bytes of a file and reading it back.
 * WriteSongNumberTail pads a text of up to nine characters with leading zeros and overwrites only
 * the final nine bytes, or the whole of a shorter file; its result reports the text written and
 * whether all of it went. ReadSongNumberTail reads the same bytes, or all of a shorter file, by
 * the integer text rule, with zero for no integer. Other cases check the file size and write time,
 * a file past 4 GiB, and files that cannot be opened, have no write bits or are held by another
 * exclusive handle.
 */
#include "common/song_number_tail.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace {

using common::ReadSongNumberTail;
using common::WriteSongNumberTail;
using testing_support::TempDir;

std::string Bytes(size_t n) {
    std::string s(n, '\0');
    // Repeating lowercase letters, never digits, so a tail reads as a number only when a test put
    // one there; index 26 wraps back to 'a'.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

int64_t SizeOf(const std::string& path) {
    struct stat st {};
    // A failed stat gives -1, which no real size can equal.
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Padding counts characters, not value: "00123" has five, so four zeros make "000000123". The
// first 91 of the 100 bytes stay as they were.
TEST(SongNumberTailTest, WritePadsTheTextAndChangesOnlyTheLastNineBytes) {
    struct Case {
        const char* text;
        const char* tail;
    };
    const Case cases[] = {
        {"7", "000000007"},         {"00123", "000000123"},     {"12345", "000012345"},
        {"123456789", "123456789"}, {"000000001", "000000001"},
    };
    TempDir dir;
    const std::string original = Bytes(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string file = dir.write("song.mpg", original);
        auto r = WriteSongNumberTail(file, c.text);
        EXPECT_EQ(r.written, c.tail);
        EXPECT_TRUE(r.allWritten);
        EXPECT_EQ(TempDir::read(file), original.substr(0, 91) + c.tail);
    }
}

// Files under nine bytes grow to exactly nine; a nine-byte file is replaced whole.
TEST(SongNumberTailTest, ShortOrEmptyFileBecomesTheTailAlone) {
    TempDir dir;
    for (size_t size : {0, 5, 8, 9}) {
        SCOPED_TRACE(size);
        std::string file = dir.write("short.mpg", Bytes(size));
        auto r = WriteSongNumberTail(file, "42");
        EXPECT_TRUE(r.allWritten);
        EXPECT_EQ(TempDir::read(file), "000000042");
    }
}

// Over nine characters, even a zero-padded "0000000042" that would read as 42, nothing is written:
// allWritten is false, written holds the text as given, and the file is unchanged.
TEST(SongNumberTailTest, TextLongerThanNineCharactersWritesNothing) {
    TempDir dir;
    const std::string original = Bytes(100);
    std::string file = dir.write("song.mpg", original);
    for (const char* text : {"1234567890", "0000000042"}) {
        SCOPED_TRACE(text);
        auto r = WriteSongNumberTail(file, text);
        EXPECT_FALSE(r.allWritten);
        EXPECT_EQ(r.written, text);
        EXPECT_EQ(TempDir::read(file), original);
    }
}

TEST(SongNumberTailTest, ReadTakesTheLastNineBytesByTheIntegerRule) {
    struct Case {
        std::string tail;
        int32_t value;
    };
    const Case cases[] = {
        {"000012345", 12345},
        {"000000000", 0},
        {"    12345", 12345},
        {"12345    ", 0},
        {std::string("1234\0wxyz", 9), 1234},
        {std::string("\00012345678", 9), 0},
        {"00000+123", 0},
        {"000000$7B", 0},
        {"999999999", 999999999},
        {"abcdefghi", 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        // The leading digits prove that only the last nine bytes count; the result is zero
        // whenever the tail is no integer.
        std::string file = dir.write("song.mpg", "123456789" + Bytes(50) + c.tail);
        EXPECT_EQ(ReadSongNumberTail(file), c.value);
    }
}

TEST(SongNumberTailTest, ReadOfShortFilesTakesAllTheirBytes) {
    TempDir dir;
    EXPECT_EQ(ReadSongNumberTail(dir.write("empty.mpg", "")), 0);
    EXPECT_EQ(ReadSongNumberTail(dir.write("five.mpg", "12345")), 12345);
    // Eight bytes read whole: blanks, a sign and leading zeros give -42.
    EXPECT_EQ(ReadSongNumberTail(dir.write("eight.mpg", "  -00042")), -42);
}

TEST(SongNumberTailTest, ReadLeavesBytesAndWriteTimeAlone) {
    TempDir dir;
    const std::string content = Bytes(20) + "000000077";
    std::string file = dir.write("song.mpg", content);
    // A fixed write time, down to the nanosecond, lets the check show that reading did not touch
    // it.
    platform::SetLastWriteTime(file, {1500000000, 5});
    EXPECT_EQ(ReadSongNumberTail(file), 77);
    auto t = platform::GetLastWriteTime(file);
    EXPECT_EQ(t.sec, 1500000000);
    EXPECT_EQ(t.nsec, 5);
    EXPECT_EQ(TempDir::read(file), content);
}

TEST(SongNumberTailTest, WrittenTailReadsBackAsTheNumber) {
    TempDir dir;
    std::string file = dir.write("song.mpg", Bytes(1024));
    for (const char* text : {"1", "00123", "87654321", "999999999"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(WriteSongNumberTail(file, text).allWritten);
        // stoi drops leading zeros, so "00123" must read back as 123, and the size stays 1024.
        EXPECT_EQ(ReadSongNumberTail(file), std::stoi(text));
        EXPECT_EQ(SizeOf(file), 1024);
    }
}

TEST(SongNumberTailTest, SparseFileLargerThanFourGiB) {
    TempDir dir;
    std::string file = dir.file("big.mpg");
    // 5 GiB plus 3 is 5368709123 bytes, past any 32-bit offset; ftruncate leaves the file sparse,
    // so little disk is used.
    const off_t size = (off_t{5} << 30) + 3;
    int fd = open(file.c_str(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    ASSERT_EQ(pwrite(fd, "x", 1, size - 10), 1);
    close(fd);

    // The last nine bytes are all NUL, and a NUL at the start of the tail leaves no integer, hence
    // zero.
    EXPECT_EQ(ReadSongNumberTail(file), 0);  // nine NUL bytes
    auto r = WriteSongNumberTail(file, "12345");
    EXPECT_TRUE(r.allWritten);
    EXPECT_EQ(SizeOf(file), size);
    EXPECT_EQ(ReadSongNumberTail(file), 12345);

    fd = open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char buf[10] = {};
    ASSERT_EQ(pread(fd, buf, 10, size - 10), 10);
    close(fd);
    // The 'x' just before the tail survives, proving the write touched only the last nine bytes.
    EXPECT_EQ(std::string(buf, 10), "x000012345");
}

TEST(SongNumberTailTest, FileThatCannotBeOpenedRaisesTheOpenError) {
    TempDir dir;
    std::string plain = dir.write("plain", "x");
    struct Case {
        std::string path;
        const char* text;
    };
    const Case cases[] = {
        {dir.file("missing.mpg"), "No such file or directory"},
        {dir.mkdir("clip.mpg"), "Is a directory"},
        {plain + "/a.mpg", "Not a directory"},
        {dir.file("fifo.mpg"), "No such device or address"},
        {dir.file("socket.mpg"), "No such device or address"},
        {dir.file("null.mpg"), "No such device or address"},
    };
    testing_support::MakeSpecial(testing_support::Special::Fifo, dir.file("fifo.mpg"));
    testing_support::MakeSpecial(testing_support::Special::Socket, dir.file("socket.mpg"));
    testing_support::MakeSpecial(testing_support::Special::DeviceLink, dir.file("null.mpg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing_support::HangGuard guard;  // a pipe opened to wait for a writer never returns
        // The message joins the quoted path with the system's text for the open error.
        std::string expected = "Cannot open file \"" + c.path + "\". " + c.text;
        try {
            ReadSongNumberTail(c.path);
            ADD_FAILURE() << "read raised nothing";
        } catch (const platform::FileOpenError& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
        try {
            WriteSongNumberTail(c.path, "42");
            ADD_FAILURE() << "write raised nothing";
        } catch (const platform::FileOpenError& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
    }
    // A failed write must not create the missing file.
    EXPECT_FALSE(platform::FileExists(dir.file("missing.mpg")));
}

// Root may write any file; a file with no write bits is read-only all the same.
TEST(SongNumberTailTest, FileWithNoWriteBitsIsReadOnlyForTheWrite) {
    TempDir dir;
    const std::string content = Bytes(30) + "000000055";
    std::string file = dir.write("song.mpg", content);
    // 0444 removes every write bit while leaving the file readable.
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    try {
        WriteSongNumberTail(file, "66");
        ADD_FAILURE() << "write raised nothing";
    } catch (const platform::FileOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + file + "\". Permission denied");
    }
    EXPECT_EQ(TempDir::read(file), content);
    EXPECT_EQ(ReadSongNumberTail(file), 55) << "reading needs no write bits";
}

TEST(SongNumberTailTest, FileLockedByAnotherHandleIsNotTouched) {
    TempDir dir;
    const std::string content = Bytes(30) + "000000055";
    std::string file = dir.write("song.mpg", content);
    {
        // While this handle is open, both calls fail to open the file; once it closes at the end
        // of the block, reading works again.
        platform::ExclusiveFile other(file, platform::ExclusiveFile::Mode::Read);
        EXPECT_THROW(ReadSongNumberTail(file), platform::FileOpenError);
        EXPECT_THROW(WriteSongNumberTail(file, "66"), platform::FileOpenError);
    }
    EXPECT_EQ(TempDir::read(file), content);
    EXPECT_EQ(ReadSongNumberTail(file), 55);
}

}  // namespace
