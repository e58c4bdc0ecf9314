// A run that fails midway: what stands is logged, a file whose row failed is
// moved back, and a run of which nothing stands leaves the earlier logs.
#include <filesystem>

#include "lyrabin_run/run_fixture.h"
#include "platform/files.h"

namespace testing_support {
namespace {

class RunFailure : public ImportRunTest {
protected:
    void EarlierLogs() const {
        program.write("opdetail.txt", "earlier\r\n");
        program.write("rollback_ren.txt", "earlier --> run\r\n");
        program.write("rollback_db.txt", "delete from song where bh=\"1\"\r\n");
    }
    void ExpectEarlierLogs() const {
        EXPECT_EQ(Log("opdetail.txt"), "earlier\r\n");
        EXPECT_EQ(Log("rollback_ren.txt"), "earlier --> run\r\n");
        EXPECT_EQ(Log("rollback_db.txt"), "delete from song where bh=\"1\"\r\n");
    }
    void ExpectOneErrorStartingWith(const std::string& text) const {
        ASSERT_EQ(world.dialogs->shown.size(), 1u) << testing::PrintToString(world.dialogs->texts());
        EXPECT_EQ(world.dialogs->shown[0].kind, "error");
        EXPECT_EQ(world.dialogs->shown[0].text.rfind(text, 0), 0u) << world.dialogs->shown[0].text;
    }
};

TEST_F(RunFailure, FileHeldOpenMidwayLogsWhatWasDoneAndCanBeUndone) {
    CreateTargetDatabase(target);
    Exec(target, "insert into song (bh) values ('1234')");
    Stamp("a.mpg", 7);
    Stamp("b.mpg", 8);
    Stamp("c.mpg", 9);
    for (int n : {7, 8, 9}) Known(n);
    EarlierLogs();
    StartOn(folder);
    {
        platform::ExclusiveFile held(In("b.mpg"), platform::ExclusiveFile::Mode::Read);
        Run();
    }
    ExpectOneErrorStartingWith("Cannot open file \"" + In("b.mpg") + "\".");
    EXPECT_EQ(MemoLines(), std::vector<std::string>{"1235 数据添加成功"});
    EXPECT_EQ(Log("opdetail.txt"), LogBytes({"1235 数据添加成功"}));
    EXPECT_EQ(Log("rollback_ren.txt"), LogBytes({In("1235.mpg") + " --> " + In("a.mpg")}));
    EXPECT_EQ(Log("rollback_db.txt"), "delete from song where bh=\"1235\"\r\n");
    EXPECT_EQ(Column("bh"), (std::vector<std::string>{"1234", "1235"}));
    EXPECT_TRUE(form->FileListBox1->isHidden());
    EXPECT_TRUE(form->bb2->isEnabled());

    Undo();
    auto files = Files();
    EXPECT_EQ(files.count("a.mpg") + files.count("b.mpg") + files.count("c.mpg"), 3u);
    EXPECT_EQ(files.size(), 3u);
    EXPECT_EQ(Column("bh"), std::vector<std::string>{"1234"});
}

// A log that cannot be written keeps nobody from writing the rollback files:
// the undo must find this run's lines, not the run's before it.
TEST_F(RunFailure, RunLogBlockedStillWritesTheRollbackFiles) {
    CreateTargetDatabase(target);
    Exec(target, "insert into song (bh) values ('1234')");
    Stamp("a.mpg", 7);
    Known(7);
    EarlierLogs();
    std::filesystem::remove(program.file("opdetail.txt"));
    program.mkdir("opdetail.txt");  // a folder where the log should be
    StartOn(folder);
    Run();
    ExpectOneErrorStartingWith("日志文件写入失败：" + program.file("opdetail.txt") +
                               "\r\n撤消记录可能不完整。\r\n");
    EXPECT_EQ(Log("rollback_ren.txt"), LogBytes({In("1235.mpg") + " --> " + In("a.mpg")}));
    EXPECT_EQ(Log("rollback_db.txt"), "delete from song where bh=\"1235\"\r\n");
}

TEST_F(RunFailure, FailureBeforeAnyChangeKeepsTheEarlierLogs) {
    CreateTargetDatabase(target);
    Stamp("a.mpg", 7);
    Known(7);
    EarlierLogs();
    StartOn(folder);
    {
        platform::ExclusiveFile held(In("a.mpg"), platform::ExclusiveFile::Mode::Read);
        Run();
    }
    ExpectOneErrorStartingWith("Cannot open file \"" + In("a.mpg") + "\".");
    ExpectEarlierLogs();
}

// The rename was recorded before it was made; moved back, nothing of this run
// stands, so the earlier run's four logs are back byte for byte.
TEST_F(RunFailure, FileWhoseRowFailsIsMovedBack) {
    CreateTargetDatabase(target, {.omit = {"xg"}});
    std::string bytes = TempDir::read(Stamp("c.mpg", 7));
    Known(7);
    EarlierLogs();
    program.write("rollback_target.txt", "/earlier.mdb\r\n0\r\n");
    StartOn(folder);
    Run();
    ASSERT_EQ(world.dialogs->shown.size(), 1u);
    EXPECT_EQ(world.dialogs->shown[0].kind, "error");
    EXPECT_NE(world.dialogs->shown[0].text.find("xg"), std::string::npos);
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"c.mpg", bytes}}));
    EXPECT_TRUE(Column("bh").empty());
    ExpectEarlierLogs();
    EXPECT_EQ(Log("rollback_target.txt"), "/earlier.mdb\r\n0\r\n");
}

TEST_F(RunFailure, MissingDatabaseChangesNothing) {
    Stamp("c.mpg", 7);
    Known(7);
    EarlierLogs();
    StartOn(folder);  // target was never created
    Run();
    ExpectOneErrorStartingWith("Could not find file");
    EXPECT_EQ(Files().count("c.mpg"), 1u);
    ExpectEarlierLogs();
}

// Both databases are let go at the end, so the next run may name another.
TEST_F(RunFailure, LaterRunAndUndoOnAnotherDatabase) {
    CreateTargetDatabase(target);
    std::string second = songs.file("second.mdb");
    CreateTargetDatabase(second);
    Stamp("a.mpg", 7);
    Known(7);
    StartOn(folder);
    Run();
    EXPECT_EQ(Column("bh"), std::vector<std::string>{"1"});

    Stamp("b.mpg", 7);
    form->E2->setText(QString::fromStdString(second));
    form->chk3->setChecked(false);
    List(folder);
    Run();
    EXPECT_EQ(world.dialogs->texts(), (std::vector<std::string>{"处理完成！！", "处理完成！！"}));
    ASSERT_EQ(ReadRows(second, "select bh from song").size(), 2u);  // "1" and "b"

    Undo();
    EXPECT_EQ(world.dialogs->texts().back(), "撤消操作处理完成！！");
    EXPECT_TRUE(ReadRows(second, "select bh from song").empty());
    EXPECT_EQ(Column("bh"), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace testing_support
