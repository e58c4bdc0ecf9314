// The run's main paths: the worked example, an empty list, no auto-numbering.
#include <QLineEdit>

#include "lyrabin_run/run_fixture.h"

namespace testing_support {
namespace {

// Appended to a file's full path when its tail holds nine zeros, as Stamp writes for number 0.
const char* kNoNumber = "  无法读取到歌曲编号，操作失败。";
// Appended when a number is read but the local database has no songdata row for it.
const char* kNoLocal = " 本地数据库无此数据，数据添加失败。";

class RunExample : public ImportRunTest {};

// The target already holds bh 1234, so c.mpg (number 7, known) is numbered 1235; a (no number) and
// b (5, unknown) count as no record, giving total 3, success 1.
TEST_F(RunExample, NumbersFoundSongsAndWritesTheThreeLogs) {
    CreateTargetDatabase(target);
    Exec(target, "insert into song (bh) values ('1234')");
    Stamp("a.mpg", 0);
    Stamp("b.mpg", 5);
    std::string cBytes = TempDir::read(Stamp("c.mpg", 7));
    Known(7);
    StartOn(folder);
    Run();

    EXPECT_EQ(world.dialogs->texts(), std::vector<std::string>{"处理完成！！"});
    EXPECT_EQ(world.dialogs->shown.back().icon, gui::MsgIcon::Information);
    EXPECT_EQ(form->edt1->text().toStdString(), "1235");
    const std::vector<std::string> lines = {
        In("a.mpg") + kNoNumber, In("b.mpg") + kNoLocal, "1235 数据添加成功", "",
        "操作完成，操作总数：3, 成功数：1,更名失败数：0,无记录数：2"};
    EXPECT_EQ(MemoLines(), lines);
    EXPECT_EQ(Log("opdetail.txt"), LogBytes(lines));
    // Each rename is logged as new path --> old path, which is what an undo follows to move the
    // file back.
    EXPECT_EQ(Log("rollback_ren.txt"), LogBytes({In("1235.mpg") + " --> " + In("c.mpg")}));
    EXPECT_EQ(Log("rollback_db.txt"), "delete from song where bh=\"1235\"\r\n");
    // A few bytes spelled out, so the encoding itself is pinned: 数据添加成功.
    EXPECT_NE(Log("opdetail.txt").find("1235 \xCA\xFD\xBE\xDD\xCC\xED\xBC\xD3\xB3\xC9\xB9\xA6\r\n"),
              std::string::npos);

    auto files = Files();
    EXPECT_EQ(files.count("c.mpg"), 0u);
    // Renaming keeps the content, so the bytes read before the run must match.
    EXPECT_EQ(files["1235.mpg"], cBytes);  // the tail is read, never written
    EXPECT_EQ(Column("bh"), (std::vector<std::string>{"1234", "1235"}));
    EXPECT_EQ(Column("路径1").back(), folder);
    // The list is read again flat, and stays hidden behind the log.
    EXPECT_TRUE(form->FileListBox1->isHidden());
    // The relisting shows the renamed file, with a and b unchanged.
    EXPECT_EQ(form->FileListBox1->Entries(),
              (std::vector<std::string>{"1235.mpg", "a.mpg", "b.mpg"}));
}

// With nothing to import, the run still empties both rollback logs and writes a blank line and an
// all-zero summary.
TEST_F(RunExample, EmptyListRewritesTheLogs) {
    CreateTargetDatabase(target);
    program.write("rollback_ren.txt", "old --> line\r\n");
    program.write("rollback_db.txt", "delete from song where bh=\"1\"\r\n");
    StartOn(folder);
    Run();
    EXPECT_EQ(world.dialogs->texts(), std::vector<std::string>{"处理完成！！"});
    EXPECT_EQ(Log("opdetail.txt"),
              LogBytes({"", "操作完成，操作总数：0, 成功数：0,更名失败数：0,无记录数：0"}));
    // The file exists but is empty, so it was truncated, not removed.
    EXPECT_TRUE(std::filesystem::exists(program.file("rollback_ren.txt")));
    EXPECT_EQ(Log("rollback_ren.txt"), "");
    EXPECT_EQ(Log("rollback_db.txt"), "");
}

TEST_F(RunExample, WithoutAutoNumberingFilesKeepTheirNames) {
    CreateTargetDatabase(target);
    Exec(target, "insert into song (bh) values ('1234')");
    Stamp("x.mpg", 7);
    Stamp("y.mp3", 8);
    Known(7);
    Known(8);
    StartOn(folder);
    // With auto-numbering off, nothing is renamed, bh comes from each file's base name, and edt1
    // keeps its text.
    form->chk3->setChecked(false);
    const QString shown = form->edt1->text();
    Run();

    EXPECT_EQ(form->edt1->text(), shown);
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{
                               "x 数据添加成功", "y 数据添加成功", "",
                               "操作完成，操作总数：2, 成功数：2,更名失败数：0,无记录数：0"}));
    auto files = Files();
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files.count("x.mpg") + files.count("y.mp3"), 2u);
    // x and y come from the stems of x.mpg and y.mp3.
    EXPECT_EQ(Column("bh"), (std::vector<std::string>{"1234", "x", "y"}));
    EXPECT_EQ(Log("rollback_ren.txt"), "");
    EXPECT_EQ(Log("rollback_db.txt"),
              "delete from song where bh=\"x\"\r\ndelete from song where bh=\"y\"\r\n");
}

}  // namespace
}  // namespace testing_support
