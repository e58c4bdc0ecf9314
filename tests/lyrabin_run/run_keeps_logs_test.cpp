// A run killed before anything of it stands leaves the last complete run's
// four logs for the next run or undo, which puts them back byte for byte:
// the undo then reverses that earlier run exactly. Also what a killed run
// left is judged from its records, so old logs never go back over a change
// that may stand.
#include <signal.h>
#include <sys/wait.h>

#include <QLineEdit>
#include <filesystem>

#include "lyrabin_run/child_run.h"
#include "lyrabin_run/run_fixture.h"

namespace testing_support {
namespace {

const char* const kLogs[] = {"opdetail.txt", "rollback_ren.txt", "rollback_db.txt",
                             "rollback_target.txt"};

class RunKeepsLogs : public ImportRunTest {
  protected:
    void SetUp() override {
        ImportRunTest::SetUp();
        CreateTargetDatabase(target);
        Exec(target, "insert into song (bh) values ('1234')");
        // The earlier run named earlier.mpg 9001.mpg and added row 9001.
        Exec(target, "insert into song (bh, gm) values ('9001', 'earlier run')");
        Stamp("9001.mpg", 0);
        for (int n = 1; n <= 3; ++n) {
            Stamp(std::string(1, static_cast<char>('a' + n - 1)) + ".mpg", n);
            Known(n);
        }
        earlier = {
            {"opdetail.txt", LogBytes({"9001 数据添加成功", "", "earlier summary"})},
            {"rollback_ren.txt", LogBytes({In("9001.mpg") + " --> " + In("earlier.mpg")})},
            {"rollback_db.txt", "delete from song where bh=\"9001\"\r\n"},
            {"rollback_target.txt", LogBytes({target, "1"})},
        };
        for (const auto& [name, bytes] : earlier) program.write(name, bytes);
        files = Files();
        table = Table();
    }

    std::map<std::string, std::string> Logs() const {
        std::map<std::string, std::string> out;
        for (const char* name : kLogs)
            if (std::filesystem::exists(program.file(name))) out[name] = Log(name);
        return out;
    }

    // Only the lock file, the settings and the local database beside the logs.
    void ExpectNothingElseInTheProgramFolder() const {
        for (const auto& e : std::filesystem::directory_iterator(program.path())) {
            const std::string name = e.path().filename().string();
            if (name == "lyrabin.lock" || name == "config.ini" || name == "data.mdb") continue;
            EXPECT_TRUE(earlier.count(name)) << name;
        }
    }

    // The earlier run reversed: earlier.mpg back, row 9001 gone.
    void ExpectEarlierRunUndone() const {
        auto expected = files;
        expected["earlier.mpg"] = expected.at("9001.mpg");
        expected.erase("9001.mpg");
        EXPECT_EQ(Files(), expected);
        auto rows = table;
        std::erase_if(rows, [](const auto& row) { return row.at("bh") == "text:9001"; });
        EXPECT_EQ(Table(), rows);
    }

    std::map<std::string, std::string> earlier;
    std::map<std::string, std::string> files;
    std::vector<std::map<std::string, std::string>> table;
};

// Killed while the logs are moved aside, once its rollback files are in
// place, and right after its first rename line is written (the rename not
// yet made); then an undo, or a run that fails before any change of its own.
TEST_F(RunKeepsLogs, KillBeforeAnyChangeLeavesTheLastCompleteRunUndoable) {
    struct Case {
        const char* step;
        int at;
        bool undoNext;
    };
    const Case cases[] = {
        {"log moved aside", 1, true}, {"log moved aside", 3, true},  {"records begun", 1, true},
        {"rename recorded", 1, true}, {"log moved aside", 2, false}, {"rename recorded", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.at) +
                     (c.undoNext ? ", then undo" : ", then run"));
        {
            ChildRun child({program.path(), target, folder, c.step, c.at, false});
            const int status = child.Wait();
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        }
        EXPECT_EQ(Files(), files);
        EXPECT_EQ(Table(), table);
        StartOn(folder);
        if (c.undoNext) {
            Undo();
            EXPECT_EQ(world.dialogs->texts().back(), "撤消操作处理完成！！");
            ExpectEarlierRunUndone();
        } else {
            form->E2->setText(QString::fromStdString(songs.file("missing.mdb")));
            Run();
            EXPECT_EQ(world.dialogs->shown.back().kind, "error");
            EXPECT_EQ(Files(), files);
        }
        EXPECT_EQ(Logs(), earlier);
        ExpectNothingElseInTheProgramFolder();
        if (HasFailure()) break;
        // The start again for the next case.
        form.reset();
        world.dialogs->shown.clear();
        if (c.undoNext) {
            std::filesystem::rename(In("earlier.mpg"), In("9001.mpg"));
            Exec(target, "insert into song (bh, gm) values ('9001', 'earlier run')");
            table = Table();
        }
    }
}

// States a killed run can leave, made by hand: the marker naming the logs
// moved aside, and this run's rollback files. The undo puts the old logs
// back only when no change of the killed run may stand.
TEST_F(RunKeepsLogs, LeftoversOfAKilledRunAreJudgedByItsRecords) {
    struct Case {
        const char* name;
        std::string renames;  // the killed run's rollback_ren.txt
        std::string rows;     // and rollback_db.txt
        bool allAside;        // every log listed is aside (else one is still in place)
        bool putBack;
    };
    const std::string taken = In("a.mpg");  // a file that is there
    const Case cases[] = {
        {"nothing recorded", "", "", true, true},
        {"rename line, file not renamed", LogBytes({In("1235.mpg") + " --> " + taken}), "", true,
         true},
        {"cut rename line", platform::Utf8ToCp936(taken + " --> " + In("z.mpg")), "", true, true},
        {"rename line, new path taken", LogBytes({taken + " --> " + In("z.mpg")}), "", true, false},
        {"row line", "", "delete from song where bh=\"1235\"\r\n", true, false},
        {"killed while moving aside", "", "delete from song where bh=\"1235\"\r\n", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string marker;
        for (const char* name : kLogs) marker += std::string(name) + "\r\n";
        program.write("lyrabin.aside", marker);
        for (const auto& [name, bytes] : earlier) {
            if (!c.allAside && name == "opdetail.txt") continue;  // not moved yet
            std::filesystem::rename(program.file(name), program.file(name + ".aside"));
        }
        program.write("rollback_ren.txt", c.renames);
        program.write("rollback_db.txt", c.rows);
        program.write("rollback_target.txt", LogBytes({target, "2"}));
        StartOn(folder);
        Undo();
        EXPECT_EQ(world.dialogs->texts().back(), "撤消操作处理完成！！");
        if (c.putBack) {
            EXPECT_EQ(Logs(), earlier);
        } else {
            EXPECT_EQ(Log("rollback_ren.txt"), c.renames);
            EXPECT_EQ(Log("rollback_db.txt"), c.rows);
        }
        ExpectNothingElseInTheProgramFolder();
        if (HasFailure()) break;
        // Back to the start for the next case.
        form.reset();
        world.dialogs->shown.clear();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : files) songs.write("ktv/" + name, bytes);
        Exec(target, "delete from song");
        Exec(target, "insert into song (bh) values ('1234')");
        Exec(target, "insert into song (bh, gm) values ('9001', 'earlier run')");
        for (const auto& [name, bytes] : earlier) program.write(name, bytes);
    }
}

}  // namespace
}  // namespace testing_support
