// The run's start: its two checks, the offline question, the start number,
// and what stays usable while the run lets the window process events.
#include <QCheckBox>
#include <QRadioButton>
#include <QTimer>

#include "lyrabin_run/run_fixture.h"

namespace testing_support {
namespace {

class RunStart : public ImportRunTest {};

TEST_F(RunStart, EmptyFieldsEndTheCommandWithTheirMessage) {
    struct Case {
        bool folderGiven;
        bool databaseGiven;
        const char* message;
    };
    const Case cases[] = {{false, false, "请先选择歌曲所在目录！"}, {true, false, "请选择Quellan数据库！"}};
    CreateTargetDatabase(target);
    Stamp("c.mpg", 7);
    Known(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        world.dialogs->shown.clear();
        StartOn(folder);
        form->Memo1->Add("earlier line");
        if (!c.folderGiven) form->E1->clear();
        if (!c.databaseGiven) form->E2->clear();
        Run();
        ASSERT_EQ(world.dialogs->texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(world.dialogs->shown[0].icon, gui::MsgIcon::Error);
        EXPECT_EQ(MemoLines(), std::vector<std::string>{"earlier line"});
        EXPECT_FALSE(form->FileListBox1->isHidden());
        EXPECT_EQ(Files().count("c.mpg"), 1u);
        EXPECT_FALSE(std::filesystem::exists(program.file("opdetail.txt")));
        form.reset();
    }
}

TEST_F(RunStart, OfflineQuestionCancelChangesNothingAndOkGoesOnLocally) {
    CreateTargetDatabase(target);
    Stamp("c.mpg", 7);
    Known(7);
    *world.online = false;
    StartOn(folder, /*localData=*/false);
    ASSERT_TRUE(form->rb2->isChecked());

    world.dialogs->messageAnswers = {gui::MsgResult::Cancel};
    Run();
    ASSERT_EQ(world.dialogs->shown.size(), 1u);
    EXPECT_EQ(world.dialogs->shown[0].text,
              "检测到网络异常，请确认互联网是否连接！\r\n选择继续，将跳过升级数据库！");
    EXPECT_EQ(world.dialogs->shown[0].icon, gui::MsgIcon::Question);
    EXPECT_EQ(world.dialogs->shown[0].buttons, gui::MsgButtons::OkCancel);
    EXPECT_TRUE(form->rb2->isChecked());
    EXPECT_EQ(Files().count("c.mpg"), 1u);
    EXPECT_FALSE(std::filesystem::exists(program.file("opdetail.txt")));

    world.dialogs->shown.clear();
    world.dialogs->messageAnswers = {gui::MsgResult::Ok};
    Run();
    EXPECT_EQ(world.dialogs->texts().back(), "处理完成！！");
    EXPECT_EQ(MemoLines().front(), "1 数据添加成功");
    EXPECT_TRUE(form->rb1->isChecked());
    EXPECT_FALSE(form->SpeedButton3->isChecked());
}

TEST_F(RunStart, StartNumberIsTheLargestIntegerBhPlusOne) {
    struct Case {
        bool integerColumn;
        std::vector<std::string> values;
        const char* start;
        bool realColumn = false;
    };
    const Case cases[] = {
        {false, {"999", "1234"}, "1235"},  // compared as numbers, not as texts
        {false, {"1234", "abc", "", "99x"}, "1235"},
        {true, {"1234", "999"}, "1235"},
        {false, {}, "1"},
        {false, {"abc", ""}, "1"},
        // Stored as 1234.0: counts by its value; a fraction does not count.
        {false, {"1234", "999"}, "1235", true},
        {false, {"1234", "5000.5"}, "1235", true},
        {true, {"1234", "5000.5"}, "1235"},  // kept as REAL by the integer column
    };
    Start();
    form->SpeedButton3->click();
    form->E2->setText(QString::fromStdString(target));
    List(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.values));
        std::filesystem::remove(target);
        CreateTargetDatabase(target,
                             {.integerBh = c.integerColumn, .omit = {}, .realBh = c.realColumn});
        for (const auto& v : c.values) Exec(target, "insert into song (bh) values (?)", {v});
        // Each run closes the database, so the file can be made anew between runs.
        Run();
        EXPECT_EQ(form->edt1->text().toStdString(), c.start);
        EXPECT_EQ(world.dialogs->texts().back(), "处理完成！！")
            << testing::PrintToString(world.dialogs->texts());
    }
}

// Pressed while the run processes events before its first file.
TEST_F(RunStart, WhileRunningOnlyTheSourceToggleAndAutoNumberingStayLive) {
    CreateTargetDatabase(target);
    Stamp("a.mpg", 7);
    Known(7);
    StartOn(folder);
    form->chk3->setChecked(false);
    bool seen = false;
    QTimer::singleShot(0, form.get(), [&] {
        seen = true;
        EXPECT_TRUE(form->busy());
        EXPECT_FALSE(form->bb2->isEnabled());
        EXPECT_FALSE(form->SpeedButton1->isEnabled());
        EXPECT_FALSE(form->BB1->isEnabled());
        EXPECT_FALSE(form->E1->isEnabled());
        EXPECT_TRUE(form->SpeedButton3->isEnabled());
        EXPECT_TRUE(form->chk3->isEnabled());
        EXPECT_FALSE(form->close());
        form->bb2Click();  // a second run does not start
        form->SpeedButton1Click();
        // Switched on after a start without it: waits for the next run.
        form->chk3->setChecked(true);
    });
    Run();
    ASSERT_TRUE(seen);
    EXPECT_EQ(world.dialogs->texts(), std::vector<std::string>{"处理完成！！"});
    EXPECT_EQ(Files().count("a.mpg"), 1u);
    EXPECT_EQ(Column("bh"), std::vector<std::string>{"a"});
    EXPECT_TRUE(form->bb2->isEnabled());
    EXPECT_TRUE(form->E1->isEnabled());
    EXPECT_FALSE(form->busy());
}

// The toggle pressed during the run applies to the files after the press;
// nothing answers at the test services' song host, so web data knows nothing.
TEST_F(RunStart, DataSourceToggledDuringTheRunAppliesToTheNextFile) {
    CreateTargetDatabase(target);
    Stamp("a.mpg", 7);
    Known(7);
    StartOn(folder);
    ASSERT_TRUE(form->rb1->isChecked());
    QTimer::singleShot(0, form.get(), [&] { form->SpeedButton3->click(); });
    Run();
    EXPECT_EQ(MemoLines().front(), In("a.mpg") + " 网络数据库无此数据，数据添加失败。");
    EXPECT_TRUE(form->rb2->isChecked());
    EXPECT_TRUE(Column("bh").empty());
}

}  // namespace
}  // namespace testing_support
