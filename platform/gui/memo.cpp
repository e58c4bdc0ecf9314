#include "platform/gui/memo.h"

#include <QEvent>
#include <QMetaObject>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <iterator>

#include "platform/lines_file.h"

namespace gui {
namespace {

// The characters at which the document starts a new block; CR LF is one.
bool IsBreak(QChar c) {
    return c == QChar('\n') || c == QChar('\r') || c == QChar::ParagraphSeparator ||
           c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

// Cuts a text that ends in a break where the document would start its
// blocks, giving each line's start and length to line; the count of lines.
template <class Line>
qsizetype CutLines(const QString& text, Line&& line) {
    qsizetype n = 0, start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsBreak(text[i])) continue;
        line(start, i - start);
        ++n;
        if (text[i] == QChar('\r') && i + 1 < text.size() && text[i + 1] == QChar('\n')) ++i;
        start = i + 1;
    }
    return n;
}

qsizetype BreakCount(const QString& text) {
    return CutLines(text, [](qsizetype, qsizetype) {});
}

// The document's lines: its blocks but the empty one after the last break.
std::vector<QString> DocumentLines(const QTextDocument* doc) {
    std::vector<QString> lines;
    lines.reserve(static_cast<size_t>(doc->blockCount()));
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!b.next().isValid() && b.length() <= 1) break;
        lines.push_back(b.text());
    }
    return lines;
}

// The lines, each followed by a break.
template <class It>
QString Joined(It first, It last) {
    qsizetype size = 0;
    for (It it = first; it != last; ++it) size += it->size() + 1;
    QString text;
    text.reserve(size);
    for (It it = first; it != last; ++it) {
        text += *it;
        text += QChar('\n');
    }
    return text;
}

std::string LineText(QString t) {
    t.replace(QChar::LineSeparator, QChar('\n'));
    return t.toStdString();
}

// Changes the document without an undo step: the lines moved between the
// document and the aside are no edit of the operator's.
struct OwnEdit {
    OwnEdit(QTextDocument* doc, bool& flag)
        : doc_(doc), flag_(flag), undo_(doc->isUndoRedoEnabled()) {
        flag_ = true;
        doc_->setUndoRedoEnabled(false);
    }
    ~OwnEdit() {
        doc_->setUndoRedoEnabled(undo_);
        flag_ = false;
    }
    QTextDocument* doc_;
    bool& flag_;
    bool undo_;
};

}  // namespace

// The text holds each line followed by a line break, as the memo control
// keeps it; a text that does not end in a break (typed by the operator) has
// one more line.
Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word longer than the width breaks where the width ends, as in the
    // platform's memo; a long path stays readable.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
    // Text replaced from outside (setPlainText, clear) replaces the lines
    // kept aside as well.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int from, int removed, int added) {
                if (ownEdit_ || older_.empty() || from != 0) return;
                const int before = document()->characterCount() - added + removed;
                if (removed > 0 && removed >= before - 1) older_.clear();
            });
}

void Memo::Clear() {
    pending_.clear();
    older_.clear();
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
    // A memo with the focus is in the operator's hands: it keeps all its
    // lines, so no key of his waits for the older ones to come back.
    const bool mayKeepAside = follow && !hasFocus();
    const qsizetype added = mayKeepAside ? BreakCount(text) : 0;
    if (mayKeepAside && document()->blockCount() + added > 2 * kKeptLines) {
        KeepNewest(std::move(text), added);
        cursor = QTextCursor(document());
    } else {
        cursor.insertText(text);
    }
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

void Memo::KeepNewest(QString text, qsizetype added) {
    QTextDocument* doc = document();
    // The last block is empty or a line whose break the text brings.
    const qsizetype complete = doc->blockCount() - 1;
    OwnEdit edit(doc, ownEdit_);
    if (added < kKeptLines) {
        // A few lines: the oldest blocks go aside and the text follows the
        // rest, so no line is put into the document twice.
        const qsizetype aside = std::max<qsizetype>(0, complete + added - kKeptLines);
        QTextBlock b = doc->begin();
        for (qsizetype i = 0; i < aside; ++i, b = b.next()) older_.push_back(b.text());
        QTextCursor head(doc);
        head.setPosition(b.position(), QTextCursor::KeepAnchor);
        head.removeSelectedText();
        QTextCursor end(doc);
        end.movePosition(QTextCursor::End);
        end.insertText(text);
        return;
    }
    // Many lines: all the document's go aside, and only the newest of the
    // text's come in.
    std::vector<QString> lines = DocumentLines(doc);
    lines.reserve(static_cast<size_t>(complete + added + 1));
    // A last line without its break got it at the front of the text.
    if (doc->lastBlock().length() > 1) text.remove(0, 1);
    CutLines(text, [&](qsizetype start, qsizetype length) {
        lines.push_back(text.mid(start, length));
    });
    const size_t keep = std::min(lines.size(), static_cast<size_t>(kKeptLines));
    const auto firstKept = lines.end() - static_cast<std::ptrdiff_t>(keep);
    older_.insert(older_.end(), std::make_move_iterator(lines.begin()),
                  std::make_move_iterator(firstKept));
    doc->setPlainText(Joined(firstKept, lines.end()));
}

void Memo::Restore() {
    if (older_.empty()) return;
    const QString text = Joined(older_.begin(), older_.end());
    std::vector<QString>().swap(older_);
    // The view keeps its distance from the end, so a view that follows the
    // end still does.
    QScrollBar* bar = verticalScrollBar();
    const bool followed = bar->value() == followedAt_;
    const int fromEnd = bar->maximum() - bar->value();
    {
        OwnEdit edit(document(), ownEdit_);
        QTextCursor(document()).insertText(text);
    }
    bar->setValue(bar->maximum() - fromEnd);
    if (followed) followedAt_ = bar->value();
}

bool Memo::event(QEvent* e) {
    // Typing, painting or anything else sees the lines added so far.
    if (!pending_.isEmpty()) Flush();
    switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::FocusIn:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
            Restore();
            break;
        default:
            break;
    }
    return QPlainTextEdit::event(e);
}

bool Memo::viewportEvent(QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::TouchBegin:
            Restore();
            break;
        default:
            break;
    }
    return QPlainTextEdit::viewportEvent(e);
}

void Memo::SetLines(const std::vector<std::string>& lines) {
    pending_.clear();
    older_.clear();
    QString text;
    for (const auto& line : lines) text += QString::fromStdString(line) + QChar('\n');
    setPlainText(text);
    followedAt_ = 0;
}

void Memo::SetLine(int index, const std::string& line) {
    std::vector<std::string> lines = Lines();
    if (index < 0 || static_cast<size_t>(index) >= lines.size()) return;
    lines[static_cast<size_t>(index)] = line;
    SetLines(lines);
}

// Reading the lines puts the waiting ones into the document first.
std::vector<std::string> Memo::Lines() const {
    const_cast<Memo*>(this)->Flush();
    const std::vector<QString> shown = DocumentLines(document());
    std::vector<std::string> lines;
    lines.reserve(older_.size() + shown.size());
    for (const auto& line : older_) lines.push_back(LineText(line));
    for (const auto& line : shown) lines.push_back(LineText(line));
    return lines;
}

int Memo::Count() const {
    const_cast<Memo*>(this)->Flush();
    const QTextDocument* doc = document();
    const int older = static_cast<int>(older_.size());
    if (doc->isEmpty()) return older;
    return older + doc->blockCount() - (doc->lastBlock().length() <= 1 ? 1 : 0);
}

void Memo::SaveToFile(const std::string& path) const { platform::SaveLines(path, Lines()); }

void Memo::LoadFromFile(const std::string& path) { SetLines(platform::LoadLines(path)); }

}  // namespace gui
