#pragma once
// What part of a memo's text the operator sees.
#include <QApplication>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>
#include <string>

namespace testing_support {

namespace memo_view_detail {

// Whether the whole block lies inside the memo's visible area.
inline bool BlockInView(QPlainTextEdit& memo, const QTextBlock& block) {
    if (!block.isValid()) return false;
    QTextCursor start(block), end(block);
    end.movePosition(QTextCursor::EndOfBlock);
    const QRect view = memo.viewport()->rect();
    return view.contains(memo.cursorRect(start)) && view.contains(memo.cursorRect(end));
}

// The empty place after the final break is no line.
inline QTextBlock SkipEndPlace(QTextBlock block) {
    if (block.isValid() && !block.next().isValid() && block.length() <= 1 &&
        block.previous().isValid())
        return block.previous();
    return block;
}

}  // namespace memo_view_detail

// Whether the whole of the line-th line (0 first, -1 the last, not counting
// the empty place after the final break) lies inside the memo's visible area,
// once the pending events have run.
inline bool LineInView(QPlainTextEdit& memo, int line) {
    QCoreApplication::processEvents();
    QTextDocument* doc = memo.document();
    const QTextBlock block = line >= 0 ? doc->findBlockByNumber(line)
                                       : memo_view_detail::SkipEndPlace(doc->lastBlock());
    return memo_view_detail::BlockInView(memo, block);
}

inline bool LastLineInView(QPlainTextEdit& memo) { return LineInView(memo, -1); }

// The text of the lowest line wholly in view, or "(none)".
inline std::string LastLineShown(QPlainTextEdit& memo) {
    QCoreApplication::processEvents();
    const QRect view = memo.viewport()->rect();
    QTextBlock block = memo_view_detail::SkipEndPlace(
        memo.cursorForPosition(QPoint(view.left() + 1, view.bottom() - 1)).block());
    // A line taller than the view is no line in view; a few steps up suffice.
    for (int step = 0; step < 50 && block.isValid(); ++step, block = block.previous())
        if (memo_view_detail::BlockInView(memo, block)) return block.text().toStdString();
    return "(none)";
}

// Turns the wheel up over the memo, the given number of notches (a notch
// scrolls a page at most).
inline void WheelUp(QPlainTextEdit& memo, int notches) {
    const QPoint at(10, 10);
    for (int notch = 0; notch < notches; ++notch) {
        QWheelEvent wheel(at, memo.viewport()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(memo.viewport(), &wheel);
    }
}

}  // namespace testing_support
