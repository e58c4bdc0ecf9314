#include "platform/gui/memo.h"

#include <QMetaObject>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/lines_file.h"

namespace gui {

// The text holds each line followed by a line break, as the memo control
// keeps it; a text that does not end in a break (typed by the operator) has
// one more line.
Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word longer than the width breaks where the width ends, as in the
    // platform's memo; a long path stays readable.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
}

void Memo::Clear() {
    pending_.clear();
    clear();
    followedAt_ = 0;
}

void Memo::Add(const std::string& line) {
    pending_ += QString::fromStdString(line);
    pending_ += QChar('\n');
    if (!flushPosted_) {
        flushPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                flushPosted_ = false;
                Flush();
            },
            Qt::QueuedConnection);
    }
}

void Memo::Flush() {
    if (pending_.isEmpty()) return;
    QString text;
    text.swap(pending_);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (!document()->isEmpty() && cursor.block().length() > 1) text.prepend(QChar('\n'));
    // The view follows the end while it is where the memo last put it or at
    // the end; one the operator has moved up stays where it is.
    QScrollBar* bar = verticalScrollBar();
    const bool follow = bar->value() == followedAt_ || bar->value() >= bar->maximum();
    cursor.insertText(text);
    if (follow) {
        // The caret goes after the newest line's break and the view shows
        // it, as the line-adding of the platform's memo does.
        cursor.movePosition(QTextCursor::End);
        setTextCursor(cursor);
        ensureCursorVisible();
        bar->setValue(bar->maximum());
        followedAt_ = bar->value();
    }
}

bool Memo::event(QEvent* e) {
    // Typing, painting or anything else sees the lines added so far.
    if (!pending_.isEmpty()) Flush();
    return QPlainTextEdit::event(e);
}

void Memo::SetLines(const std::vector<std::string>& lines) {
    pending_.clear();
    QString text;
    for (const auto& line : lines) text += QString::fromStdString(line) + QChar('\n');
    setPlainText(text);
    followedAt_ = 0;
}

// Reading the lines puts the waiting ones into the document first.
std::vector<std::string> Memo::Lines() const {
    const_cast<Memo*>(this)->Flush();
    std::vector<std::string> lines;
    const QTextDocument* doc = document();
    if (doc->isEmpty()) return lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // The block after the last break is no line of its own while empty.
        if (!b.next().isValid() && b.length() <= 1) break;
        QString t = b.text();
        t.replace(QChar::LineSeparator, QChar('\n'));
        lines.push_back(t.toStdString());
    }
    return lines;
}

int Memo::Count() const {
    const_cast<Memo*>(this)->Flush();
    const QTextDocument* doc = document();
    if (doc->isEmpty()) return 0;
    return doc->blockCount() - (doc->lastBlock().length() <= 1 ? 1 : 0);
}

void Memo::SaveToFile(const std::string& path) const { platform::SaveLines(path, Lines()); }

void Memo::LoadFromFile(const std::string& path) { SetLines(platform::LoadLines(path)); }

}  // namespace gui
