#include "platform/gui/memo.h"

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
}

void Memo::Clear() { clear(); }

void Memo::Add(const std::string& line) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    QString text = QString::fromStdString(line);
    if (!document()->isEmpty() && cursor.block().length() > 1) text.prepend(QChar('\n'));
    cursor.insertText(text + QChar('\n'));
}

void Memo::SetLines(const std::vector<std::string>& lines) {
    QString text;
    for (const auto& line : lines) text += QString::fromStdString(line) + QChar('\n');
    setPlainText(text);
}

std::vector<std::string> Memo::Lines() const {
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
    const QTextDocument* doc = document();
    if (doc->isEmpty()) return 0;
    return doc->blockCount() - (doc->lastBlock().length() <= 1 ? 1 : 0);
}

void Memo::SaveToFile(const std::string& path) const { platform::SaveLines(path, Lines()); }

void Memo::LoadFromFile(const std::string& path) { SetLines(platform::LoadLines(path)); }

}  // namespace gui
