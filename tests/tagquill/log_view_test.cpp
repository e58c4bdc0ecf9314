// The log shows its newest line after each run, the memo growing run by run,
// also when the operator had scrolled up.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include "gui_support/memo_view.h"
#include "platform/gui/memo.h"
#include "run_fixture.h"

namespace tagquill_test {
namespace {

using testing_support::LastLineInView;
using testing_support::LastLineShown;
using testing_support::LineInView;
using testing_support::WheelUp;
using LogView = RunTest;

TEST_F(LogView, NewestLineInViewAfterEachRun) {
    for (int i = 1; i <= 30; ++i)
        Song("S/song-" + std::to_string(i) + ".mpg", std::string(20, 'x'), {kMay2012, 0});
    tagquill::TForm1& f = Start();
    f.show();
    Choose(NoSlash(songs.file("S")), false);
    for (const char* run : {"first run", "second run"}) {
        f.bb2->click();
        ASSERT_EQ(MemoLines().back(), "文件总数：30,写入成功：30,写入失败：0") << run;
        EXPECT_EQ(LastLineShown(*f.Memo1), "文件总数：30,写入成功：30,写入失败：0") << run;
        EXPECT_FALSE(LineInView(*f.Memo1, 0)) << run << ": the log overflows the memo";
        // The operator scrolls up to read the run; the next run's lines come
        // into view all the same.
        WheelUp(*f.Memo1, 40);
        ASSERT_TRUE(LineInView(*f.Memo1, 0)) << run;
    }
    EXPECT_EQ(MemoLines().size(), 64u);
}

// A run started with a click on its button, as the operator starts it: the
// focus leaves the disabled button, and a long log still costs the memo
// only its newest lines until the operator turns to it.
TEST_F(LogView, LongRunStartedByAClickKeepsEveryLineForTheOperator) {
    const int files = 3 * 2 * gui::Memo::kKeptLines;
    for (int i = 1; i <= files; ++i)
        Song("S/song-" + std::to_string(i) + ".mpg", std::string(20, 'x'), {kMay2012, 0});
    tagquill::TForm1& f = Start();
    f.show();
    QApplication::setActiveWindow(&f);
    Choose(NoSlash(songs.file("S")), false);
    QTest::mouseClick(f.bb2, Qt::LeftButton);
    const std::vector<std::string> lines = MemoLines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(files + 2));
    EXPECT_FALSE(f.Memo1->hasFocus());
    EXPECT_LT(f.Memo1->document()->blockCount(), files) << "the older lines should wait aside";

    f.Memo1->setFocus();
    QCoreApplication::processEvents();
    QString shown;
    for (const auto& line : lines) shown += QString::fromStdString(line) + "\n";
    EXPECT_TRUE(f.Memo1->toPlainText() == shown);
    EXPECT_TRUE(LastLineInView(*f.Memo1));
}

}  // namespace
}  // namespace tagquill_test
