// A run followed by undos: the folder and table song come back exactly.
#include "lyrabin_run/run_fixture.h"

namespace testing_support {
namespace {

class RunThenUndo : public ImportRunTest {
protected:
    void SetUp() override {
        ImportRunTest::SetUp();
        CreateTargetDatabase(target);
        Exec(target, "insert into song (bh, gm) values ('1234', 'kept row')");
        Exec(target, "insert into song (bh) values ('x')");
        Stamp("a.mpg", 0);
        Stamp("b.mpg", 5);
        Stamp("c.mpg", 7);
        Stamp("d.mp3", 8);
        Known(7);
        Known(8);
    }
};

TEST_F(RunThenUndo, FolderAndTableAreAsBefore) {
    const auto files = Files();
    const auto table = Table();
    StartOn(folder);
    Run();
    ASSERT_EQ(Column("bh").size(), 4u);
    Undo();
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(Table(), table);
    auto lines = MemoLines();
    const std::vector<std::string> undoLines(lines.end() - 5, lines.end());
    EXPECT_EQ(undoLines, (std::vector<std::string>{
                             "撤消更名成功：" + In("1235.mpg") + " --> " + In("c.mpg"),
                             "撤消更名成功：" + In("1236.mp3") + " --> " + In("d.mp3"),
                             "1235  记录删除成功", "1236  记录删除成功",
                             "撤消操作完成， 更名撤消数： 2，记录撤消数： 2"}));
    EXPECT_EQ(world.dialogs->texts().back(), "撤消操作处理完成！！");

    // Again: every rename now fails, every delete still counts.
    Undo();
    lines = MemoLines();
    EXPECT_EQ(lines[lines.size() - 5], "撤消更名失败：" + In("1235.mpg") + " --> " + In("c.mpg"));
    EXPECT_EQ(lines.back(), "撤消操作完成， 更名撤消数： 0，记录撤消数： 2");
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(Table(), table);
}

TEST_F(RunThenUndo, FormerNameTakenMeanwhileKeepsTheNumberName) {
    StartOn(folder);
    Run();
    songs.write("ktv/c.mpg", "another file");
    Undo();
    auto files = Files();
    EXPECT_EQ(files["c.mpg"], "another file");
    EXPECT_EQ(files.count("1235.mpg"), 1u);
    EXPECT_EQ(files.count("d.mp3"), 1u);
    EXPECT_EQ(Column("bh"), (std::vector<std::string>{"1234", "x"}));
    auto lines = MemoLines();
    EXPECT_EQ(lines[lines.size() - 5], "撤消更名失败：" + In("1235.mpg") + " --> " + In("c.mpg"));
    EXPECT_EQ(lines.back(), "撤消操作完成， 更名撤消数： 1，记录撤消数： 2");
}

}  // namespace
}  // namespace testing_support
