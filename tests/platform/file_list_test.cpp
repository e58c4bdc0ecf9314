/*
 * Checks the case-blind wildcard and mask matching, and platform::FileList, which turns a path
 * into a listed folder, a mask and a selected file. Applying a path also makes that folder the
 * process's current one. The entries are that folder's regular files whose names the mask shows,
 * leaving out names that begin with a dot, sorted ignoring case. They are read only when asked
 * for, and Update reads them again. A path that fails throws platform::Error and keeps the folder,
 * mask, entries and current folder as they were.
 */
#include "platform/file_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "common/media_mask.h"
#include "platform/errors.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using Names = std::vector<std::string>;

// The trailing "/" lets the result compare directly with TempDir::path(), which ends in one. If
// getcwd fails, the empty result matches no folder.
std::string Cwd() {
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) + "/" : "";
}

// "?" takes one whole UTF-8 character, so "歌.mp3" matches "?.mp3" although the character is three
// bytes long.
TEST(Wildcard, StarAndQuestionMarkIgnoringCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"a.MPG", "*.mpg", true},
        {"A.mpg", "*.MPG", true},
        {"a.mpg", "*.mp", false},
        {"a.mp3x", "*.mp3", false},
        {"ab.mp3", "?b.mp3", true},
        {"b.mp3", "?b.mp3", false},
        {"歌.mp3", "?.mp3", true},
        {"x", "*", true},
        {"abc", "a*c", true},
        {"abd", "a*c", false},
        {"a.b.c", "*.c", true},
        {"song", "song", true},
        // The pattern's wildcards stay wildcards where the name holds one.
        {"*hit.mpg", "*.mpg", true},
        {"*hit.mpg", "*hit.mpg", true},
        {"a*c", "a*c", true},
        {"a*", "a?", true},
        {"?", "*", true},
        {"a?c", "a?c", true},
        {"*x", "*y", false},
        {"*", "?a", false},
        {"?a", "??", true},
        // Bytes that are no UTF-8 character stand for themselves only: an
        // overlong "." is no ".", a stray byte no surrogate.
        {"x\xC0\xAEmpg", "*.mpg", false},
        {"x\xC0\xAEmpg", "x??mpg", true},
        {"\xED\xB3\x80", "\xC0", false},
        {"\xC0", "\xC0", true},
        {"\xF4\x90\x80\x80", "?", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::MatchesWildcard(c.name, c.pattern), c.match)
            << c.name << " " << c.pattern;
}

// Every pattern of the mask is tried, and the extensions match in either case. An empty mask, or
// one made only of semicolons, holds no pattern and shows nothing, not even "x".
TEST(Wildcard, MaskTakesEachPatternAndAnEmptyOneMatchesNothing) {
    const std::string mask = common::kMediaMask;
    EXPECT_TRUE(platform::MatchesMask("x.mkv", mask));
    EXPECT_TRUE(platform::MatchesMask("x.RMVB", mask));
    EXPECT_TRUE(platform::MatchesMask("x.rm", mask));
    EXPECT_FALSE(platform::MatchesMask("x.mp", mask));
    EXPECT_FALSE(platform::MatchesMask("x.", mask));
    EXPECT_FALSE(platform::MatchesMask("x.mp4", mask));
    EXPECT_FALSE(platform::MatchesMask("x", ""));
    EXPECT_FALSE(platform::MatchesMask("x", ";;"));
    EXPECT_TRUE(platform::MatchesMask("*hit.mpg", mask));
    EXPECT_TRUE(platform::MatchesMask("?.dat", mask));
}

class FileListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test begins in the empty start folder, so a later check that the current folder is
        // songs shows that the list moved it there.
        ASSERT_EQ(::chdir(start.path().c_str()), 0);
        // Only a.mpg, B.MP3 and Z.dat are expected in listings: c.txt and a.mp fall outside the
        // media mask, and .hidden.mpg is left out for its leading dot.
        for (const char* name : {"a.mpg", "B.MP3", "c.txt", ".hidden.mpg", "a.mp", "Z.dat"})
            songs.write(name, "x");
        // A folder whose name the mask shows is never listed, and it gives the relative-path test
        // somewhere to go.
        songs.mkdir("sub.mpg");
        songs.write("sub.mpg/inner.mpg", "x");
        list.SetMask(common::kMediaMask);
    }
    // The list moves the process into this test's folders, so going back to "/" keeps the next
    // test from starting inside them.
    void TearDown() override { ASSERT_EQ(::chdir("/"), 0); }

    // The songs folder without its trailing separator.
    std::string Folder() const { return songs.path().substr(0, songs.path().size() - 1); }

    TempDir start, songs;
    platform::FileList list;
};

TEST_F(FileListTest, ListsNormalMatchingFilesSortedIgnoringCase) {
    // The folder is given without its separator, yet Directory() still ends in one. Sorting
    // without case puts B.MP3 between a.mpg and Z.dat.
    list.ApplyFilePath(Folder());
    EXPECT_EQ(list.Entries(), (Names{"a.mpg", "B.MP3", "Z.dat"}));
    EXPECT_EQ(list.Directory(), songs.path());
    EXPECT_EQ(Cwd(), songs.path());
}

TEST_F(FileListTest, LinksCountAsWhatTheyLeadTo) {
    std::filesystem::create_symlink(songs.file("a.mpg"), songs.file("to-file.mpg"));
    std::filesystem::create_symlink(songs.file("sub.mpg"), songs.file("to-folder.mpg"));
    std::filesystem::create_symlink(songs.file("gone.mpg"), songs.file("dangling.mpg"));
    // A link to a matching file is listed under its own name. The link to the folder and the
    // dangling link both end on no regular file, so neither appears.
    list.ApplyFilePath(Folder());
    EXPECT_EQ(list.Entries(), (Names{"a.mpg", "B.MP3", "to-file.mpg", "Z.dat"}));
}

TEST_F(FileListTest, NamesHoldingWildcardsAreListed) {
    songs.write("*hit.mpg", "x");
    songs.write("wh?.dat", "x");
    list.ApplyFilePath(Folder());
    EXPECT_EQ(list.Entries(), (Names{"*hit.mpg", "a.mpg", "B.MP3", "wh?.dat", "Z.dat"}));
}

// Pipes, sockets and devices are no normal files: never listed, never
// selected, never opened (which could wait for good).
TEST_F(FileListTest, OnlyRegularFilesAreListed) {
    using testing_support::MakeSpecial;
    using testing_support::Special;
    MakeSpecial(Special::Fifo, songs.file("pipe.mpg"));
    std::filesystem::create_symlink(songs.file("pipe.mpg"), songs.file("to-pipe.mpg"));
    MakeSpecial(Special::DeviceLink, songs.file("device.mpg"));
    MakeSpecial(Special::Socket, songs.file("sock.mpg"));

    list.ApplyFilePath(Folder());
    EXPECT_EQ(list.Entries(), (Names{"a.mpg", "B.MP3", "Z.dat"}));
    // Applied as a path, each special file throws the invalid-name text with its full path, and
    // the mask stays the media mask: a special file is neither selected nor made the mask.
    for (const char* special : {"pipe.mpg", "to-pipe.mpg", "device.mpg", "sock.mpg"}) {
        const std::string path = songs.file(special);
        try {
            list.ApplyFilePath(path);
            ADD_FAILURE() << "no error for " << special;
        } catch (const platform::Error& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid file name - " + path);
        }
        EXPECT_EQ(list.Mask(), common::kMediaMask) << special;
    }
}

// Reads wait until the entries are asked for: files written between the
// path operation and the question are listed.
TEST_F(FileListTest, TheFolderIsReadWhenItsEntriesAreAskedFor) {
    songs.write("later.wmv", "x");
    platform::FileList fresh;
    fresh.SetMask(common::kMediaMask);
    start.write("0.mpg", "x");
    // A list with no path applied shows the current folder, here start. 0.mpg was written after
    // the list was made and still appears.
    EXPECT_EQ(fresh.Entries(), Names{"0.mpg"});
    fresh.ApplyFilePath(Folder());
    fresh.Update();
    // Written after Update, yet listed below: neither ApplyFilePath nor Update fixes the entries.
    songs.write("latest.avi", "x");
    EXPECT_EQ(fresh.Entries(), (Names{"a.mpg", "B.MP3", "later.wmv", "latest.avi", "Z.dat"}));
}

TEST_F(FileListTest, FolderWithOrWithoutTrailingSeparatorListsTheSame) {
    list.ApplyFilePath(songs.path());
    const Names withSeparator = list.Entries();
    list.ApplyFilePath(Folder());
    EXPECT_EQ(list.Entries(), withSeparator);
    EXPECT_EQ(list.Directory(), songs.path());
}

TEST_F(FileListTest, WildcardBecomesTheMaskForLaterListings) {
    // The name part holding a wildcard becomes the mask. A plain folder applied later keeps that
    // mask, so sub.mpg shows nothing, because inner.mpg doesn't match "*.mp3".
    list.ApplyFilePath(songs.path() + "*.mp3");
    EXPECT_EQ(list.Mask(), "*.mp3");
    EXPECT_EQ(list.Entries(), Names{"B.MP3"});
    list.ApplyFilePath(songs.path() + "sub.mpg");
    EXPECT_EQ(list.Mask(), "*.mp3");
    EXPECT_TRUE(list.Entries().empty());
}

TEST_F(FileListTest, FileShownByTheMaskIsSelected) {
    // The media mask shows Z.dat, so the mask stays and the file becomes FileName().
    list.ApplyFilePath(songs.path() + "Z.dat");
    EXPECT_EQ(list.Mask(), common::kMediaMask);
    EXPECT_EQ(list.Entries(), (Names{"a.mpg", "B.MP3", "Z.dat"}));
    EXPECT_EQ(list.FileName(), "Z.dat");
}

TEST_F(FileListTest, FileTheMaskDoesNotShowBecomesTheMask) {
    // The media mask doesn't show c.txt, so its name becomes the mask, which then lists and
    // selects only that file.
    list.ApplyFilePath(songs.path() + "c.txt");
    EXPECT_EQ(list.Mask(), "c.txt");
    EXPECT_EQ(list.Entries(), Names{"c.txt"});
    EXPECT_EQ(list.FileName(), "c.txt");
}

TEST_F(FileListTest, RelativePathsResolveAgainstTheListedFolder) {
    list.ApplyFilePath(Folder());
    // The relative name resolves against Directory(). ".." then leads back, and Directory() comes
    // out as the songs path itself.
    list.ApplyFilePath("sub.mpg");
    EXPECT_EQ(list.Directory(), songs.path() + "sub.mpg/");
    EXPECT_EQ(list.Entries(), Names{"inner.mpg"});
    list.ApplyFilePath("..");
    EXPECT_EQ(list.Directory(), songs.path());
}

TEST_F(FileListTest, FailuresLeaveFolderMaskEntriesAndCurrentFolder) {
    list.ApplyFilePath(Folder());
    struct Case {
        std::string path;
        std::string message;
    };
    // A missing part, in an absolute or a relative path, gives "File not found". Going below the
    // regular file c.txt gives "Invalid filename", the text IoErrorText gives for ENOTDIR. A
    // hidden file gives the invalid-name text with its path.
    const Case cases[] = {
        {songs.path() + "missing", "File not found"},
        {songs.path() + "missing/", "File not found"},
        {songs.path() + "missing/x.mpg", "File not found"},
        {"missing", "File not found"},
        {songs.path() + "c.txt/x", "Invalid filename"},
        {songs.path() + ".hidden.mpg", "Invalid file name - " + songs.path() + ".hidden.mpg"},
    };
    for (const auto& c : cases) {
        try {
            list.ApplyFilePath(c.path);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const platform::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.path;
        }
        EXPECT_EQ(list.Directory(), songs.path()) << c.path;
        EXPECT_EQ(list.Mask(), common::kMediaMask) << c.path;
        EXPECT_EQ(list.Entries(), (Names{"a.mpg", "B.MP3", "Z.dat"})) << c.path;
        EXPECT_EQ(Cwd(), songs.path()) << c.path;
    }
}

TEST_F(FileListTest, EmptyPathDoesNothing) {
    list.ApplyFilePath(Folder());
    // An empty path changes nothing and throws nothing.
    list.ApplyFilePath("");
    EXPECT_EQ(list.Directory(), songs.path());
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(FileListTest, UpdateRereadsAndKeepsTheSelection) {
    list.ApplyFilePath(songs.path() + "Z.dat");
    // Between the selection and Update, 0.vob appears and a.mpg goes. The re-read shows both
    // changes and keeps Z.dat selected, since it is still listed.
    songs.write("0.vob", "x");
    ::unlink((songs.path() + "a.mpg").c_str());
    list.Update();
    EXPECT_EQ(list.Entries(), (Names{"0.vob", "B.MP3", "Z.dat"}));
    EXPECT_EQ(list.FileName(), "Z.dat");
}

// The folder the list already shows is not read again by the path operation:
// given entries stay until the re-read.
TEST_F(FileListTest, SameFolderAgainKeepsTheEntriesUntilTheReread) {
    list.ApplyFilePath(songs.path());
    // SetEntries replaces what was read. Applying the same folder again doesn't read it, so the
    // given entry stays until Update.
    list.SetEntries({"/s/b.mpg"});
    list.ApplyFilePath(songs.path());
    EXPECT_EQ(list.Entries(), (Names{"/s/b.mpg"}));
    list.Update();
    EXPECT_EQ(list.Entries(), (Names{"a.mpg", "B.MP3", "Z.dat"}));
}

TEST_F(FileListTest, GivenEntriesAreSortedIn) {
    // Given entries may be full paths and are sorted ignoring case like read ones.
    list.SetEntries({"/s/b.mpg", "/s/A.mpg", "/r/z.mp3"});
    EXPECT_EQ(list.Entries(), (Names{"/r/z.mp3", "/s/A.mpg", "/s/b.mpg"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(IoErrorText, FollowsTheSystemErrorCode) {
    EXPECT_EQ(platform::IoErrorText(ENOENT), "File not found");
    EXPECT_EQ(platform::IoErrorText(ENOTDIR), "Invalid filename");
    EXPECT_EQ(platform::IoErrorText(EACCES), "File access denied");
    // Codes without a text of their own give "I/O error " and the code's number.
    EXPECT_EQ(platform::IoErrorText(ENAMETOOLONG), "I/O error " + std::to_string(ENAMETOOLONG));
}

}  // namespace
