// Tab pressed through the window runs the design order and types nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <vector>

#include "gui_support/lyrabin_fixture.h"

namespace {

using testing_support::LyrabinWindowTest;

// The controls that take the focus, E1 first, pressing Tab until it comes
// back to E1 (at most limit presses).
std::vector<QWidget*> TabRound(lyrabin::TForm1& f, size_t limit = 20) {
    QApplication::setActiveWindow(&f);
    f.E1->setFocus();
    std::vector<QWidget*> seen{QApplication::focusWidget()};
    while (seen.size() < limit) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == f.E1) break;
        seen.push_back(QApplication::focusWidget());
    }
    return seen;
}

TEST_F(LyrabinWindowTest, TabKeyRunsTheDesignOrderPastTheLog) {
    auto& f = Start();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(TabRound(f), (std::vector<QWidget*>{f.E1, f.BB1, f.chk2, f.Memo1, f.bb2, f.chk3,
                                                  f.E2, f.BitBtn1}));
    f.FileListBox1->show();
    EXPECT_EQ(TabRound(f), (std::vector<QWidget*>{f.E1, f.BB1, f.chk2, f.Memo1, f.bb2, f.chk3,
                                                  f.FileListBox1, f.E2, f.BitBtn1}));
    EXPECT_EQ(f.Memo1->toPlainText(), QString()) << "Tab types nothing into the log";
    EXPECT_EQ(f.E1->text(), QString());
    EXPECT_TRUE(world.dialogs->shown.empty());
}

}  // namespace
