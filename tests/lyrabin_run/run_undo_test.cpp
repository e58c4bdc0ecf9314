// A run followed by undos: the folder and table song come back exactly.
#include "lyrabin_run/run_fixture.h"
#include "support/song_service.h"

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

// A name ending in " -->" gives a new name that ends so too, and the rename
// line would split at that arrow: the run does not rename the file, and the
// undo gives back the folder and the table as they were.
TEST_F(RunThenUndo, NameEndingInAnArrowIsNotRenamed) {
    Stamp("e.mpg -->", 9);
    Known(9);
    const auto files = Files();
    const auto table = Table();
    StartOn(folder + "/*");
    ASSERT_EQ(form->FileListBox1->Entries().size(), 5u);
    Run();
    EXPECT_EQ(Files().count("e.mpg -->"), 1u);
    EXPECT_EQ(Log("rollback_ren.txt"), LogBytes({In("1235.mpg") + " --> " + In("c.mpg"),
                                                 In("1236.mp3") + " --> " + In("d.mp3")}));
    const auto lines = MemoLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        In("e.mpg -->") + " 更名失败：" + In("e.mpg -->") + " --> " +
                            In("1237.mpg -->")),
              lines.end());
    Undo();
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(Table(), table);
    EXPECT_EQ(MemoLines().back(), "撤消操作完成， 更名撤消数： 2，记录撤消数： 2");
}

// The run's record of its database keeps an undo from deleting in another
// one; the same file under another text is the same database.
TEST_F(RunThenUndo, AnotherDatabaseIsRefusedNamingBoth) {
    const std::string second = songs.file("second.mdb");
    CreateTargetDatabase(second);
    Exec(second, "insert into song (bh) values ('1235')");
    StartOn(folder);
    Run();
    program.write("rollback_target.txt", platform::Utf8ToCp936(target) + "\r\n");
    const auto files = Files();
    const auto table = Table();
    const auto lines = MemoLines();
    const auto listed = form->FileListBox1->Entries();
    Stamp("new.mpg", 0);
    world.dialogs->shown.clear();

    form->E2->setText(QString::fromStdString(second));
    Undo();
    ASSERT_EQ(world.dialogs->shown.size(), 1u);
    const auto& box = world.dialogs->shown[0];
    EXPECT_EQ(box.icon, gui::MsgIcon::Error);
    EXPECT_NE(box.text.find(target), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(second), std::string::npos) << box.text;
    EXPECT_EQ(MemoLines(), lines);
    EXPECT_EQ(form->FileListBox1->Entries(), listed);
    EXPECT_EQ(Column("bh").size(), 4u);
    EXPECT_EQ(ReadRows(second, "select bh from song").size(), 1u);
    auto now = Files();
    now.erase("new.mpg");
    EXPECT_EQ(now, files);
    EXPECT_EQ(Table(), table);

    form->E2->setText(QString::fromStdString(songs.path() + "./target.mdb"));
    Undo();
    EXPECT_EQ(world.dialogs->texts().back(), "撤消操作处理完成！！");
    EXPECT_EQ(MemoLines().back(), "撤消操作完成， 更名撤消数： 2，记录撤消数： 2");
    EXPECT_EQ(Column("bh"), (std::vector<std::string>{"1234", "x"}));
}

// On web data an error page sent with status 200 is no song: the file keeps
// its name, and neither song nor songdata gets a row; the undo then reverses
// the one song that was found.
TEST_F(RunThenUndo, ErrorPageOnWebDataIsNoSong) {
    SongService service;
    service.SetRecord(7, SongRecordBytes(SampleSong(7)));
    service.SetRecord(8, SongRecordBytes(SampleSong(8)));
    service.SetBody(5, "<html><head><title>Runtime Error</title></head><body><h1>Server Error "
                       "in '/' Application.</h1></body></html>");
    const auto files = Files();
    const auto table = Table();
    *world.online = true;
    gui::Services s = world.Make(program.path());
    s.siteHost = service.host();
    form = std::make_unique<lyrabin::TForm1>(s);
    form->E2->setText(QString::fromStdString(target));
    List(folder);
    Run();
    EXPECT_EQ(MemoLines()[1], In("b.mpg") + " 网络数据库无此数据，数据添加失败。");
    EXPECT_EQ(Files().count("b.mpg"), 1u);
    EXPECT_EQ(Column("bh"), (std::vector<std::string>{"1234", "x", "1235", "1236"}));
    EXPECT_TRUE(ReadRows(local, "select fno from songdata where fno = '5'").empty());
    Undo();
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(Table(), table);
}

}  // namespace
}  // namespace testing_support
