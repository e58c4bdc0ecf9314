/*
 * Unit tests of the rollback rules. They cover trimming and splitting rename lines, which renames
 * may be undone, which paths may be moved back, reading the rowid floor, comparing database files,
 * taking the bh value from delete lines, and the undo message texts. Most tests are tables of
 * cases checked in a loop, with the input streamed into the failure message so that a failing row
 * names itself.
 */
#include "lyrabin/rules/rollback.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace lyrabin {
namespace {

TEST(Rollback, TrimsControlsAndBlanksAtBothEnds) {
    // Bytes 1 and 31 are trimmed as controls along with tab, blank and CR, while the inner blank
    // stays.
    EXPECT_EQ(TrimRollbackLine("\t \x01" "a b\x1f \r"), "a b");
    EXPECT_EQ(TrimRollbackLine("  "), "");
    // Only bytes up to 32 are trimmed, so DEL and multibyte characters are kept.
    EXPECT_EQ(TrimRollbackLine("已\x7f"), "已\x7f");  // 127 is above 32
}

TEST(Rollback, RenameLineSplitsAtTheFirstArrow) {
    // Only the first spaced arrow splits the line; any later arrow stays in the right side.
    auto r = SplitRenameLine("/k/1.mpg --> /k/a --> b.mpg");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->left, "/k/1.mpg");
    EXPECT_EQ(r->right, "/k/a --> b.mpg");
    auto spaced = SplitRenameLine("/k/1.mpg -->  /k/a.mpg");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->right, " /k/a.mpg");  // sides are not trimmed again
    // Without blanks around it, an arrow is not a separator.
    EXPECT_FALSE(SplitRenameLine("/k/1.mpg->/k/a.mpg"));
    EXPECT_FALSE(SplitRenameLine(""));
}

TEST(Rollback, RenameLineMustKeepTheFolder) {
    // Both sides must have exactly the same folder text, so a change of depth, a dot-dot segment
    // or a different letter case fails, while two bare names count as one folder.
    struct Case {
        const char* left;
        const char* right;
        bool keeps;
    } cases[] = {
        {"/k/1235.mpg", "/k/c.mpg", true},
        {"/k/歌/1235.mpg", "/k/歌/老歌.mpg", true},
        {"1235.mpg", "c.mpg", true},
        {"/k/1235.mpg", "/k/sub/c.mpg", false},
        {"/k/sub/1235.mpg", "/k/c.mpg", false},
        {"/k/1100.mpg", "/k", false},  // a line cut inside the former path
        {"/k/1235.mpg", "/k/../etc/c", false},
        {"/k/1235.mpg", "/K/c.mpg", false},
        {"/k/1235.mpg", "c.mpg", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepsItsFolder({c.left, c.right}), c.keeps) << c.left << " --> " << c.right;
}

TEST(Rollback, RenameLineOfARunHasTwoAbsolutePathsInOneFolder) {
    // Besides sharing a folder, both paths must start with a slash; relative, dot-relative and
    // empty paths are refused.
    struct Case {
        const char* left;
        const char* right;
        bool taken;
    } cases[] = {
        {"/k/1235.mpg", "/k/c.mpg", true},
        {"/1235.mpg", "/c.mpg", true},
        {"1235.mpg", "c.mpg", false},
        {"k/1235.mpg", "k/c.mpg", false},
        {"./1235.mpg", "./c.mpg", false},
        {"/k/1235.mpg", "/k/sub/c.mpg", false},
        {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRunRenameLine({c.left, c.right}), c.taken) << c.left << " --> " << c.right;
}

// Nothing at the path is left to the rename, which then fails.
TEST(Rollback, OnlyARegularFileOrALinkToOneIsMovedBack) {
    // A regular file and a folder, to which some of the cases add links.
    testing_support::TempDir dir;
    dir.write("1235.mpg", "x");
    dir.mkdir("1236.mpg");
    struct Case {
        const char* name;
        const char* linkTo;  // nullptr: the name itself as made above
        bool refused;
    } cases[] = {
        {"1235.mpg", nullptr, false},
        {"missing.mpg", nullptr, false},
        {"to_file.mpg", "1235.mpg", false},
        {"1236.mpg", nullptr, true},
        {"to_folder.mpg", "1236.mpg", true},
        {"dangling.mpg", "gone.mpg", true},
        {"to_device.mpg", "/dev/null", true},
    };
    // Links are followed: a link to a regular file passes, while links to a folder, a device or
    // nothing are refused, and so is the named pipe below.
    for (const auto& c : cases) {
        if (c.linkTo) {
            ASSERT_EQ(::symlink(c.linkTo, dir.file(c.name).c_str()), 0) << c.name;
        }
        EXPECT_EQ(HoldsNoFileToMove(dir.file(c.name)), c.refused) << c.name;
    }
    ASSERT_EQ(::mkfifo(dir.file("pipe.mpg").c_str(), 0644), 0);
    EXPECT_TRUE(HoldsNoFileToMove(dir.file("pipe.mpg")));
}

TEST(Rollback, RowidFloorIsAWholeNumberOrNothing) {
    // Only decimal digits with an optional leading minus are read; blanks, a plus sign, a
    // fraction, a hex prefix or a value past INT64_MAX all give nullopt.
    struct Case {
        const char* line;
        std::optional<int64_t> floor;
    } cases[] = {
        {"0", 0},
        {"100000", 100000},
        {"-3", -3},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"+12", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(RowidFloor(c.line), c.floor) << c.line;
}

TEST(Rollback, SameDatabaseByFileWhenBothExistElseByText) {
    testing_support::TempDir dir;
    const std::string a = dir.write("a.mdb", "x");
    const std::string b = dir.write("b.mdb", "x");
    ASSERT_EQ(::symlink(a.c_str(), dir.file("link.mdb").c_str()), 0);
    // Paths that both exist are compared as files, so a dot segment or a link still matches, while
    // two files with equal content do not.
    EXPECT_TRUE(SameDatabaseFile(a, a));
    EXPECT_TRUE(SameDatabaseFile(a, dir.path() + "./a.mdb"));
    EXPECT_TRUE(SameDatabaseFile(dir.file("link.mdb"), a));
    EXPECT_FALSE(SameDatabaseFile(a, b));  // same bytes, another file
    // When a path is missing, the texts are compared as given, so a dot segment no longer matches
    // and a missing path never equals an existing one.
    EXPECT_TRUE(SameDatabaseFile(dir.file("gone.mdb"), dir.file("gone.mdb")));
    EXPECT_FALSE(SameDatabaseFile(dir.file("gone.mdb"), dir.path() + "./gone.mdb"));
    EXPECT_FALSE(SameDatabaseFile(a, dir.file("gone.mdb")));
    // An empty path matches no existing file.
    EXPECT_FALSE(SameDatabaseFile("", a));
}

TEST(Rollback, QuotedBhValue) {
    struct Case {
        const char* line;
        std::optional<std::string> value;
        bool deletes;
    };
    // The value runs from the quote after the first bh= that has one to the last quote on the
    // line, so inner quotes stay; without a closing quote the result is nullopt.
    const Case cases[] = {
        {"delete from song where bh=\"1235\"", "1235", true},
        {"delete from song where bh=\"\"", "", true},
        {"delete from song where bh=\"O'Neil 50%; x\"", "O'Neil 50%; x", true},
        {"delete from song where bh=\"a\"b\"", "a\"b", true},
        {"delete from other where bh=1 or bh=\"7\"", "7", true},  // first bh= with a quote
        {"delete from song where bh=\"1235", std::nullopt, false},
        {"delete from song where bh=\"", std::nullopt, false},  // the opening quote is last
        {"delete from song where bh=1235", std::nullopt, false},
        {"remove song where bh=\"1235\"", "1235", false},
        {"DELETE FROM song where bh=\"1235\"", "1235", false},
        {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(QuotedBhValue(c.line), c.value);
        std::optional<std::string> v;
        // IsDeleteLine also needs the lowercase delete prefix, yet it fills v with the quoted
        // value even when the line is not a delete, as the remove and uppercase cases show.
        EXPECT_EQ(IsDeleteLine(c.line, v), c.deletes);
        EXPECT_EQ(v, c.value);
    }
}

TEST(Rollback, UndoTexts) {
    RenameBack r{"/k/1235.mpg", "/k/c.mpg"};
    // Undo lines repeat left then right with the same spaced arrow as the run's rename lines.
    EXPECT_EQ(UndoRenameDoneLine(r), "撤消更名成功：/k/1235.mpg --> /k/c.mpg");
    EXPECT_EQ(UndoRenameFailedLine(r), "撤消更名失败：/k/1235.mpg --> /k/c.mpg");
    EXPECT_STREQ(kUndoRenameFormatError, "撤消更名失败：撤消记录格式错误");
    EXPECT_EQ(UndoDeleteDoneLine("1235"), "1235  记录删除成功");
    // An empty bh still leaves the two leading blanks before the message.
    EXPECT_EQ(UndoDeleteFormatErrorLine(""), "  数据库记录撤消格式错误！！");
    EXPECT_EQ(UndoSummaryLine(2, 10), "撤消操作完成， 更名撤消数： 2，记录撤消数： 10");
    EXPECT_STREQ(kUndoFinished, "撤消操作处理完成！！");
    // The other-database message is checked only for naming both paths, not for its exact wording.
    const std::string other = UndoOtherDatabaseMessage("/m/run.mdb", "/m/other.mdb");
    EXPECT_NE(other.find("/m/run.mdb"), std::string::npos);
    EXPECT_NE(other.find("/m/other.mdb"), std::string::npos);
    EXPECT_STREQ(kRollbackTargetFile, "rollback_target.txt");
}

}  // namespace
}  // namespace lyrabin
