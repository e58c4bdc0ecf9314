// Deletes of the undo that fail: all of them stand or none does, nothing is
// logged as done that the database did not keep, and a later undo is exact.
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "lyrabin_run/run_fixture.h"

namespace testing_support {
namespace {

class UndoFailure : public ImportRunTest {
  protected:
    void SetUp() override {
        ImportRunTest::SetUp();
        CreateTargetDatabase(target);
    }
    // Rows bh 1..count in song, a delete line for each, and one renamed file.
    void RunOf(int count) {
        Exec(target,
             "with recursive n(x) as "
             "(select 1 union all select x + 1 from n where x < cast(? as integer)) insert into "
             "song (bh) select cast(x as text) from n",
             {std::to_string(count)});
        std::string rows;
        for (int n = 1; n <= count; ++n)
            rows += "delete from song where bh=\"" + std::to_string(n) + "\"\r\n";
        Stamp("1.mpg", 1);
        program.write("rollback_ren.txt", In("1.mpg") + " --> " + In("a.mpg") + "\r\n");
        program.write("rollback_db.txt", rows);
    }
    std::vector<std::string> UndoLinesAdded() const {
        auto lines = MemoLines();
        lines.erase(lines.begin());
        return lines;
    }
};

// A row the database refuses to delete, far into the lines: no row goes,
// no delete line is logged, and the box says so.
TEST_F(UndoFailure, DeleteRefusedForOneRowDeletesNone) {
    RunOf(1200);
    Exec(target,
         "create trigger held before delete on song when old.bh = '777' "
         "begin select raise(abort, 'row 777 is held'); end");
    StartOn(folder);
    form->Memo1->Add("marker");
    Stamp("new.mpg", 0);  // shows up only when the folder is read again
    const auto listed = form->FileListBox1->Entries();
    Undo();

    ASSERT_EQ(world.dialogs->shown.size(), 1u);
    EXPECT_EQ(world.dialogs->shown[0].kind, "error");
    EXPECT_NE(world.dialogs->shown[0].text.find("row 777 is held"), std::string::npos)
        << world.dialogs->shown[0].text;
    EXPECT_NE(world.dialogs->shown[0].text.find("没有删除任何记录"), std::string::npos);
    // The rename stands; no summary after the failure.
    EXPECT_EQ(UndoLinesAdded(),
              std::vector<std::string>{"撤消更名成功：" + In("1.mpg") + " --> " + In("a.mpg")});
    EXPECT_EQ(Column("bh").size(), 1200u);
    EXPECT_EQ(form->FileListBox1->Entries(), listed);  // no listing either
    EXPECT_TRUE(form->SpeedButton1->isEnabled());

    // Once the row is let go, the undo does the whole job.
    Exec(target, "drop trigger held");
    Undo();
    EXPECT_TRUE(Column("bh").empty());
    EXPECT_EQ(MemoLines().back(), "撤消操作完成， 更名撤消数： 0，记录撤消数： 1200");
    EXPECT_EQ(world.dialogs->texts().back(), "撤消操作处理完成！！");
}

// Another program reading the database keeps the deletes from being
// committed: none of them stands, so none is logged as done.
TEST_F(UndoFailure, CommitRefusedDeletesNothingAndSaysSo) {
    RunOf(3);
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(target.c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "begin; select count(*) from song;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    StartOn(folder);
    form->Memo1->Add("marker");
    Undo();
    sqlite3_exec(reader, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(reader);

    ASSERT_EQ(world.dialogs->shown.size(), 1u);
    EXPECT_EQ(world.dialogs->shown[0].kind, "error");
    EXPECT_NE(world.dialogs->shown[0].text.find("没有删除任何记录"), std::string::npos);
    EXPECT_EQ(UndoLinesAdded(),
              std::vector<std::string>{"撤消更名成功：" + In("1.mpg") + " --> " + In("a.mpg")});
    EXPECT_EQ(Column("bh"), (std::vector<std::string>{"1", "2", "3"}));
    Undo();
    EXPECT_TRUE(Column("bh").empty());
}

// Another program writing to the database: the undo waits for its lock and
// then deletes every row of its lines, leaving the row of the same bh that
// stood before the run; an undo after it deletes nothing more.
TEST_F(UndoFailure, WriterHoldingTheDatabaseForAMomentIsWaitedFor) {
    Exec(target, "insert into song (bh, gm) values ('2', 'before the run')");
    RunOf(3);
    program.write("rollback_target.txt", target + "\r\n1\r\n");
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(target.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "begin immediate; insert into song (bh) values ('w');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread letGo([writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(writer, "rollback", nullptr, nullptr, nullptr);
    });
    StartOn(folder);
    Undo();
    letGo.join();
    sqlite3_close(writer);

    EXPECT_EQ(world.dialogs->texts(), std::vector<std::string>{"撤消操作处理完成！！"});
    EXPECT_EQ(Column("gm"), std::vector<std::string>{"before the run"});
    EXPECT_EQ(MemoLines().back(), "撤消操作完成， 更名撤消数： 1，记录撤消数： 3");
    Undo();
    EXPECT_EQ(Column("gm"), std::vector<std::string>{"before the run"});
}

}  // namespace
}  // namespace testing_support
