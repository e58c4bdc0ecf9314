// A commit that waits for the database: the window goes on processing events
// meanwhile, under the run's guard, and the run ends as it should once the
// wait is over. A reader holding its transaction makes the commit wait (no
// WAL: a writer waits for readers to let go); the reader lets go from an event
// that only a window still processing events can deliver.
#include <sqlite3.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QTimer>
#include <functional>

#include "lyrabin_run/run_fixture.h"

namespace testing_support {
namespace {

class RunCommitWait : public ImportRunTest {};

TEST_F(RunCommitWait, WindowStaysLiveAndGuardedWhileTheCommitWaits) {
    CreateTargetDatabase(target);
    Exec(target, "insert into song (bh) values ('1234')");
    Stamp("c.mpg", 7);
    Stamp("d.mpg", 8);
    Known(7);
    Known(8);
    StartOn(folder);

    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(target.c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "begin; select count(*) from song;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    bool released = false;
    // Once both files are through, the run is at its commit, which the
    // reader holds back.
    std::function<void()> release = [&] {
        if (MemoLines().size() < 2) {
            QTimer::singleShot(20, form.get(), release);
            return;
        }
        EXPECT_TRUE(form->busy());
        EXPECT_FALSE(form->bb2->isEnabled());
        EXPECT_FALSE(form->SpeedButton1->isEnabled());
        EXPECT_FALSE(form->close());
        form->bb2Click();  // a second run does not start
        form->SpeedButton1Click();
        sqlite3_exec(reader, "commit", nullptr, nullptr, nullptr);
        released = true;
    };
    QTimer::singleShot(0, form.get(), release);
    Run();
    sqlite3_close(reader);

    EXPECT_TRUE(released);
    EXPECT_EQ(world.dialogs->texts(), std::vector<std::string>{"处理完成！！"});
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{
                               "1235 数据添加成功", "1236 数据添加成功", "",
                               "操作完成，操作总数：2, 成功数：2,更名失败数：0,无记录数：0"}));
    EXPECT_EQ(Column("bh"), (std::vector<std::string>{"1234", "1235", "1236"}));
    EXPECT_EQ(Log("rollback_db.txt"),
              "delete from song where bh=\"1235\"\r\ndelete from song where bh=\"1236\"\r\n");
    EXPECT_TRUE(form->bb2->isEnabled());
    EXPECT_FALSE(form->busy());
}

}  // namespace
}  // namespace testing_support
