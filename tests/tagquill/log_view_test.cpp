// The log shows its newest line after each run, the memo growing run by run.
#include <QAbstractButton>

#include "gui_support/memo_view.h"
#include "platform/gui/memo.h"
#include "run_fixture.h"

namespace tagquill_test {
namespace {

using testing_support::LastLineInView;
using testing_support::LineInView;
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
        EXPECT_TRUE(LastLineInView(*f.Memo1)) << run;
        EXPECT_FALSE(LineInView(*f.Memo1, 0)) << run << ": the log overflows the memo";
    }
    EXPECT_EQ(MemoLines().size(), 64u);
}

}  // namespace
}  // namespace tagquill_test
