#include "platform/gui/memo.h"

#include <QEvent>
#include <QMetaObject>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <string_view>

#include "platform/gui/memo_line.h"
#include "platform/lines_file.h"

namespace gui {
namespace {

// A soft break typed by the operator reads as a line end, as in the
// memo's plain text.
std::string LineText(std::string t) {
    static constexpr std::string_view kSoftBreak = "\xE2\x80\xA8";
    for (size_t at = t.find(kSoftBreak); at != std::string::npos; at = t.find(kSoftBreak, at))
        t.replace(at, kSoftBreak.size(), 1, '\n');
    return t;
}

std::string LineText(const QString& t) { return LineText(t.toStdString()); }

void AppendAside(AsideLines& aside, const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    aside.Append(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

// Whether the block is the empty place after the document's last break.
bool IsEndPlace(const QTextBlock& b) { return !b.next().isValid() && b.length() <= 1; }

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
    // A word longer than the width breaks where the width ends, so a long
    // path stays readable.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
    // Text replaced from outside (setPlainText, clear) replaces the lines
    // kept aside as well.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int from, int removed, int added) {
                if (ownEdit_ || aside_.Empty() || from != 0) return;
                const int before = document()->characterCount() - added + removed;
                if (removed > 0 && removed >= before - 1) aside_.Clear();
            });
}

void Memo::Clear() {
    pending_.clear();
    pendingLines_ = 0;
    aside_.Clear();
    clear();
}

void Memo::Add(const std::string& line) {
    pending_ += OneLine(line);
    pending_ += QChar('\n');
    ++pendingLines_;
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
    const qsizetype added = pendingLines_;
    pendingLines_ = 0;
    QTextDocument* doc = document();
    // A typed last line without its break stays a line of its own.
    const bool open = doc->lastBlock().length() > 1;
    if (open) text.prepend(QChar('\n'));
    // A memo with the focus is in the operator's hands: it keeps all its
    // lines, so no key of his waits for the older ones to come back.
    if (!hasFocus() && doc->blockCount() + added > 2 * kKeptLines) {
        KeepNewest(std::move(text), added, open);
    } else {
        QTextCursor cursor(doc);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }
    // The caret goes after the newest line's break and the view shows it,
    // wherever the operator had scrolled: what a run adds is always seen.
    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    ensureCursorVisible();
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

void Memo::KeepNewest(QString text, qsizetype added, bool open) {
    QTextDocument* doc = document();
    OwnEdit edit(doc, ownEdit_);
    if (added < kKeptLines) {
        // A few lines: the oldest blocks go aside and the text follows the
        // rest, so no line is put into the document twice.
        const qsizetype complete = doc->blockCount() - 1;
        const qsizetype aside = std::max<qsizetype>(0, complete + added - kKeptLines);
        QTextBlock b = doc->begin();
        for (qsizetype i = 0; i < aside; ++i, b = b.next()) AppendAside(aside_, b.text());
        QTextCursor head(doc);
        head.setPosition(b.position(), QTextCursor::KeepAnchor);
        head.removeSelectedText();
        QTextCursor end(doc);
        end.movePosition(QTextCursor::End);
        end.insertText(text);
        return;
    }
    // Many lines: all the document's go aside, the text's oldest follow
    // them, and its newest take the document's place.
    for (QTextBlock b = doc->begin(); b.isValid() && !IsEndPlace(b); b = b.next())
        AppendAside(aside_, b.text());
    qsizetype start = open ? 1 : 0;  // that break closed the line now aside
    for (qsizetype line = 0; line < added - kKeptLines; ++line) {
        const qsizetype end = text.indexOf(QChar('\n'), start);
        AppendAside(aside_, text.sliced(start, end - start));
        start = end + 1;
    }
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    all.insertText(QStringView(text).sliced(start).toString());
}

void Memo::Restore() {
    if (aside_.Empty()) return;
    QString text;
    text.reserve(static_cast<qsizetype>(aside_.TextSize()));
    aside_.ForEachPiece([&](std::string_view piece) {
        text += QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
    });
    aside_.Clear();
    // The view keeps its distance from the end, so a view that shows the
    // newest line still does.
    QScrollBar* bar = verticalScrollBar();
    const int fromEnd = bar->maximum() - bar->value();
    {
        OwnEdit edit(document(), ownEdit_);
        QTextCursor(document()).insertText(text);
    }
    bar->setValue(bar->maximum() - fromEnd);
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
    pendingLines_ = 0;
    aside_.Clear();
    QString text;
    for (const auto& line : lines) {
        text += OneLine(line);
        text += QChar('\n');
    }
    setPlainText(text);
}

void Memo::SetLine(int index, const std::string& line) {
    Flush();
    if (index < 0) return;
    const QString shown = OneLine(line);
    const size_t at = static_cast<size_t>(index);
    if (at < aside_.Size()) {
        const QByteArray utf8 = shown.toUtf8();
        aside_.Set(at, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
        return;
    }
    const QTextBlock block = document()->findBlockByNumber(static_cast<int>(at - aside_.Size()));
    if (!block.isValid() || IsEndPlace(block)) return;
    QScrollBar* bar = verticalScrollBar();
    const int view = bar->value();
    ownEdit_ = true;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(shown);
    ownEdit_ = false;
    bar->setValue(view);
}

// Reading the lines puts the waiting ones into the document first.
std::vector<std::string> Memo::Lines() const {
    const_cast<Memo*>(this)->Flush();
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(Count()));
    for (size_t i = 0; i < aside_.Size(); ++i) lines.push_back(LineText(std::string(aside_.At(i))));
    for (QTextBlock b = document()->begin(); b.isValid() && !IsEndPlace(b); b = b.next())
        lines.push_back(LineText(b.text()));
    return lines;
}

int Memo::Count() const {
    const_cast<Memo*>(this)->Flush();
    const QTextDocument* doc = document();
    const int shown = doc->blockCount() - (IsEndPlace(doc->lastBlock()) ? 1 : 0);
    return static_cast<int>(aside_.Size()) + shown;
}

void Memo::SaveToFile(const std::string& path) const { platform::SaveLines(path, Lines()); }

void Memo::LoadFromFile(const std::string& path) { SetLines(platform::LoadLines(path)); }

}  // namespace gui
