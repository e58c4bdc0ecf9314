// Keys in E1: Tab moves on and leaves the log in front; a typed character
// brings the file list up.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "platform/gui/file_list_box.h"
#include "platform/gui/memo.h"
#include "tagquill_fixture.h"

namespace tagquill_test {
namespace {

using TabKeys = TagquillWindowTest;

TEST_F(TabKeys, OnlyTypedCharactersInE1BringTheListUp) {
    tagquill::TForm1& f = Start();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QApplication::setActiveWindow(&f);

    const struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool listShows;
    } cases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, false},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false},
        {"arrow", Qt::Key_Left, Qt::NoModifier, false},
        {"letter", Qt::Key_A, Qt::NoModifier, true},
    };
    for (const Case& c : cases) {
        f.FileListBox1->hide();
        f.E1->setFocus();
        QTest::keyClick(f.E1, c.key, c.modifiers);
        EXPECT_EQ(f.FileListBox1->isVisibleTo(&f), c.listShows) << c.name;
        EXPECT_EQ(f.Memo1->isVisibleTo(&f), true) << c.name;
    }

    // Tab from E1 runs on through the group's order and types nothing.
    f.FileListBox1->hide();
    f.E1->setFocus();
    std::vector<QWidget*> seen;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(seen, (std::vector<QWidget*>{f.BB1, f.chk2, f.Memo1, f.bb2}));
    EXPECT_FALSE(f.FileListBox1->isVisibleTo(&f));
    EXPECT_EQ(f.Memo1->toPlainText(), QString());
    EXPECT_EQ(f.E1->text(), QString("a"));
}

}  // namespace
}  // namespace tagquill_test
