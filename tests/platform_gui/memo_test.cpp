/*
 * Exercises gui::Memo as a list of lines and as a view: adding, setting, clearing and reading
 * lines, when added lines reach the shown text, its CR LF line files and their failures, and how
 * the view follows the newest line. MemoTest holds a memo that is not shown. MemoViewTest shows
 * one at the windows' size without scroll bars, so only the memo's own scrolling keeps the newest
 * line visible.
 */
#include "platform/gui/memo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "gui_support/memo_view.h"
#include "gui_support/qt_app.h"
#include "platform/errors.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using Lines = std::vector<std::string>;

class MemoTest : public testing_support::WidgetTest {
protected:
    gui::Memo memo;
};

TEST_F(MemoTest, AddedLinesAreTheMemosLines) {
    EXPECT_EQ(memo.Count(), 0);
    EXPECT_TRUE(memo.Lines().empty());
    memo.Add("first");
    // An empty added line still counts as a line.
    memo.Add("");
    memo.Add("第三");
    EXPECT_EQ(memo.Lines(), (Lines{"first", "", "第三"}));
    EXPECT_EQ(memo.Count(), 3);
    memo.Clear();
    EXPECT_EQ(memo.Count(), 0);
    // After Clear, one empty line is one line, which differs from the empty memo that Clear left.
    memo.Add("");
    EXPECT_EQ(memo.Lines(), Lines{""});
}

TEST_F(MemoTest, TypedTextWithoutFinalBreakCountsItsLastLine) {
    // The text has no final break, yet "b" is still a line, and the next Add goes on its own line
    // instead of joining "b".
    memo.setPlainText("a\nb");
    EXPECT_EQ(memo.Lines(), (Lines{"a", "b"}));
    memo.Add("c");
    EXPECT_EQ(memo.Lines(), (Lines{"a", "b", "c"}));
}

// The shown text catches up whenever events are processed, as during a run.
TEST_F(MemoTest, AddedLinesReachTheShownTextWhenEventsRun) {
    memo.setPlainText("typed");
    memo.Add("one");
    memo.Add("二");
    // Add alone need not update the shown text. Once events run, the typed text gets a break and
    // each added line ends in a line feed.
    QCoreApplication::processEvents();
    EXPECT_EQ(memo.toPlainText().toStdString(), "typed\none\n二\n");

    struct Case {
        const char* name;
        std::function<void()> after;
        const char* shown;
    } cases[] = {
        {"cleared", [&] { memo.Clear(); }, ""},
        {"lines set", [&] { memo.SetLines({"set"}); }, "set\n"},
        {"read", [&] { EXPECT_EQ(memo.Count(), 4); }, "typed\none\n二\nwaiting\n"},
    };
    for (const auto& c : cases) {
        // Each case starts with one line pending and checks the shown text both before and after
        // events run. A read such as Count must show "waiting" at once, and Clear or SetLines must
        // not let it reappear later.
        memo.setPlainText("typed\none\n二\n");
        memo.Add("waiting");
        c.after();
        EXPECT_EQ(memo.toPlainText().toStdString(), c.shown) << c.name;
        QCoreApplication::processEvents();
        EXPECT_EQ(memo.toPlainText().toStdString(), c.shown) << c.name;
    }

    // The memo is deleted with a line still pending. The following processEvents must not reach
    // it, and this part passes by not crashing.
    auto* gone = new gui::Memo;
    gone->Add("never shown");
    delete gone;
    QCoreApplication::processEvents();
}

TEST_F(MemoTest, LongLinesStayWholeWhateverTheWidth) {
    // At 60 pixels wide the 300-character line wraps over many rows, but Lines still returns it as
    // one line.
    memo.resize(60, 100);
    memo.show();
    const std::string longLine(300, 'x');
    memo.Add(longLine);
    memo.Add("short");
    EXPECT_EQ(memo.Lines(), (Lines{longLine, "short"}));
}

TEST_F(MemoTest, SavesAndLoadsLineFiles) {
    TempDir dir;
    memo.SetLines({"MemoHis"});
    memo.SaveToFile(dir.file("one.txt"));
    // Each saved line ends in CR LF, the last one included.
    EXPECT_EQ(TempDir::read(dir.file("one.txt")), "MemoHis\r\n");

    // CR, LF and CR LF each end a line, and a final line without a break still counts. Its bytes
    // are expected to read back as the characters in the assertion.
    dir.write("in.txt", "a\rb\nc\r\n\xB8\xE8\xC7\xFA");
    memo.LoadFromFile(dir.file("in.txt"));
    EXPECT_EQ(memo.Lines(), (Lines{"a", "b", "c", "歌曲"}));

    memo.Clear();
    // An empty memo saves zero bytes, and loading an empty file gives no lines rather than one
    // empty line.
    memo.SaveToFile(dir.file("empty.txt"));
    EXPECT_EQ(TempDir::read(dir.file("empty.txt")), "");
    memo.LoadFromFile(dir.file("empty.txt"));
    EXPECT_EQ(memo.Count(), 0);
}

TEST_F(MemoTest, FileFailuresRaiseAndKeepTheLines) {
    TempDir dir;
    memo.SetLines({"kept"});
    // A load from a missing file and a save into a missing folder each throw their own error, and
    // neither touches the lines already held.
    EXPECT_THROW(memo.LoadFromFile(dir.file("missing.txt")), platform::FileOpenError);
    EXPECT_THROW(memo.SaveToFile(dir.file("missing/out.txt")), platform::FileCreateError);
    EXPECT_EQ(memo.Lines(), Lines{"kept"});
}

}  // namespace

// The memo as the windows place it: no scroll bars, a few lines high.
class MemoViewTest : public testing_support::WidgetTest {
protected:
    MemoViewTest() {
        memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo.resize(462, 113);
        memo.show();
    }
    void AddLines(int count, const std::string& prefix) {
        for (int i = 0; i < count; ++i) memo.Add(prefix + std::to_string(i));
    }
    gui::Memo memo;
};

TEST_F(MemoViewTest, NewestLineStaysInViewWhileLinesArrive) {
    using testing_support::LastLineInView;
    using testing_support::LineInView;
    // 30 lines overflow the 113-pixel height, so the first line must be out of view.
    AddLines(30, "line ");
    EXPECT_TRUE(LastLineInView(memo));
    EXPECT_FALSE(LineInView(memo, 0)) << "the lines must overflow the memo";
    // A wrapped line and lines added one event at a time.
    memo.Add(std::string(150, 'w'));
    EXPECT_TRUE(LastLineInView(memo));
    for (int i = 0; i < 5; ++i) {
        memo.Add("one at a time " + std::to_string(i));
        EXPECT_TRUE(LastLineInView(memo)) << i;
    }
    memo.Clear();
    // After Clear, three lines fit, so the view must not stay scrolled from before.
    AddLines(3, "fits ");
    EXPECT_TRUE(LineInView(memo, 0));
    EXPECT_TRUE(LastLineInView(memo));
}

// Wherever the operator scrolled, the newest line comes into view with the
// caret after it, and the top of the log stays within reach.
TEST_F(MemoViewTest, AddedLineComesIntoViewAfterTheOperatorScrolledUp) {
    using testing_support::LastLineShown;
    using testing_support::LineInView;
    struct Case {
        const char* name;
        std::function<void()> scrollUp;
    } cases[] = {
        {"keys", [&] { QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier); }},
        {"wheel", [&] { testing_support::WheelUp(memo, 20); }},
        {"bar", [&] { memo.verticalScrollBar()->setValue(0); }},
    };
    for (const auto& c : cases) {
        memo.Clear();
        AddLines(30, "first run ");
        ASSERT_EQ(LastLineShown(memo), "first run 29") << c.name;
        c.scrollUp();
        ASSERT_TRUE(LineInView(memo, 0)) << c.name;
        // A single Add after the operator scrolled up brings the view to the end, moves the first
        // line out of view and puts the caret at the end.
        memo.Add("undo 0");
        EXPECT_EQ(LastLineShown(memo), "undo 0") << c.name;
        EXPECT_FALSE(LineInView(memo, 0)) << c.name;
        EXPECT_TRUE(memo.textCursor().atEnd()) << c.name;
        // A batch that arrives in one go too.
        c.scrollUp();
        AddLines(5, "second run ");
        EXPECT_EQ(LastLineShown(memo), "second run 4") << c.name;
        // Following the newest line does not pin the view: Ctrl+Home still reaches the first line.
        QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_TRUE(LineInView(memo, 0)) << c.name << ": the top stays reachable";
    }
}

// The tab order runs before, then log, then after. Tab from the log must move the focus on and
// insert no tab into its empty text.
TEST_F(MemoViewTest, TabMovesTheFocusOnAndTypesNothing) {
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* log = new gui::Memo(&window);
    auto* after = new QLineEdit(&window);
    QWidget::setTabOrder(before, log);
    QWidget::setTabOrder(log, after);
    window.show();
    QApplication::setActiveWindow(&window);
    log->setFocus();
    QTest::keyClick(log, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(log->toPlainText(), QString());
}
