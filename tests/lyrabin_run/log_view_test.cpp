// The log shows its newest line after a run, after an undo and after the next run.
#include <functional>

#include "gui_support/memo_view.h"
#include "lyrabin_run/run_fixture.h"

namespace testing_support {
namespace {

using LogView = ImportRunTest;

TEST_F(LogView, NewestLineInViewAfterRunUndoAndSecondRun) {
    CreateTargetDatabase(target);
    for (int i = 1; i <= 30; ++i) {
        Stamp("song" + std::to_string(100 + i) + ".mpg", i);
        Known(i);
    }
    StartOn(folder);
    form->show();

    const struct Step {
        const char* name;
        std::function<void()> act;
        const char* lastLine;
    } steps[] = {
        {"run", [this] { Run(); }, "操作完成，操作总数：30, 成功数：30,更名失败数：0,无记录数：0"},
        {"undo", [this] { Undo(); }, "撤消操作完成， 更名撤消数： 30，记录撤消数： 30"},
        {"second run", [this] { Run(); }, "操作完成，操作总数：30, 成功数：30,更名失败数：0,无记录数：0"},
    };
    for (const Step& step : steps) {
        step.act();
        ASSERT_EQ(MemoLines().back(), step.lastLine) << step.name;
        EXPECT_TRUE(LastLineInView(*form->Memo1)) << step.name;
        EXPECT_FALSE(LineInView(*form->Memo1, 0)) << step.name << ": the log overflows the memo";
    }
}

}  // namespace
}  // namespace testing_support
