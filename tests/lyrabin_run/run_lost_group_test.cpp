// A group whose commit fails, with song names holding characters a text view
// takes for breaks (a line feed, U+2029): each lost row's screen line says
// what became of it, every other line stays as written, and the folder and
// table song are as before the run. The commit is made to fail by a file size
// limit at the database's size, so only its new pages find no room.
#include <sys/resource.h>

#include <QCheckBox>
#include <csignal>
#include <filesystem>

#include "lyrabin_run/run_fixture.h"

namespace testing_support {
namespace {

class RunLostGroup : public ImportRunTest {
  protected:
    void SetUp() override {
        ImportRunTest::SetUp();
        CreateTargetDatabase(target);
        Exec(target, "insert into song (bh) values ('1234')");
        // Room for the journal and the logs below the limit.
        Exec(target, "create table pad (b); insert into pad values (zeroblob(65536))");
    }

    // Runs with the file size limit at the target's size: each row's long
    // title needs pages the database does not have yet.
    void RunWithoutRoomForNewPages() {
        struct rlimit before {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto size = static_cast<rlim_t>(std::filesystem::file_size(target));
        struct rlimit limited = before;
        limited.rlim_cur = size;
        auto* const was = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        Run();
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, was);
    }

    static std::string Mark(std::string name) {
        for (const std::string from : {"\n", "\u2029"})
            for (size_t at; (at = name.find(from)) != std::string::npos;)
                name.replace(at, from.size(), "\uFFFD");
        return name;
    }
};

TEST_F(RunLostGroup, EachLostRowSaysWhatHappenedAndOtherLinesStay) {
    const std::string paragraph = "a\u2029b.mpg", feed = "b\nc.mpg";
    const std::string lost = " 数据未能写入数据库，数据添加失败。";
    struct Case {
        bool numbering;
        // The line of each entry by its name, after the failed commit.
        std::map<std::string, std::string> lines;
    };
    const Case cases[] = {
        {true,
         {{paragraph, Mark(In(paragraph)) + lost + "已恢复原文件名。"},
          {feed, Mark(In(feed)) + " 更名失败：" + Mark(In(feed)) + " --> " + In("1236.mpg")},
          {"d.mpg", In("d.mpg") + "  无法读取到歌曲编号，操作失败。"},
          {"e.mpg", In("e.mpg") + lost + "已恢复原文件名。"}}},
        {false,
         {{paragraph, Mark(In(paragraph)) + lost},
          {feed, Mark(In(feed)) + " 路径无法写入撤消记录，数据添加失败。"},
          {"d.mpg", In("d.mpg") + "  无法读取到歌曲编号，操作失败。"},
          {"e.mpg", In("e.mpg") + lost}}},
    };
    const std::string title(6000, 't');
    for (int n : {7, 8, 9}) Known(n, title);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numbering);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Stamp(paragraph, 7);
        Stamp(feed, 8);
        Stamp("d.mpg", 0);
        Stamp("e.mpg", 9);
        const auto files = Files();
        const auto table = Table();
        StartOn(folder);
        form->chk3->setChecked(c.numbering);
        std::vector<std::string> expected;
        for (const auto& entry : form->FileListBox1->Entries())
            expected.push_back(c.lines.at(entry));
        world.dialogs->shown.clear();
        RunWithoutRoomForNewPages();

        ASSERT_EQ(world.dialogs->shown.size(), 1u)
            << testing::PrintToString(world.dialogs->texts());
        EXPECT_EQ(world.dialogs->shown[0].kind, "error");
        EXPECT_EQ(MemoLines(), expected);
        EXPECT_EQ(Files(), files);
        EXPECT_EQ(Table(), table);
        form.reset();
    }
}

}  // namespace
}  // namespace testing_support
