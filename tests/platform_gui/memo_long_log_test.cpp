// A log far longer than the memo shows: its lines are whole whatever part of
// them the document holds at the moment, and all of them are there once the
// operator reaches for the memo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gui_support/memo_view.h"
#include "gui_support/qt_app.h"
#include "platform/gui/memo.h"
#include "support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;
using testing_support::LastLineInView;
using testing_support::LineInView;

// Where two long logs part, or "" when they are the same: a whole log in a
// failure message would bury it.
std::string Difference(const Lines& got, const Lines& expected) {
    for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
        const std::string g = i < got.size() ? got[i] : "(none)";
        const std::string e = i < expected.size() ? expected[i] : "(none)";
        if (g != e) return "line " + std::to_string(i) + ": \"" + g + "\" instead of \"" + e + "\"";
    }
    return "";
}

Lines TextLines(const QString& text) {
    Lines lines;
    for (const auto& l : text.split(QChar('\n'))) lines.push_back(l.toStdString());
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Far more lines than the document keeps while following the end.
constexpr int kLines = 6 * gui::Memo::kKeptLines;

// The memo in a window, as the programs place it, with the focus on
// another control, as after a click on a run's button.
class MemoLongLogTest : public testing_support::WidgetTest {
  protected:
    MemoLongLogTest() {
        memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo.setGeometry(0, 30, 462, 113);
        window.resize(480, 160);
        window.show();
        QApplication::setActiveWindow(&window);
        other->setFocus();
        QCoreApplication::processEvents();
    }
    // Added in batches, events running between them, as during a run.
    Lines AddLog(int count, const std::string& prefix = "line ") {
        return AddLog(memo, count, prefix);
    }
    static Lines AddLog(gui::Memo& to, int count, const std::string& prefix = "line ",
                        int batch = 100) {
        Lines added;
        for (int i = 0; i < count; ++i) {
            added.push_back(prefix + std::to_string(i));
            to.Add(added.back());
            if (i % batch == batch - 1) QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        return added;
    }
    // What the memo reads back when its text is all in its document.
    static Lines Reference(const Lines& added) {
        gui::Memo whole;
        whole.SetLines(added);
        return whole.Lines();
    }
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);
    gui::Memo& memo = *new gui::Memo(&window);
};

// Batches smaller and larger than what the document keeps, as the event
// loop gets its turn more or less often.
constexpr int kBatches[] = {37, 300, kLines};

TEST_F(MemoLongLogTest, EveryLineReadsBackWhileOnlyTheNewestAreInTheDocument) {
    // Line breaks of every kind inside added lines, one that ends in CR and
    // so joins the break after it, soft breaks and empty lines.
    const std::string odd[] = {
        "a\rb", "c\r\nd",        "e\r", "f\xe2\x80\xa9g", "h\xe2\x80\xa8i", "j\xef\xb7\x90k",
        "",     "歌曲 song.mpg", "\r"};
    for (int batch : kBatches) {
        SCOPED_TRACE("batch " + std::to_string(batch));
        memo.Clear();
        Lines added;
        for (int i = 0; i < kLines; ++i) {
            added.push_back(odd[i % std::size(odd)] + std::to_string(i));
            memo.Add(added.back());
            if (i % batch == batch - 1) QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        ASSERT_LT(memo.document()->blockCount(), kLines) << "older lines should wait aside";
        const Lines expected = Reference(added);
        EXPECT_EQ(Difference(memo.Lines(), expected), "");
        EXPECT_EQ(memo.Count(), static_cast<int>(expected.size()));
        EXPECT_TRUE(LastLineInView(memo));

        // The saved log is the one a memo holding all its lines saves.
        testing_support::TempDir dir;
        memo.SaveToFile(dir.file("log.txt"));
        gui::Memo whole;
        whole.SetLines(added);
        whole.SaveToFile(dir.file("whole.txt"));
        EXPECT_TRUE(testing_support::TempDir::read(dir.file("log.txt")) ==
                    testing_support::TempDir::read(dir.file("whole.txt")));
    }
}

TEST_F(MemoLongLogTest, TypedTextWithoutBreakStaysTheLineBeforeTheAddedOnes) {
    for (int batch : kBatches) {
        SCOPED_TRACE("batch " + std::to_string(batch));
        memo.setPlainText("typed");
        const Lines added = AddLog(memo, kLines, "line ", batch);
        Lines expected{"typed"};
        expected.insert(expected.end(), added.begin(), added.end());
        EXPECT_EQ(Difference(memo.Lines(), expected), "");
    }
}

TEST_F(MemoLongLogTest, OperatorReachingForTheMemoFindsEveryLineInIt) {
    struct Case {
        const char* name;
        std::function<void()> act;
        bool viewStays;  // the view still shows the end afterwards
    } cases[] = {
        {"focus", [&] { memo.setFocus(); }, true},
        {"click", [&] { QTest::mouseClick(memo.viewport(), Qt::LeftButton); }, true},
        {"wheel",
         [&] {
             QPoint at(10, 10);
             QWheelEvent wheel(at, memo.viewport()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(memo.viewport(), &wheel);
         },
         false},
        {"key", [&] { QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier); }, false},
    };
    for (const auto& c : cases) {
        other->setFocus();
        memo.Clear();
        const Lines added = AddLog(kLines);
        ASSERT_LT(memo.document()->blockCount(), kLines) << c.name;
        c.act();
        QCoreApplication::processEvents();
        EXPECT_EQ(Difference(TextLines(memo.toPlainText()), added), "") << c.name;
        EXPECT_EQ(Difference(memo.Lines(), added), "") << c.name;
        if (c.viewStays) {
            EXPECT_TRUE(LastLineInView(memo)) << c.name;
        }
    }
    // At the top, the log's own first line is the first in view.
    EXPECT_TRUE(LineInView(memo, 0));
}

// Lines that arrive while the operator has the memo stay in its document,
// so his keys never wait for the older ones.
TEST_F(MemoLongLogTest, MemoWithTheFocusKeepsEveryLineInItsDocument) {
    memo.setFocus();
    const Lines added = AddLog(kLines);
    EXPECT_EQ(Difference(TextLines(memo.toPlainText()), added), "");
    EXPECT_TRUE(LastLineInView(memo));
}

TEST_F(MemoLongLogTest, LinesAddedAfterTheOperatorLookedAreKeptInOrder) {
    Lines added = AddLog(kLines, "run ");
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    const Lines more = AddLog(kLines, "undo ");
    added.insert(added.end(), more.begin(), more.end());
    EXPECT_EQ(Difference(memo.Lines(), added), "");
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Difference(TextLines(memo.toPlainText()), added), "");
}

// Bringing the lines back is no edit of the operator's: undo takes back his
// typing only.
TEST_F(MemoLongLogTest, UndoTakesBackTypingNotTheReturnedLines) {
    const Lines added = AddLog(kLines);
    memo.setFocus();
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&memo, "typed");
    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Difference(memo.Lines(), added), "");
}

TEST_F(MemoLongLogTest, TextReplacedFromOutsideReplacesTheWholeLog) {
    AddLog(kLines);
    memo.setPlainText("replaced");
    EXPECT_EQ(memo.Lines(), Lines{"replaced"});
    AddLog(kLines);
    memo.clear();
    EXPECT_EQ(memo.Count(), 0);
}

}  // namespace
