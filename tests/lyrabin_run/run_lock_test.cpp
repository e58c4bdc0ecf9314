// One run or undo at a time per program folder: while another window (here a
// second process, or a lock the test holds itself) runs, this window's run
// and undo are refused with their box and change nothing; listing still
// works, and the lock is let go on every way out.
#include "lyrabin/run_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <filesystem>

#include "lyrabin_run/child_run.h"
#include "lyrabin_run/run_fixture.h"

namespace testing_support {
namespace {

class RunLockTest : public ImportRunTest {
  protected:
    void SetUp() override {
        ImportRunTest::SetUp();
        CreateTargetDatabase(target);
        Exec(target, "insert into song (bh) values ('1234')");
        for (int n = 1; n <= 5; ++n) {
            Stamp(std::string(1, static_cast<char>('a' + n - 1)) + ".mpg", n);
            Known(n);
        }
        program.write("opdetail.txt", "earlier\r\n");
        program.write("rollback_ren.txt", "/gone/1.mpg --> /gone/a.mpg\r\n");
        program.write("rollback_db.txt", "delete from song where bh=\"gone\"\r\n");
    }

    // Every file of the program folder with its bytes (the lock file aside).
    std::map<std::string, std::string> ProgramFiles() const {
        std::map<std::string, std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(program.path()))
            if (e.is_regular_file() && e.path().filename() != lyrabin::RunLock::kFile)
                out[e.path().filename().string()] = TempDir::read(e.path().string());
        return out;
    }

    // A second handle on the lock file, as another window's run holds it.
    int HoldLock() const {
        const int fd = ::open(program.file(lyrabin::RunLock::kFile).c_str(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        return fd;
    }
    bool LockIsFree() const {
        const int fd = ::open(program.file(lyrabin::RunLock::kFile).c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return false;
        const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    }

    // Run and undo from this window are each refused with the box alone,
    // and nothing of the folders, the table, the logs or Memo1 changes.
    void ExpectRunAndUndoRefused() {
        const auto files = Files();
        const auto table = Table();
        const auto logs = ProgramFiles();
        const auto memo = MemoLines();
        for (bool run : {true, false}) {
            SCOPED_TRACE(run ? "run" : "undo");
            world.dialogs->shown.clear();
            run ? Run() : Undo();
            ASSERT_EQ(world.dialogs->shown.size(), 1u)
                << testing::PrintToString(world.dialogs->texts());
            EXPECT_EQ(world.dialogs->shown[0].text, "另一个窗口正在加歌或撤消，请等它完成后再试！");
            EXPECT_EQ(world.dialogs->shown[0].icon, gui::MsgIcon::Error);
            EXPECT_EQ(world.dialogs->shown[0].buttons, gui::MsgButtons::Ok);
            EXPECT_EQ(Files(), files);
            EXPECT_EQ(Table(), table);
            EXPECT_EQ(ProgramFiles(), logs);
            EXPECT_EQ(MemoLines(), memo);
            EXPECT_TRUE(form->bb2->isEnabled());
            EXPECT_TRUE(form->SpeedButton1->isEnabled());
        }
    }
};

// The first window is a child process, paused in the middle of its run (one
// file renamed and recorded, the next one's rename recorded).
TEST_F(RunLockTest, SecondProcessIsRefusedWhileTheFirstRunsAndThenUndoesItExactly) {
    const auto files = Files();
    const auto table = Table();
    ChildRun first({program.path(), target, folder, "rename recorded", 2, true});
    ASSERT_TRUE(first.WaitPaused());
    ASSERT_TRUE(Files().count("1235.mpg"));

    StartOn(folder);  // listing is not held back
    EXPECT_EQ(form->FileListBox1->Count(), 5);
    ExpectRunAndUndoRefused();

    first.Resume();
    const int status = first.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(Column("bh").size(), 6u);

    world.dialogs->shown.clear();
    Undo();
    EXPECT_EQ(world.dialogs->texts(), std::vector<std::string>{"撤消操作处理完成！！"});
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(Table(), table);
}

// Leftovers of a killed run stay untouched by a refused run or undo.
TEST_F(RunLockTest, RefusedWhileAnotherHandleHoldsTheLockAndLeftoversStay) {
    program.write("rollback_db.txt.tmp77_1", "cut");
    program.write("lyrabin.aside", "");
    StartOn(folder);
    const int held = HoldLock();
    ExpectRunAndUndoRefused();
    ::close(held);

    world.dialogs->shown.clear();
    Run();
    EXPECT_EQ(world.dialogs->texts(), std::vector<std::string>{"处理完成！！"});
    EXPECT_EQ(Column("bh").size(), 6u);
    EXPECT_FALSE(std::filesystem::exists(program.file("rollback_db.txt.tmp77_1")));
}

// Let go after a run that ends, one that fails, an undo, and a refused check.
TEST_F(RunLockTest, LockIsLetGoOnEveryWayOut) {
    const std::string missing = songs.file("missing.mdb");
    struct Case {
        const char* name;
        std::string database;
        bool run;
        std::string lastBox;
    };
    const Case cases[] = {
        {"run", target, true, "处理完成！！"},
        {"failing run", missing, true, ""},
        {"undo", target, false, "撤消操作处理完成！！"},
        {"failing undo", missing, false, ""},
    };
    StartOn(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->E2->setText(QString::fromStdString(c.database));
        world.dialogs->shown.clear();
        c.run ? Run() : Undo();
        ASSERT_FALSE(world.dialogs->shown.empty());
        if (c.lastBox.empty())
            EXPECT_TRUE(world.dialogs->shown.back().kind == "error" ||
                        world.dialogs->shown.back().icon == gui::MsgIcon::Error);
        else
            EXPECT_EQ(world.dialogs->shown.back().text, c.lastBox);
        EXPECT_TRUE(LockIsFree());
    }
}

}  // namespace
}  // namespace testing_support
