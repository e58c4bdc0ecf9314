// Every added line is one line of the memo whatever it holds, and one line
// can be replaced by its index wherever the memo keeps it at the moment.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <string>
#include <vector>

#include "gui_support/memo_view.h"
#include "gui_support/qt_app.h"
#include "platform/gui/memo.h"

namespace {

using Lines = std::vector<std::string>;

// Each case goes into the memo as one line, and each break character inside it is expected to show
// as one U+FFFD mark. CR LF counts as two marks, so a break pair is not merged into one.
TEST(MemoOneLine, BreaksInsideALineShowAsMarks) {
    // Qt widgets need an application object, and this plain TEST has no WidgetTest fixture to
    // provide one.
    testing_support::EnsureApplication();
    const struct Case {
        const char* name;
        std::string added;
        std::string shown;
    } cases[] = {
        {"line feed", "a\nb", "a\uFFFDb"},
        {"carriage return", "a\rb", "a\uFFFDb"},
        {"CR LF", "a\r\nb", "a\uFFFD\uFFFDb"},
        {"two line feeds", "a\n\nb", "a\uFFFD\uFFFDb"},
        {"line separator", "a\u2028b", "a\uFFFDb"},
        {"paragraph separator", "/ktv/歌\u2029曲.mpg", "/ktv/歌\uFFFD曲.mpg"},
        {"frame start", "a\uFDD0b", "a\uFFFDb"},
        {"frame end", "a\uFDD1b", "a\uFFFDb"},
        {"breaks only", "\r\n\u2029", "\uFFFD\uFFFD\uFFFD"},
        {"break at the end", "a\r", "a\uFFFD"},
        {"no break", "歌曲 song.mpg\t", "歌曲 song.mpg\t"},
        {"empty", "", ""},
    };
    // All cases go into one memo in order, so a break that slipped through would split a line and
    // shift every later line and the count.
    gui::Memo memo;
    Lines shown;
    for (const Case& c : cases) {
        memo.Add(c.added);
        shown.push_back(c.shown);
    }
    EXPECT_EQ(memo.Lines(), shown);
    EXPECT_EQ(memo.Count(), static_cast<int>(std::size(cases)));
    // One block per line and the empty place after the last break.
    EXPECT_EQ(memo.document()->blockCount(), static_cast<int>(std::size(cases)) + 1);

    // Replaced and set lines are marked alike.
    memo.SetLine(0, "x\ny");
    EXPECT_EQ(memo.Lines().front(), "x\uFFFDy");
    // SetLines replaces the whole content and marks breaks the same way Add and SetLine do.
    memo.SetLines({"p\u2029q", "r"});
    EXPECT_EQ(memo.Lines(), (Lines{"p\uFFFDq", "r"}));
}

// A log long enough that most of its lines wait aside, in a window whose
// focus is on another control, as during a run.
class MemoSetLine : public testing_support::WidgetTest {
  protected:
    // The memo is filled while another control has the focus, with events let through every 20
    // lines, so its document keeps only the newest lines and sets the older ones aside.
    MemoSetLine() {
        memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo.setGeometry(0, 30, 462, 113);
        window.resize(480, 160);
        window.show();
        QApplication::setActiveWindow(&window);
        other->setFocus();
        for (int i = 0; i < kLines; ++i) {
            added.push_back("line " + std::to_string(i));
            memo.Add(added.back());
            if (i % 20 == 19) QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        // The listener is connected only after the fill, so `changes` records what each SetLine
        // does to the document and nothing of the loading.
        QObject::connect(memo.document(), &QTextDocument::contentsChange,
                         [this](int from, int removed, int add) {
                             changes.push_back({from, removed, add});
                         });
    }
    // This is well over what the document keeps while following the end, so a share of the lines
    // is always aside.
    static constexpr int kLines = 3 * gui::Memo::kKeptLines + 7;
    // Change holds contentsChange's three arguments, and the defaulted == lets the recorded vector
    // be compared with the expected one in one step.
    struct Change {
        int from, removed, added;
        bool operator==(const Change&) const = default;
    };
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);
    gui::Memo& memo = *new gui::Memo(&window);
    Lines added;
    std::vector<Change> changes;
};

TEST_F(MemoSetLine, ReplacesExactlyThatLineWhereverItIsKept) {
    // blockCount includes the empty block after the last break. If it is 100, then 99 lines are in
    // the document, `aside` is kLines − 99, and line index `aside` is document block 0.
    const int inDocument = memo.document()->blockCount() - 1;
    const int aside = kLines - inDocument;
    ASSERT_GT(aside, 0) << "older lines should wait aside";
    const struct Case {
        const char* name;
        int index;
        bool inDocument;  // else aside, or no line at all
    } cases[] = {
        {"first line", 0, false},       {"aside", aside / 2, false},
        {"last aside", aside - 1, false}, {"first in the document", aside, true},
        {"last line", kLines - 1, true},  {"past the end", kLines, false},
        {"negative", -1, false},
    };
    Lines expected = added;
    // The scroll position is saved here to check that no SetLine, in the document or aside, moves
    // the view.
    const int view = memo.verticalScrollBar()->value();
    for (const Case& c : cases) {
        changes.clear();
        // The new text holds a line feed, so each expected line gets the mark in its place.
        const std::string text = "new\n" + std::to_string(c.index);
        // Indices −1 and kLines name no line: SetLine must leave every line alone and Count must
        // stay kLines.
        const bool exists = c.index >= 0 && c.index < kLines;
        std::vector<Change> edit;
        if (c.inDocument) {
            const QTextBlock block = memo.document()->findBlockByNumber(c.index - aside);
            // The expected single change starts at the block, removes its length minus the block
            // separator, and adds the new text's UTF-16 length. The mark replacing "\n" is one
            // unit too, so the sizes agree.
            edit.push_back({block.position(), block.length() - 1,
                            static_cast<int>(QString::fromStdString(text).size())});
        }
        memo.SetLine(c.index, text);
        if (exists) expected[static_cast<size_t>(c.index)] = "new\uFFFD" + std::to_string(c.index);
        EXPECT_EQ(memo.Lines(), expected) << c.name;
        EXPECT_EQ(memo.Count(), kLines) << c.name;
        // The document changes at that line only: nothing is rebuilt.
        EXPECT_TRUE(changes == edit) << c.name << ": " << changes.size() << " changes";
        EXPECT_EQ(memo.verticalScrollBar()->value(), view) << c.name << ": the view moved";
    }
    EXPECT_EQ(testing_support::LastLineShown(memo), expected.back());

    // The replaced lines come back with the others.
    memo.setFocus();
    QCoreApplication::processEvents();
    QString whole;
    for (const auto& line : expected) whole += QString::fromStdString(line) + "\n";
    EXPECT_TRUE(memo.toPlainText() == whole);
    // SetLine still works once every line is in the document.
    memo.SetLine(1, "after");
    expected[1] = "after";
    EXPECT_EQ(memo.Lines(), expected);
}

TEST_F(MemoSetLine, ReplacesALineNotYetInTheDocument) {
    // No events run after these two Adds, so neither has reached the document yet.
    memo.Add("waiting");
    memo.Add("also waiting");
    // Index kLines is "waiting", the first of the pending lines. Count kLines + 2 shows that the
    // replacement did not add a line.
    memo.SetLine(kLines, "replaced");
    EXPECT_EQ(memo.Lines().back(), "also waiting");
    EXPECT_EQ(memo.Lines()[kLines], "replaced");
    EXPECT_EQ(memo.Count(), kLines + 2);
}

}  // namespace
