/*
 * Checks the song-file search against real trees built in a temporary folder: which names the
 * extension test accepts, and which entries the recursive search lists. The search cases cover
 * blanks around the folder text, relative folders, symbolic links, link cycles, deep nesting,
 * special files and the progress callback. Each fixture test gets the same tree under root from
 * SetUp, and Expected gives the matching list for a chosen path prefix. Find sorts each result, so
 * comparisons do not depend on the order in which folders are read. Tests that need more entries
 * write them beside root in the same temporary folder.
 */
#include "common/find_song_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "common/media_mask.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace {

using common::FindSongFiles;
using common::IsSongFileByExtension;
using common::kMediaMask;
using testing_support::TempDir;

// Takes the vector by value, so the caller's copy keeps its order; sorting makes results from
// different read orders compare equal.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<std::string> Find(const std::string& folder) {
    // Every fixture test searches with the one shared mask, so the extension rule below decides
    // what is listed.
    return Sorted(FindSongFiles(folder, kMediaMask));
}

TEST(MediaMaskTest, IsTheSongFileMaskText) {
    EXPECT_STREQ(kMediaMask, "*.mpg;*.dat;*.wmv;*.rmvb;*.avi;*.rm;*.MKV;*.mp3;*.vob;*.wma;*.divx;");
}

TEST(ExtensionTest, SubstringOfTheLowerCasedMask) {
    // For each passing name, the text from its last dot appears in the lower-cased mask, so
    // partial extensions pass too: ".m" and ".mp" are the start of ".mpg;", a bare "." occurs
    // everywhere, and ".mpg;" itself occurs.
    const char* passing[] = {
        "a.mpg", "a.MPG", "a.Dat", "a.mkv", "a.MKV",  "a.RMVB",     "a.wmv",
        "a.avi", "a.rm",  "a.mp3", "a.vob", "a.wma",  "a.divx",     "a.",
        "a.m",   "a.mp",  "a.mk",  "a.d",   "a.di",   "a.div",      "a.r",
        "a.rmv", "a.w",   "a.a",   "a.v",   "a.mpg;", "/x/b.c.VOB", "/歌曲/七里香.mpg",
    };
    // These fail because they have no dot, have an extension the mask does not contain (".mp4",
    // ".mpg " with its blank, ".;"), have their dot only in a folder part, are empty, or use
    // full-width letters.
    const char* failing[] = {
        "a",       "/x/noext", "a.mp4",    "a.mpeg", "a.mpga",  "a.wav",
        "a.m2v",   "a.ts",     "a.mpg ",   "a.;",    "a.rmvbx", "/x/clip.mpg/readme",
        "/x.mpg/", "",         "a.ＭＰＧ",
    };
    for (const char* p : passing) EXPECT_TRUE(IsSongFileByExtension(p, kMediaMask)) << p;
    for (const char* p : failing) EXPECT_FALSE(IsSongFileByExtension(p, kMediaMask)) << p;
}

// A tree with every kind of entry the search must handle.
class FindSongFilesTest : public ::testing::Test {
  protected:
    // The tree mixes names that pass only by partial extension ("a.m", "ends."), names that fail,
    // a folder named like a song file, hidden entries and non-ASCII names.
    void SetUp() override {
        for (const char* f : {"a.MPG", "a.mp4", "a.mpeg", "a.mp", "a.m", "ends.", "noext",
                              ".hidden.mpg", "clip.mpg/x.dat", "clip.mpg/readme",
                              ".hiddendir/y.vob", "sub/deeper/z.RMVB", "歌曲/七里香.mp3"})
            dir.write(std::string("root/") + f, "x");
        // dir.path() is joined with no separator added, so root carries no trailing slash.
        root = dir.path() + "root";
    }

    // The nine entries the rule accepts; "a.mp4", "a.mpeg", "noext", "clip.mpg/readme" and the
    // folder clip.mpg itself are left out.
    std::vector<std::string> Expected(const std::string& prefix) const {
        std::vector<std::string> names = {
            ".hidden.mpg", ".hiddendir/y.vob",  "a.MPG",          "a.m", "a.mp", "clip.mpg/x.dat",
            "ends.",       "sub/deeper/z.RMVB", "歌曲/七里香.mp3"};
        for (auto& n : names) n = prefix + n;
        return Sorted(names);
    }

    TempDir dir;
    std::string root;
};

// Hidden files and the contents of hidden folders are listed; clip.mpg is entered as a folder, not
// listed as a file.
TEST_F(FindSongFilesTest, ListsSongFilesAtAnyDepthHiddenOnesIncluded) {
    EXPECT_EQ(Find(root), Expected(root + "/"));
}

// Each text adds blanks, a tab, CR LF, a trailing separator or a 0x1F byte, yet every listed path
// must begin with exactly root plus one "/".
TEST_F(FindSongFilesTest, BlanksAndTrailingSeparatorGiveTheSameList) {
    for (std::string text :
         {root + "/", "  " + root + "  ", "\t " + root + "/\r\n", root + "\x1F"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Find(text), Expected(root + "/"));
    }
}

// getcwd with a null buffer allocates, hence the free; the folder is restored before the check so
// later tests run from where they started.
TEST_F(FindSongFilesTest, RelativeFolderIsTakenFromTheCurrentFolder) {
    char* before = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    auto found = Find(" root ");
    ASSERT_EQ(chdir(before), 0);
    free(before);
    // A relative folder gives relative paths, prefixed "root/" rather than with the temporary
    // folder.
    EXPECT_EQ(found, Expected("root/"));
}

// A missing folder, an empty one, one holding no song files, and a song file given as the folder
// (with or without a slash) all give nothing.
TEST_F(FindSongFilesTest, NoFolderGivesAnEmptyList) {
    dir.mkdir("empty");
    dir.write("only-text/readme.txt", "x");
    for (std::string text : {dir.file("missing"), dir.file("empty"), dir.file("only-text"),
                             root + "/a.MPG", root + "/a.MPG/"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(FindSongFiles(text, kMediaMask).empty());
    }
}

// Sub-folder results must form one unbroken run each; loose top-level files may sit anywhere.
TEST_F(FindSongFilesTest, EachSubFoldersFilesStandTogether) {
    for (const char* f :
         {"one/1.mpg", "one/2.mpg", "one/3.mpg", "two/4.mpg", "two/5.mpg", "top1.mpg", "top2.mpg"})
        dir.write(std::string("order/") + f, "x");
    auto found = FindSongFiles(dir.file("order"), kMediaMask);
    ASSERT_EQ(found.size(), 7u);
    for (const std::string sub : {"one/", "two/"}) {
        SCOPED_TRACE(sub);
        auto inSub = [&](const std::string& p) {
            return p.find("/order/" + sub) != std::string::npos;
        };
        auto first = std::find_if(found.begin(), found.end(), inSub);
        auto count = std::count_if(found.begin(), found.end(), inSub);
        ASSERT_NE(first, found.end());
        // Example: "one/" matches three paths, so the three entries starting at the first match
        // must all lie under one/.
        EXPECT_TRUE(std::all_of(first, first + count, inSub));
    }
}

// Six calls: one per entry read below cb, listed or not, folders included; cb itself is not
// counted, and only the two .mpg files are found.
TEST_F(FindSongFilesTest, CallbackRunsAfterEveryEntryListedOrNot) {
    for (const char* f : {"a.mpg", "b.txt", "sub/c.mpg", "sub/d"})
        dir.write(std::string("cb/") + f, "x");
    dir.mkdir("cb/sub/empty");
    int calls = 0;
    auto found = FindSongFiles(dir.file("cb"), kMediaMask, [&] { ++calls; });
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(calls, 6);  // a.mpg, b.txt, sub, sub/c.mpg, sub/d, sub/empty
}

TEST_F(FindSongFilesTest, LinksAreFollowedAndALinkToAnAncestorIsNotEntered) {
    dir.write("elsewhere/w.mpg", "x");
    // Both loop and up lead back to root, an ancestor of where they sit, so neither is entered and
    // no path is listed twice.
    ASSERT_EQ(symlink(root.c_str(), (root + "/sub/deeper/loop").c_str()), 0);
    ASSERT_EQ(symlink("..", (root + "/sub/up").c_str()), 0);
    // A link to a folder outside root is entered, and its file is listed under the link's path.
    ASSERT_EQ(symlink(dir.file("elsewhere").c_str(), (root + "/linked").c_str()), 0);
    // A link to a file is listed under the link's own name, which the rule accepts by ".dat".
    ASSERT_EQ(symlink(dir.file("elsewhere/w.mpg").c_str(), (root + "/song-link.dat").c_str()), 0);
    auto expected = Expected(root + "/");
    expected.push_back(root + "/linked/w.mpg");
    expected.push_back(root + "/song-link.dat");
    EXPECT_EQ(Find(root), Sorted(expected));
}

// Every path to a folder is searched, in whatever order the folder is read;
// only a folder inside itself is left.
TEST_F(FindSongFilesTest, EverySecondPathToAFolderIsSearchedAndOnlyCyclesStop) {
    // alias and other both lead to real, so song.mpg is listed three times, once under each path.
    dir.write("two/real/song.mpg", "x");
    ASSERT_EQ(symlink("real", dir.file("two/alias").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("two/real").c_str(), dir.file("two/other").c_str()), 0);
    EXPECT_EQ(Find(dir.file("two")),
              Sorted({dir.file("two/alias/song.mpg"), dir.file("two/other/song.mpg"),
                      dir.file("two/real/song.mpg")}));

    // x and y lead into each other: each is entered once below the other.
    dir.write("ring/x/f.mpg", "x");
    dir.write("ring/y/g.mpg", "x");
    // Inside ring/x/to-y, the link to-x leads back to x, already on the path, so it is skipped;
    // the same holds for ring/y/to-x/to-y.
    ASSERT_EQ(symlink("../y", dir.file("ring/x/to-y").c_str()), 0);
    ASSERT_EQ(symlink("../x", dir.file("ring/y/to-x").c_str()), 0);
    EXPECT_EQ(Find(dir.file("ring")),
              Sorted({dir.file("ring/x/f.mpg"), dir.file("ring/x/to-y/g.mpg"),
                      dir.file("ring/y/g.mpg"), dir.file("ring/y/to-x/f.mpg")}));
}

TEST_F(FindSongFilesTest, FoldersAtAnyDepthAreSearched) {
    std::string deep = "deep";
    // Sixty nested levels, far below any small fixed depth.
    for (int level = 0; level < 60; ++level) deep += "/l" + std::to_string(level);
    dir.write(deep + "/bottom.vob", "x");
    EXPECT_EQ(Find(dir.file("deep")), std::vector<std::string>{dir.file(deep + "/bottom.vob")});
}

// Pipes, sockets and devices named like song files are no song files; the
// search never waits on one.
TEST_F(FindSongFilesTest, OnlyRegularFilesAreListed) {
    dir.write("special/real.mpg", "x");
    using testing_support::MakeSpecial;
    using testing_support::Special;
    // A pipe named like a song file, and below it a link to that pipe named like one too.
    MakeSpecial(Special::Fifo, dir.file("special/pipe.mpg"));
    ASSERT_EQ(
        symlink(dir.file("special/pipe.mpg").c_str(), dir.file("special/to-pipe.dat").c_str()), 0);
    MakeSpecial(Special::DeviceLink, dir.file("special/device.mpg"));
    // A dangling link, which leads to nothing that can be read.
    ASSERT_EQ(
        symlink(dir.file("special/gone.mpg").c_str(), dir.file("special/dangling.mpg").c_str()), 0);
    MakeSpecial(Special::Socket, dir.file("special/sock.mpg"));
    EXPECT_EQ(Find(dir.file("special")), std::vector<std::string>{dir.file("special/real.mpg")});
}

}  // namespace
