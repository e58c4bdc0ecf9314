/*
 * Replaces each line-breaking character of the decoded UTF-8 text with U+FFFD, so the memo shows
 * the text as one line; BreaksLine is the test OneLine applies.
 */
#include "platform/gui/memo_line.h"

namespace gui {

bool BreaksLine(QChar c) {
    switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
        case 0xFDD0:
        case 0xFDD1:
            return true;
        default:
            return false;
    }
}

QString OneLine(std::string_view utf8) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // Non-const data() detaches the string, so the writes touch this copy alone.
    QChar* c = text.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (BreaksLine(c[i])) c[i] = QChar::ReplacementCharacter;
    return text;
}

}  // namespace gui
