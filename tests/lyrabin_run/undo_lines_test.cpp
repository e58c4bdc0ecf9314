// Which rollback lines the undo takes: a last line cut before its line end,
// a rename line that leaves its folder, and characters that a text document
// would take as line breaks.
#include <sys/stat.h>
#include <unistd.h>

#include "lyrabin_run/run_fixture.h"
#include "support/special_files.h"

namespace testing_support {
namespace {

class UndoLines : public ImportRunTest {
  protected:
    void SetUp() override {
        ImportRunTest::SetUp();
        CreateTargetDatabase(target);
    }
    void Rollback(const std::string& renames, const std::string& rows) const {
        program.write("rollback_ren.txt", platform::Utf8ToCp936(renames));
        program.write("rollback_db.txt", platform::Utf8ToCp936(rows));
    }
    static std::string Row(const std::string& bh) {
        return "delete from song where bh=\"" + bh + "\"";
    }
    // The window's lines after the undo, without the marker put there first.
    std::vector<std::string> UndoLinesAdded() {
        StartOn(folder);
        form->Memo1->Add("marker");
        Undo();
        auto lines = MemoLines();
        lines.erase(lines.begin());
        return lines;
    }
};

TEST_F(UndoLines, CutLastLineIsAFormatErrorOfItsPass) {
    struct Case {
        const char* name;
        std::string lastRename;  // the cut last line of each file
        std::string lastRow;
        std::string rowLine;  // the delete pass's line for it
    };
    const Case cases[] = {
        {"cut just before the line end", In("1236.mpg") + " --> " + In("b.mpg"), Row("1236"),
         "1236  数据库记录撤消格式错误！！"},
        {"cut inside the former path", In("1236.mpg") + " --> " + In("b"),
         Row("1236").substr(0, 30), "  数据库记录撤消格式错误！！"},
        {"cut after the arrow", In("1236.mpg") + " --> ", "delete from song where bh=\"",
         "  数据库记录撤消格式错误！！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(target, "delete from song");
        for (const char* bh : {"1235", "1236"})
            Exec(target, "insert into song (bh) values (?)", {bh});
        for (const auto& e : std::filesystem::directory_iterator(folder))
            std::filesystem::remove(e);
        Stamp("1235.mpg", 1);
        Stamp("1236.mpg", 2);
        Rollback(In("1235.mpg") + " --> " + In("a.mpg") + "\r\n" + c.lastRename,
                 Row("1235") + "\r\n" + c.lastRow);
        EXPECT_EQ(
            UndoLinesAdded(),
            (std::vector<std::string>{"撤消更名成功：" + In("1235.mpg") + " --> " + In("a.mpg"),
                                      "撤消更名失败：撤消记录格式错误", "1235  记录删除成功",
                                      c.rowLine, "撤消操作完成， 更名撤消数： 1，记录撤消数： 1"}));
        auto files = Files();
        EXPECT_EQ(files.count("a.mpg") + files.count("1236.mpg"), 2u);
        EXPECT_EQ(files.size(), 2u);
        EXPECT_EQ(Column("bh"), std::vector<std::string>{"1236"});
        form.reset();
    }
}

TEST_F(UndoLines, RenameLineThatLeavesItsFolderIsNotUsed) {
    songs.mkdir("ktv/sub");
    Stamp("1235.mpg", 1);
    const std::vector<std::string> outside = {
        In("1235.mpg") + " --> " + In("sub/a.mpg"),
        In("1235.mpg") + " --> " + folder,  // the former name lost, only its folder left
        In("1235.mpg") + " --> " + In("../a.mpg"),
        In("1235.mpg") + " --> " + songs.file("a.mpg"),
    };
    std::string renames;
    for (const auto& line : outside) renames += line + "\r\n";
    Rollback(renames, "");
    std::vector<std::string> expected(outside.size(), "撤消更名失败：撤消记录格式错误");
    expected.push_back("撤消操作完成， 更名撤消数： 0，记录撤消数： 0");
    EXPECT_EQ(UndoLinesAdded(), expected);
    EXPECT_EQ(Files().count("1235.mpg"), 1u);
}

// Lines that name something else than a file of the song folder, or whose
// paths the current folder would complete: the undo moves nothing of them,
// and goes on with the next line.
TEST_F(UndoLines, ForgedRenameLinesMoveNothing) {
    Stamp("1235.mpg", 1);
    songs.mkdir("ktv/1237.mpg");
    songs.write("ktv/1237.mpg/inside.mpg", "x");
    songs.mkdir("ktv/dir");
    ASSERT_EQ(::symlink(In("dir").c_str(), In("1238.mpg").c_str()), 0);
    ASSERT_EQ(::mkfifo(In("1239.mpg").c_str(), 0644), 0);
    const std::vector<std::string> forged = {
        "ktv/1235.mpg --> ktv/r.mpg",        // relative, from the songs' parent folder
        In("1237.mpg") + " --> " + In("a.mpg"),  // a folder
        In("1238.mpg") + " --> " + In("b.mpg"),  // a link to a folder
        In("1239.mpg") + " --> " + In("p.mpg"),  // a pipe
    };
    std::string renames;
    for (const auto& line : forged) renames += line + "\r\n";
    renames += In("1235.mpg") + " --> " + In("c.mpg") + "\r\n";
    Rollback(renames, "");
    const std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::current_path(songs.path());
    std::vector<std::string> added;
    {
        HangGuard guard;
        added = UndoLinesAdded();
    }
    std::filesystem::current_path(back);
    std::vector<std::string> expected(forged.size(), "撤消更名失败：撤消记录格式错误");
    expected.push_back("撤消更名成功：" + In("1235.mpg") + " --> " + In("c.mpg"));
    expected.push_back("撤消操作完成， 更名撤消数： 1，记录撤消数： 0");
    EXPECT_EQ(added, expected);
    EXPECT_TRUE(std::filesystem::is_directory(In("1237.mpg")));
    EXPECT_TRUE(std::filesystem::is_symlink(In("1238.mpg")));
    EXPECT_TRUE(std::filesystem::is_fifo(In("1239.mpg")));
    for (const char* name : {"r.mpg", "a.mpg", "b.mpg", "p.mpg"})
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(In(name)))) << name;
    EXPECT_TRUE(std::filesystem::exists(In("c.mpg")));
}

// A rollback file that is no regular file is a file that cannot be read:
// the undo ends at once with the error box, before anything is undone.
TEST_F(UndoLines, RollbackFileThatIsNoRegularFileEndsTheUndoAtOnce) {
    struct Case {
        const char* file;
        bool fifo;  // else a folder
    };
    const Case cases[] = {
        {"rollback_ren.txt", true}, {"rollback_ren.txt", false}, {"rollback_db.txt", true},
        {"rollback_db.txt", false}, {"rollback_target.txt", true}, {"rollback_target.txt", false},
    };
    Exec(target, "insert into song (bh) values ('1235')");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.fifo ? " as a pipe" : " as a folder"));
        std::filesystem::remove_all(program.file("rollback_target.txt"));
        Stamp("1235.mpg", 1);
        Rollback(In("1235.mpg") + " --> " + In("a.mpg") + "\r\n", Row("1235") + "\r\n");
        const std::string path = program.file(c.file);
        std::filesystem::remove_all(path);
        if (c.fifo)
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        else
            std::filesystem::create_directory(path);
        world.dialogs->shown.clear();
        std::vector<std::string> added;
        {
            HangGuard guard;
            added = UndoLinesAdded();
        }
        EXPECT_TRUE(added.empty()) << testing::PrintToString(added);
        ASSERT_EQ(world.dialogs->shown.size(), 1u);
        EXPECT_EQ(world.dialogs->shown[0].kind, "error");
        EXPECT_EQ(world.dialogs->shown[0].text.rfind("Cannot open file \"" + path + "\". ", 0), 0u)
            << world.dialogs->shown[0].text;
        EXPECT_EQ(Files().count("1235.mpg"), 1u);
        EXPECT_EQ(Column("bh"), std::vector<std::string>{"1235"});
        std::filesystem::remove_all(path);
        form.reset();
    }
}

// Line and paragraph separators and noncharacters are plain characters of a
// file name and of a bh value.
TEST_F(UndoLines, SeparatorCharactersComeThroughUnchanged) {
    const std::string odd = "a\u2028b\u2029c\uFDD0d\uFDD1";
    Stamp("1235.mpg", 1);
    Exec(target, "insert into song (bh) values (?)", {odd});
    Exec(target, "insert into song (bh) values (?)", {"a"});
    Rollback(In("1235.mpg") + " --> " + In(odd + ".mpg") + "\r\n", Row(odd) + "\r\n");
    StartOn(folder);
    Undo();
    const auto files = Files();
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(files.count(odd + ".mpg"), 1u);
    EXPECT_EQ(Column("bh"), std::vector<std::string>{"a"});
    EXPECT_EQ(MemoLines().back(), "撤消操作完成， 更名撤消数： 1，记录撤消数： 1");
}

}  // namespace
}  // namespace testing_support
