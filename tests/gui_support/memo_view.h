#pragma once
// What part of a memo's text the operator sees.
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace testing_support {

// Whether the whole of the line-th line (0 first, -1 the last, not counting
// the empty place after the final break) lies inside the memo's visible area,
// once the pending events have run.
inline bool LineInView(QPlainTextEdit& memo, int line) {
    QCoreApplication::processEvents();
    QTextDocument* doc = memo.document();
    QTextBlock block = line >= 0 ? doc->findBlockByNumber(line) : doc->lastBlock();
    if (line < 0 && block.length() <= 1 && block.previous().isValid()) block = block.previous();
    if (!block.isValid()) return false;
    QTextCursor start(block), end(block);
    end.movePosition(QTextCursor::EndOfBlock);
    const QRect view = memo.viewport()->rect();
    return view.contains(memo.cursorRect(start)) && view.contains(memo.cursorRect(end));
}

inline bool LastLineInView(QPlainTextEdit& memo) { return LineInView(memo, -1); }

}  // namespace testing_support
