#pragma once
// The text a memo shows for one added line: the characters at which the
// document would start a new block or break the line (CR, LF, U+2028,
// U+2029, U+FDD0, U+FDD1) show as U+FFFD, so the line stays one line.
#include <QChar>
#include <QString>
#include <string_view>

namespace gui {

// Whether the document starts a new block, or the line a new row, at c.
bool BreaksLine(QChar c);

// The UTF-8 line as the memo shows it; malformed bytes show as U+FFFD too.
QString OneLine(std::string_view utf8);

}  // namespace gui
