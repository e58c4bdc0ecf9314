// What the run leaves for the undo: rollback files with exactly the lines of
// what stands, the target record beside them (the database and the largest
// rowid before the run), no path the logs would change, and no row reported
// added that a failed commit lost.
#include <sqlite3.h>

#include <QCheckBox>
#include <cstring>
#include <QLineEdit>

#include "lyrabin_run/run_fixture.h"

namespace testing_support {
namespace {

class RunRecords : public ImportRunTest {
protected:
    void SetUp() override {
        ImportRunTest::SetUp();
        CreateTargetDatabase(target);
        Exec(target, "insert into song (bh) values ('1234')");
    }
    // Bytes that are not UTF-8 and line breaks show as U+FFFD.
    static std::string Shown(std::string text) {
        for (const char* bad : {"\xB8\xE8\xC7\xFA", "\n"}) {
            const std::string replacement = std::string(bad) == "\n" ? "\uFFFD" : "\uFFFD\uFFFD\uFFFD\uFFFD";
            for (size_t at; (at = text.find(bad)) != std::string::npos;)
                text.replace(at, std::strlen(bad), replacement);
        }
        return text;
    }
};

TEST_F(RunRecords, RunLeavesExactRollbackFilesAndItsTarget) {
    Stamp("1235.mpg", 0);  // takes the first number, so c.mpg's rename fails
    Stamp("c.mpg", 7);
    Stamp("d.vob", 8);
    Known(7);
    Known(8);
    program.write("rollback_ren.txt", "earlier --> run\r\n");
    StartOn(folder + "/");  // a trailing separator in E1 is not doubled
    Run();
    EXPECT_EQ(Log("rollback_ren.txt"), LogBytes({In("1235.vob") + " --> " + In("d.vob")}));
    EXPECT_EQ(Log("rollback_db.txt"), "delete from song where bh=\"1235\"\r\n");
    EXPECT_EQ(Log("rollback_target.txt"), LogBytes({target, "1"}));  // the one row before
    EXPECT_EQ(Column("路径1"), (std::vector<std::string>{"", folder + "/"}));
    EXPECT_EQ(form->MemoHis->Count() + form->MemoDB->Count(), 0);  // nothing reads them
}

TEST_F(RunRecords, RunThatChangesNothingEmptiesTheRollbackFilesAndNamesItsTarget) {
    Stamp("a.mpg", 0);
    program.write("rollback_ren.txt", "earlier --> run\r\n");
    program.write("rollback_db.txt", "delete from song where bh=\"1\"\r\n");
    program.write("rollback_target.txt", "/elsewhere.mdb\r\n");
    StartOn(folder);
    Run();
    EXPECT_EQ(Log("rollback_ren.txt"), "");
    EXPECT_EQ(Log("rollback_db.txt"), "");
    EXPECT_EQ(Log("rollback_target.txt"), LogBytes({target, "1"}));
}

// Names the undo would read back otherwise: neither renamed nor given a
// row, with or without auto-numbering; the run goes on with the next file.
// With auto-numbering they are rename failures; without, nothing was to be
// renamed, and the line says why the song is not added.
TEST_F(RunRecords, PathsTheLogsWouldChangeAreNotAdded) {
    const std::string names[] = {"\xB8\xE8\xC7\xFA.mpg", "a\nb.mpg", "a --> b.mpg"};
    for (bool numbering : {true, false}) {
        SCOPED_TRACE(numbering);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const auto& name : names) Stamp(name, 7);
        Stamp("0.mpg", 8);  // listed first
        Known(7);
        Known(8);
        const auto files = Files();
        StartOn(folder);
        form->chk3->setChecked(numbering);
        Run();
        const std::string added = numbering ? "1235" : "0";
        std::vector<std::string> expected;
        for (const auto& path : form->FileListBox1->Entries()) {
            if (path == "0.mpg" || path == "1235.mpg") continue;  // listed anew after the run
            const std::string song = In(path);
            expected.push_back(numbering
                                   ? Shown(song) + " 更名失败：" + Shown(song) + " --> " + In("1236.mpg")
                                   : Shown(song) + " 路径无法写入撤消记录，数据添加失败。");
        }
        ASSERT_EQ(expected.size(), 3u);
        std::vector<std::string> lines = MemoLines();
        std::erase(lines, added + " 数据添加成功");
        lines.resize(3);
        std::sort(lines.begin(), lines.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(MemoLines().back(),
                  numbering ? "操作完成，操作总数：4, 成功数：1,更名失败数：3,无记录数：0"
                            : "操作完成，操作总数：4, 成功数：1,更名失败数：0,无记录数：3");
        auto after = Files();
        EXPECT_EQ(after.size(), files.size());
        for (const auto& name : names) EXPECT_EQ(after.count(name), 1u);
        EXPECT_EQ(Column("bh"), (std::vector<std::string>{"1234", added}));
        EXPECT_EQ(Log("rollback_db.txt"), "delete from song where bh=\"" + added + "\"\r\n");
        EXPECT_EQ(Log("opdetail.txt"), LogBytes(MemoLines()));
        Exec(target, "delete from song where bh<>'1234'");
        form.reset();
        world.dialogs->shown.clear();
    }
}

// A reader holding its transaction keeps the commit from taking the rows
// (no WAL: a writer waits for readers to let go).
TEST_F(RunRecords, FailedCommitMovesTheGroupBackAndEndsTheRun) {
    Stamp("c.mpg", 7);
    Stamp("d.mpg", 8);
    Known(7);
    Known(8);
    program.write("rollback_ren.txt", "earlier --> run\r\n");
    program.write("opdetail.txt", "earlier\r\n");
    const auto files = Files();
    const auto table = Table();
    StartOn(folder);
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(target.c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "begin; select count(*) from song;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    Run();
    sqlite3_exec(reader, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(reader);

    ASSERT_EQ(world.dialogs->shown.size(), 1u);
    EXPECT_EQ(world.dialogs->shown[0].kind, "error");
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(Table(), table);
    const std::vector<std::string> lines = {
        In("c.mpg") + " 数据未能写入数据库，数据添加失败。已恢复原文件名。",
        In("d.mpg") + " 数据未能写入数据库，数据添加失败。已恢复原文件名。"};
    EXPECT_EQ(MemoLines(), lines);
    // Nothing of the run stands: the earlier logs stay as they were.
    EXPECT_EQ(Log("opdetail.txt"), "earlier\r\n");
    EXPECT_EQ(Log("rollback_ren.txt"), "earlier --> run\r\n");
    EXPECT_FALSE(std::filesystem::exists(program.file("rollback_db.txt")));
}

}  // namespace
}  // namespace testing_support
