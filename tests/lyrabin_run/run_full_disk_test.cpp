// A full disk at each log write: the program folder on a small tmpfs, filled
// so that one page more is free with each try. Whatever write fails, every
// log stays whole, the message names the file, and the undo still gives back
// the song folder and table song.
#include <fcntl.h>
#include <unistd.h>

#include <QCheckBox>
#include <cstring>
#include <memory>

#include "lyrabin_run/run_fixture.h"
#include "support/small_disk.h"

namespace testing_support {
namespace {

constexpr int kSongs = 40;

class RunFullDisk : public ImportRunTest {
  protected:
    void SetUp() override {
        ImportRunTest::SetUp();
        disk = program.mkdir("disk");
        small = std::make_unique<SmallDisk>(disk);
        if (!small->mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: " << small->error();
        disk += "/";
        // Deep folders make long rollback lines, so the logs span pages.
        folder = songs.mkdir("ktv/" + std::string(60, 'd') + "/" + std::string(60, 'e'));
        CreateTargetDatabase(target);
        Exec(target, "insert into song (bh) values ('1234')");
    }
    void TearDown() override {
        form.reset();
        small.reset();
        ImportRunTest::TearDown();
    }

    void FreshStart() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (int n = 1; n <= kSongs; ++n) {
            char tail[16];
            std::snprintf(tail, sizeof tail, "%09d", n);
            WriteFile(folder + "/s" + std::to_string(n) + ".mpg", std::string("x") + tail);
        }
        Exec(target, "delete from song where bh<>'1234'");
        for (const auto& e : std::filesystem::directory_iterator(disk))
            std::filesystem::remove_all(e.path());
        for (const auto& [name, bytes] : earlier) WriteFile(disk + name, bytes);
    }

    void LeaveFree(long pages) { ASSERT_TRUE(small->LeaveFree(pages)); }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }

    // A fresh start with the local song database off the small disk.
    void FreshStartOnLocalData() {
        FreshStart();
        WriteFile(disk + "config.ini", "[System]\r\nDBPath=" + local + "\r\n");
    }

    // A run from a new window that finds only `pages` pages free; the
    // messages it showed.
    const std::vector<ScriptedDialogs::Shown>& RunLeaving(long pages) {
        StartHere();
        LeaveFree(pages);
        world.dialogs->shown.clear();
        Run();
        return world.dialogs->shown;
    }

    lyrabin::TForm1& StartHere() {
        form = std::make_unique<lyrabin::TForm1>(world.Make(disk));
        form->SpeedButton3->click();
        form->E2->setText(QString::fromStdString(target));
        List(folder);
        return *form;
    }

    const std::map<std::string, std::string> earlier = {
        {"opdetail.txt", "earlier\r\n"},
        {"rollback_ren.txt", "/gone/1.mpg --> /gone/a.mpg\r\n"},
        {"rollback_db.txt", "delete from song where bh=\"gone\"\r\n"},
    };
    std::string disk;
    std::unique_ptr<SmallDisk> small;
};

TEST_F(RunFullDisk, EveryLogStaysWholeAndTheUndoStillRestores) {
    // The local song database must not sit on the full disk.
    local = songs.file("data.mdb");
    CreateLocalDatabase(local);
    for (int n = 1; n <= kSongs; ++n) Known(n);
    bool completed = false;
    for (long free = 0; free < 40 && !completed; ++free) {
        SCOPED_TRACE("pages free: " + std::to_string(free));
        FreshStartOnLocalData();
        const auto files = Files();
        const auto table = Table();
        const auto& messages = RunLeaving(free);
        ASSERT_FALSE(messages.empty());
        const auto& shown = messages.back();
        completed = shown.text == "处理完成！！";
        if (!completed) {
            EXPECT_EQ(shown.kind, "error");
            EXPECT_EQ(shown.text.rfind("日志文件写入失败：" + disk, 0), 0u) << shown.text;
            EXPECT_NE(shown.text.find("撤消记录可能不完整。"), std::string::npos);
        }
        for (const char* name : {"opdetail.txt", "rollback_ren.txt", "rollback_db.txt"}) {
            const std::string bytes = TempDir::read(disk + name);
            EXPECT_TRUE(bytes.empty() || bytes.ends_with("\r\n")) << name << ": " << bytes;
        }
        std::filesystem::remove(disk + "filler");
        form.reset();
        StartHere();
        Undo();
        EXPECT_EQ(world.dialogs->shown.back().text, "撤消操作处理完成！！");
        EXPECT_EQ(Files(), files);
        EXPECT_EQ(Table(), table);
        form.reset();
        if (HasFailure()) break;
    }
    EXPECT_TRUE(completed) << "the run never had room enough";
}

// Row lines go out with their group's commit. When they find no room the
// commit is not done: the group's rows are gone, its files have their names
// back and say so, and the row file holds just the rows that stand (or the
// earlier run's, when none does).
TEST_F(RunFullDisk, RowLinesWithoutRoomAtTheCommitTakeTheGroupBack) {
    local = songs.file("data.mdb");
    CreateLocalDatabase(local);
    for (int n = 1; n <= kSongs; ++n) Known(n);
    const std::string rowFile = disk + "rollback_db.txt";
    bool hit = false;
    for (long free = 0; free < 40 && !hit; ++free) {
        FreshStartOnLocalData();
        const auto files = Files();
        const auto& messages = RunLeaving(free);
        ASSERT_FALSE(messages.empty());
        const auto& shown = messages.back();
        hit = shown.text.rfind("日志文件写入失败：" + rowFile + "\r\n", 0) == 0;
        if (!hit) {
            std::filesystem::remove(disk + "filler");
            form.reset();
            continue;
        }
        SCOPED_TRACE("pages free: " + std::to_string(free));
        EXPECT_EQ(shown.kind, "error");
        std::vector<std::string> added;
        std::string rowLines;
        int lost = 0;
        const std::string lostTail = " 数据未能写入数据库，数据添加失败。已恢复原文件名。";
        const auto now = Files();
        for (const auto& line : MemoLines()) {
            if (line.ends_with(" 数据添加成功")) {
                added.push_back(line.substr(0, line.find(' ')));
                rowLines += "delete from song where bh=\"" + added.back() + "\"\r\n";
                continue;
            }
            ASSERT_TRUE(line.ends_with(lostTail)) << line;
            ++lost;
            const std::string name =
                std::filesystem::path(line.substr(0, line.size() - lostTail.size())).filename();
            ASSERT_TRUE(now.count(name)) << name;
            EXPECT_EQ(now.at(name), files.at(name));
        }
        EXPECT_GT(lost, 0);
        added.insert(added.begin(), "1234");
        EXPECT_EQ(Column("bh"), added);
        // With nothing of the run standing, the earlier run's logs are back.
        EXPECT_EQ(TempDir::read(rowFile), rowLines.empty() ? earlier.at("rollback_db.txt") : rowLines);
        std::filesystem::remove(disk + "filler");
        form.reset();
    }
    EXPECT_TRUE(hit) << "no run found the disk full at the row lines";
}

}  // namespace
}  // namespace testing_support
