/*
 * Tests how PlanEntry turns a listed entry into a name and a full file path, and whether
 * EntryPlanner then opens it, under two kinds of RunMode: flat, where bare names join the listed
 * folder, and sub-folder, where full paths must lie below the search root. An empty file in a plan
 * means the entry names no file. The cases cover different spellings of the folder, relative
 * search roots used from another current folder, links that lead out of the folder or into a
 * sibling whose name shares its start, and a link whose real path is too long to resolve.
 */
#include "tagquill/rules/entry_plan.h"

#include "tagquill/rules/entry_write.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <filesystem>
#include <optional>

#include "support/temp_dir.h"

namespace tagquill {
namespace {

using testing_support::TempDir;

// Changes the current folder for one test and goes back afterwards.
class CwdGuard {
  public:
    // The old folder is taken before the change, so the destructor can always go back to it;
    // std::filesystem::current_path throws if either change fails.
    explicit CwdGuard(const std::string& to) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(to);
    }
    ~CwdGuard() { std::filesystem::current_path(old_); }

  private:
    std::filesystem::path old_;
};

// Whether the run would open the entry's file for its stamp.
bool Opens(const std::string& entry, const RunMode& mode) {
    // Plan and Open are called on the same planner, so this exercises the real open path. A plan
    // that names a file can still be refused at the open.
    EntryPlanner planner(mode);
    std::optional<platform::ExclusiveFile> file;
    // True only when Open succeeds and also leaves an engaged file with a valid descriptor.
    return planner.Open(planner.Plan(entry), file) && file && file->fd() >= 0;
}

TEST(WriterEntryPlan, FlatEntriesJoinTheListedFolder) {
    TempDir dir;
    std::string songs = dir.mkdir("songs");  // with or without a trailing separator
    // Strips one trailing separator, so every spelling below is built from the same base.
    std::string bare = songs.back() == '/' ? songs.substr(0, songs.size() - 1) : songs;
    std::string other = dir.mkdir("other");
    RunMode flat{false, bare, bare + "/", {}};

    struct Case {
        const char* what;
        RunMode mode;
        std::string entry;
        std::string name;
        std::string file;
    };
    // Each variant differs from flat only in flatFolder; the other fields still name the listed
    // folder.
    RunMode trailing = flat;
    trailing.flatFolder = bare + "/";
    RunMode dotted = flat;
    // The same folder reached through "other/..". The expected file keeps this spelling rather
    // than a normalised one.
    dotted.flatFolder = dir.path() + "other/../songs";
    RunMode elsewhere = flat;
    elsewhere.flatFolder = other;  // E1 edited after the listing
    RunMode empty = flat;
    empty.flatFolder = "";
    RunMode fileInE1 = flat;
    fileInE1.flatFolder = bare + "/1.mpg";

    // In flat mode the name is the entry's last part, even for "." and "..". Only the file varies.
    // For example, a full path bare + "/1.mpg" still gives the name "1.mpg" but no file.
    const Case cases[] = {
        {"joined", flat, "1.mpg", "1.mpg", bare + "/1.mpg"},
        {"trailing separator", trailing, "1.mpg", "1.mpg", bare + "/1.mpg"},
        {"same folder spelt otherwise", dotted, "1.mpg", "1.mpg",
         dir.path() + "other/../songs/1.mpg"},
        {"E1 names another folder", elsewhere, "1.mpg", "1.mpg", ""},
        {"E1 empty", empty, "1.mpg", "1.mpg", ""},
        {"E1 names a file", fileInE1, "1.mpg", "1.mpg", ""},
        {"full path while flat", flat, bare + "/1.mpg", "1.mpg", ""},
        {"the folder above", flat, "..", "..", ""},
        {"the folder itself", flat, ".", ".", ""},
    };
    for (const auto& c : cases) {
        EntryPlan plan = PlanEntry(c.entry, c.mode);
        EXPECT_EQ(plan.name, c.name) << c.what;
        EXPECT_EQ(plan.file, c.file) << c.what;
    }
}

TEST(WriterEntryPlan, SubFolderEntriesMustLieBelowTheSearchedFolder) {
    TempDir dir;
    dir.mkdir("songs/sub");
    std::string root = dir.path() + "songs/";
    // The blanks around the folder are trimmed, and the prefix ends in a separator, as the
    // assertion checks.
    RunMode sub{true, "", "", MakeSearchRoot("  " + root + " ")};
    ASSERT_EQ(sub.searchRoot.prefix, root);

    struct Case {
        const char* what;
        std::string entry;
        std::string name;
        std::string file;
    };
    // Starting with the root's text is not enough: "sub/../../x" climbs out and gives no file. The
    // root itself gives neither a name nor a file.
    const Case cases[] = {
        {"in the folder", root + "1.mpg", "1.mpg", root + "1.mpg"},
        {"in a sub-folder", root + "sub/2-7.mpg", "2-7.mpg", root + "sub/2-7.mpg"},
        {"bare name", "1.mpg", "1.mpg", ""},
        {"another folder", dir.path() + "other/1.mpg", "1.mpg", ""},
        {"climbing out", root + "sub/../../x/1.mpg", "1.mpg", ""},
        {"the folder itself", root, "", ""},
    };
    for (const auto& c : cases) {
        EntryPlan plan = PlanEntry(c.entry, sub);
        EXPECT_EQ(plan.name, c.name) << c.what;
        EXPECT_EQ(plan.file, c.file) << c.what;
    }

    // A sub-folder mode with an empty search root accepts no path.
    RunMode none{true, "", "", {}};
    EXPECT_EQ(PlanEntry(root + "1.mpg", none).file, "") << "no listing with sub-folders yet";
}

TEST(WriterEntryPlan, RelativeSearchRootStaysWhereItWasSearched) {
    TempDir dir;
    dir.mkdir("songs/sub");
    dir.mkdir("elsewhere");
    SearchRoot root;
    {
        CwdGuard cwd(dir.path());
        // Made while the current folder is dir, so "songs" is relative to dir.
        root = MakeSearchRoot("songs");
    }
    EXPECT_EQ(root.prefix, "songs/");
    CwdGuard cwd(dir.path() + "elsewhere");
    RunMode sub{true, "", "", root};
    // After moving to "elsewhere", the relative entry still resolves against dir, the folder where
    // the root was made.
    EXPECT_EQ(PlanEntry("songs/sub/1.mpg", sub).file, dir.path() + "songs/sub/1.mpg");
}

// Links in the listed folder that lead out of it are never written through.
TEST(WriterEntryPlan, LinksLeadingOutOfTheFolderNameNoFile) {
    TempDir dir;
    std::string songs = dir.mkdir("songs");
    dir.write("outside/9.mpg", "x");
    dir.write("songs/7.mpg", "x");
    std::filesystem::create_symlink(dir.file("outside/9.mpg"), dir.file("songs/9.mpg"));
    std::filesystem::create_symlink(dir.file("outside"), dir.file("songs/linked"));
    std::filesystem::create_symlink(dir.file("songs/7.mpg"), dir.file("songs/8.mpg"));

    RunMode flat{false, songs, songs + "/", {}};
    // The link's own path is inside songs, but its target is not, so the open is refused.
    EXPECT_FALSE(Opens("9.mpg", flat)) << "file link leading out";
    // A link to a file inside keeps the link's own path as the file, not its target's.
    EXPECT_EQ(PlanEntry("8.mpg", flat).file, songs + "/8.mpg") << "link to a file inside";
    EXPECT_TRUE(Opens("8.mpg", flat)) << "link to a file inside";

    RunMode sub{true, "", "", MakeSearchRoot(songs)};
    // A folder link leading out is rejected at planning, before any open.
    EXPECT_EQ(PlanEntry(songs + "/linked/9.mpg", sub).file, "") << "folder link leading out";
    EXPECT_FALSE(Opens(songs + "/linked/9.mpg", sub)) << "folder link leading out";
    dir.write("songs/real/6.mpg", "x");
    std::filesystem::create_symlink(dir.file("songs/real"), dir.file("songs/alias"));
    EntryPlan inside = PlanEntry(songs + "/alias/6.mpg", sub);
    // The path through the alias is kept as given, because alias resolves to songs/real.
    EXPECT_EQ(inside.file, songs + "/alias/6.mpg") << "folder link inside";
    EXPECT_TRUE(Opens(songs + "/alias/6.mpg", sub)) << "folder link inside";
    EXPECT_EQ(PlanEntry(songs + "/7.mpg", sub).file, songs + "/7.mpg");
    EXPECT_TRUE(Opens(songs + "/7.mpg", sub));
    // Only the open is checked here. The refusal of a file link leading out holds in sub-folder
    // mode too.
    EXPECT_FALSE(Opens(songs + "/9.mpg", sub)) << "file link leading out, with sub-folders";
}

// A sibling folder whose name begins with the folder's name is outside it:
// a link into it names no file, and the sibling's file stays as it was.
TEST(WriterEntryPlan, LinkIntoASiblingWhoseNameBeginsWithTheFolderNameNamesNoFile) {
    TempDir dir;
    std::string songs = dir.mkdir("songs");
    std::string sibling = dir.write("songs2/9.mpg", "0123456789");
    // "songs2" begins with "songs", so a plain text-prefix test of the real path against the
    // folder would wrongly accept this link.
    std::filesystem::create_symlink(sibling, songs + "/9.mpg");
    dir.mkdir("songs2/sub");
    std::filesystem::create_symlink(dir.file("songs2/sub"), songs + "/sub");
    dir.write("songs2/sub/8.mpg", "0123456789");

    RunMode flat{false, songs, songs + "/", {}};
    RunMode sub{true, "", "", MakeSearchRoot(songs)};
    EXPECT_FALSE(Opens("9.mpg", flat));
    EXPECT_FALSE(Opens(songs + "/9.mpg", sub));
    EXPECT_FALSE(Opens(songs + "/sub/8.mpg", sub)) << "folder link into the sibling";
    EntryPlanner planner(flat);
    // WriteEntry reports the failure with the number text "9" from the name, leaves the file
    // untouched, and keeps the sibling's bytes as they were.
    EntryOutcome out = WriteEntry("9.mpg", planner, std::chrono::system_clock::now());
    EXPECT_EQ(out.line, "9.mpg   ID:9  写入失败。");
    EXPECT_FALSE(out.touched);
    EXPECT_EQ(TempDir::read(sibling), "0123456789");
}

// A file whose real path is longer than the system's limit, reached through
// links whose own texts are short enough: the links open, realpath fails.
std::string FileBeyondThePathLimit(const std::string& top) {
    // Eighteen nested folders of 250 characters each give a real path of over 4500 characters. It
    // is built with mkdirat and openat, relative to one open folder at a time, so no single call
    // is handed the long path. Any failure returns an empty string.
    const std::string part(250, 'd');
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string relative;  // from the 8th folder down
    for (int depth = 1; depth <= 18 && fd >= 0; ++depth) {
        if (::mkdirat(fd, part.c_str(), 0755) != 0) return "";
        int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        // Depths 9 to 18 lie below the eighth folder: ten parts, about 2510 characters, which
        // become the link's relative target.
        if (depth > 8) relative += part + "/";
    }
    if (fd < 0) return "";
    int song = ::openat(fd, "f.mpg", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (song < 0 || ::write(song, "0123456789", 10) != 10) return "";
    ::close(song);
    ::close(fd);
    std::string eighth = top;
    for (int depth = 1; depth <= 8; ++depth) eighth += "/" + part;
    // The link sits in the eighth folder, so the returned path is only about 8 × 251 characters
    // plus top and "/jump/f.mpg". That is short enough to open, while the resolved path is not.
    if (::symlink(relative.c_str(), (eighth + "/jump").c_str()) != 0) return "";
    return eighth + "/jump/f.mpg";
}

TEST(WriterEntryPlan, LinkWhoseRealPlaceCannotBeResolvedNamesNoFile) {
    TempDir dir;
    std::string songs = dir.mkdir("songs");
    std::string far = FileBeyondThePathLimit(dir.mkdir("outside"));
    ASSERT_FALSE(far.empty());
    // Checks that the path text itself is under 4096, so only resolving the path can run past the
    // limit.
    ASSERT_LT(far.size(), 4096u);
    char* real = realpath(far.c_str(), nullptr);
    ASSERT_EQ(real, nullptr) << "the real path fits after all";
    ASSERT_EQ(errno, ENAMETOOLONG);
    ASSERT_EQ(TempDir::read(far), "0123456789") << "the links do open";

    std::filesystem::create_symlink(far, songs + "/9.mpg");
    // Dropping the 6 characters of "/f.mpg" leaves the ".../jump" folder, so "deep" is a link to a
    // folder.
    std::filesystem::create_symlink(far.substr(0, far.size() - 6), songs + "/deep");
    RunMode flat{false, songs, songs + "/", {}};
    EXPECT_FALSE(Opens("9.mpg", flat)) << "file link";
    RunMode sub{true, "", "", MakeSearchRoot(songs)};
    EXPECT_FALSE(Opens(songs + "/9.mpg", sub)) << "file link, with sub-folders";
    EXPECT_EQ(PlanEntry(songs + "/deep/f.mpg", sub).file, "") << "folder link";
}

}  // namespace
}  // namespace tagquill
