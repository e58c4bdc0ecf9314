// The log shows its newest line after a run, after an undo and after the next
// run, also when the operator had scrolled up.
#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <functional>

#include "gui_support/memo_view.h"
#include "lyrabin_run/run_fixture.h"
#include "platform/gui/memo.h"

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

    // Before the undo and the second run the operator scrolls up to read the
    // run: what they add comes into view all the same.
    const struct Step {
        const char* name;
        std::function<void()> act;
        const char* lastLine;
    } steps[] = {
        {"run", [this] { Run(); }, "操作完成，操作总数：30, 成功数：30,更名失败数：0,无记录数：0"},
        {"undo", [this] { Undo(); }, "撤消操作完成， 更名撤消数： 30，记录撤消数： 30"},
        {"second run", [this] { Run(); },
         "操作完成，操作总数：30, 成功数：30,更名失败数：0,无记录数：0"},
    };
    for (const Step& step : steps) {
        if (&step != &steps[0]) {
            WheelUp(*form->Memo1, 40);
            ASSERT_TRUE(LineInView(*form->Memo1, 0)) << step.name;
        }
        step.act();
        ASSERT_EQ(MemoLines().back(), step.lastLine) << step.name;
        EXPECT_EQ(LastLineShown(*form->Memo1), step.lastLine) << step.name;
        EXPECT_FALSE(LineInView(*form->Memo1, 0)) << step.name << ": the log overflows the memo";
    }
}

// A run started with a click on its button, as the operator starts it: the
// focus leaves the disabled button, and a long log still costs the memo
// only its newest lines until the operator turns to it.
TEST_F(LogView, LongRunStartedByAClickKeepsEveryLineForTheOperator) {
    CreateTargetDatabase(target);
    const int files = 3 * 2 * gui::Memo::kKeptLines;
    for (int i = 1; i <= files; ++i) {
        Stamp("song" + std::to_string(100000 + i) + ".mpg", i);
        Known(i);
    }
    StartOn(folder);
    form->show();
    QApplication::setActiveWindow(form.get());
    QTest::mouseClick(form->bb2, Qt::LeftButton);
    const std::vector<std::string> lines = MemoLines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(files + 2));
    ASSERT_EQ(lines.back(), "操作完成，操作总数：" + std::to_string(files) + ", 成功数：" +
                                std::to_string(files) + ",更名失败数：0,无记录数：0");
    EXPECT_FALSE(form->Memo1->hasFocus());
    EXPECT_LT(form->Memo1->document()->blockCount(), files) << "the older lines should wait aside";

    form->Memo1->setFocus();
    QCoreApplication::processEvents();
    QString shown;
    for (const auto& line : lines) shown += QString::fromStdString(line) + "\n";
    EXPECT_TRUE(form->Memo1->toPlainText() == shown);
    EXPECT_TRUE(LastLineInView(*form->Memo1));
}

}  // namespace
}  // namespace testing_support
