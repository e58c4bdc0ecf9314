/*
 * Checks the path helpers on tables of inputs: trailing '/' handling, ProgramFolder against the
 * resolved /proc/self/exe link, and splitting a path at its last '/' and a file name at its last
 * '.'.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace platform;

TEST(PathsTest, TrailingDelimiter) {
    struct Case {
        const char* path;
        bool has;
        const char* included;
    };
    // Only '/' counts as a delimiter, and an empty path becomes "/".
    const Case cases[] = {
        {"", false, "/"},
        {"/", true, "/"},
        {"/songs", false, "/songs/"},
        {"/songs/", true, "/songs/"},
        {"歌曲", false, "歌曲/"},
        {"a\\", false, "a\\/"},  // a backslash is a plain character here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HasTrailingPathDelimiter(c.path), c.has);
        EXPECT_EQ(IncludeTrailingPathDelimiter(c.path), c.included);
    }
}

TEST(PathsTest, ProgramFolderIsTheExecutablesFolderWithDelimiter) {
    // Needs a Linux /proc. The expected value is the executable's resolved folder plus one '/'.
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    std::string folder = ProgramFolder();
    EXPECT_EQ(folder, exe.parent_path().string() + "/");
}

TEST(PathsTest, SplitAtLastDelimiter) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    // The folder keeps its trailing '/', so folder plus name gives back the input, and a path
    // without '/' has an empty folder.
    const Case cases[] = {
        {"/songs/pop/a.mpg", "/songs/pop/", "a.mpg"},
        {"a.mpg", "", "a.mpg"},
        {"/songs/", "/songs/", ""},
        {"/a.mpg", "/", "a.mpg"},
        {"/歌曲/七里香.mpg", "/歌曲/", "七里香.mpg"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = SplitAtLastDelimiter(c.path);
        EXPECT_EQ(r.folder, c.folder);
        EXPECT_EQ(r.name, c.name);
    }
}

TEST(PathsTest, SplitAtLastDot) {
    struct Case {
        const char* name;
        const char* base;
        const char* extension;
        bool hasDot;
    };
    // hasDot tells "ends." from "noext", whose extensions are both empty. Only the last dot
    // splits, and a leading dot leaves an empty base.
    const Case cases[] = {
        {"12345.mpg", "12345", "mpg", true}, {"a.b.MKV", "a.b", "MKV", true},
        {"noext", "noext", "", false},       {"ends.", "ends", "", true},
        {".hidden", "", "hidden", true},     {"七里香.mp3", "七里香", "mp3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = SplitAtLastDot(c.name);
        EXPECT_EQ(r.base, c.base);
        EXPECT_EQ(r.extension, c.extension);
        EXPECT_EQ(r.hasDot, c.hasDot);
    }
}

}  // namespace
