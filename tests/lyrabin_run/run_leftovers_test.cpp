// The temporary files that a killed run's logs were being written to are
// removed by the next run or undo; nothing else of the program folder is.
// Also the target record's second line: the largest rowid before the run.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "lyrabin_run/run_fixture.h"
#include "platform/lines_file.h"

namespace testing_support {
namespace {

class RunLeftovers : public ImportRunTest {
  protected:
    void SetUp() override {
        ImportRunTest::SetUp();
        CreateTargetDatabase(target);
    }

    // A temporary file beside the program folder's file name, as the logs
    // make them; its name.
    std::string TempBeside(const std::string& name) const {
        std::string temp;
        const int fd = platform::CreateBeside(program.file(name), temp);
        EXPECT_GE(fd, 0);
        EXPECT_TRUE(platform::WriteAll(fd, "cut short"));
        ::close(fd);
        return std::filesystem::path(temp).filename().string();
    }

    std::set<std::string> ProgramNames() const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(program.path()))
            out.insert(e.path().filename().string());
        return out;
    }
};

TEST_F(RunLeftovers, NextRunOrUndoRemovesOnlyTheLogsTemporaryFiles) {
    Stamp("a.mpg", 0);
    for (bool run : {true, false}) {
        SCOPED_TRACE(run ? "run" : "undo");
        std::filesystem::remove_all(program.path());
        std::filesystem::create_directories(program.path());
        CreateLocalDatabase(local);
        std::vector<std::string> gone;
        for (const char* name : {"opdetail.txt", "rollback_ren.txt", "rollback_db.txt",
                                 "rollback_target.txt", "lyrabin.aside"})
            gone.push_back(TempBeside(name));
        // A log aside whose marker is gone: a drop that was cut short.
        program.write("rollback_db.txt.aside", "delete from song where bh=\"old\"\r\n");
        gone.push_back("rollback_db.txt.aside");
        // Not the run's: another window's settings being saved, names that
        // only look alike, and a folder of such a name.
        const std::string settingsTemp = TempBeside("config.ini");
        program.write("opdetail.txt.tmp12_x", "");
        program.write("opdetail.txt.tmp_3", "");
        program.write("notes.txt.tmp1_1", "");
        program.write("rollback_ren.txt.bak", "");
        program.mkdir("rollback_db.txt.tmp5_5");
        program.write("rollback_ren.txt", "");
        program.write("rollback_db.txt", "");
        const std::set<std::string> kept = {settingsTemp,           "opdetail.txt.tmp12_x",
                                            "opdetail.txt.tmp_3",   "notes.txt.tmp1_1",
                                            "rollback_ren.txt.bak", "rollback_db.txt.tmp5_5"};
        StartOn(folder);
        run ? Run() : Undo();
        EXPECT_EQ(world.dialogs->texts().back(), run ? "处理完成！！" : "撤消操作处理完成！！");
        const auto names = ProgramNames();
        for (const auto& name : gone) EXPECT_EQ(names.count(name), 0u) << name;
        for (const auto& name : kept) EXPECT_EQ(names.count(name), 1u) << name;
        EXPECT_EQ(TempDir::read(program.file(settingsTemp)), "cut short");
        form.reset();
        world.dialogs->shown.clear();
    }
}

// The undo keeps the rows at or below the mark, so it must be the largest
// rowid before the first row, whatever bh says.
TEST_F(RunLeftovers, TargetRecordNamesTheLargestRowidBeforeTheRun) {
    struct Case {
        const char* name;
        std::vector<std::string> before;  // statements on song before the run
        std::string mark;
    };
    const Case cases[] = {
        {"empty table", {}, "0"},
        {"rows", {"insert into song (bh) values ('1')", "insert into song (bh) values ('2')"}, "2"},
        {"rowid apart from bh", {"insert into song (rowid, bh) values (40, '1')"}, "40"},
        {"last row deleted",
         {"insert into song (bh) values ('1')", "insert into song (bh) values ('2')",
          "insert into song (bh) values ('3')", "delete from song where bh='3'"},
         "2"},
    };
    Stamp("a.mpg", 7);
    Known(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(target);
        CreateTargetDatabase(target);
        for (const auto& sql : c.before) Exec(target, sql);
        StartOn(folder);
        Run();
        EXPECT_EQ(Log("rollback_target.txt"), LogBytes({target, c.mark}));
        Undo();
        form.reset();
        world.dialogs->shown.clear();
    }
}

}  // namespace
}  // namespace testing_support
