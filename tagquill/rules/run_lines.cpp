/*
 * Builds the run's fixed texts: each entry's result line with its success or failure status, and
 * one summary that both the log and the closing message use.
 */
#include "tagquill/rules/run_lines.h"

namespace tagquill {

std::string ShownName(const std::string& name) {
    // A name without CR or LF is returned as it is, with no copy.
    if (name.find_first_of("\r\n") == std::string::npos) return name;
    std::string shown;
    shown.reserve(name.size() + 8);
    for (char c : name) {
        // Each CR or LF grows the text by two bytes, because U+FFFD takes three bytes in UTF-8.
        if (c == '\r' || c == '\n')
            shown += "\xEF\xBF\xBD";
        else
            shown += c;
    }
    return shown;
}

std::string WriteSucceeded(const std::string& timeText) { return "写入成功！" + timeText; }

std::string ResultLine(const std::string& name, const std::string& numberText,
                       const std::string& status) {
    return name + "   ID:" + numberText + "  " + status;
}

std::string SummaryLine(int total, int written) {
    // Every entry not fully written counts as failed.
    return "文件总数：" + std::to_string(total) + ",写入成功：" + std::to_string(written) +
           ",写入失败：" + std::to_string(total - written);
}

std::string ClosingMessage(int total, int written) {
    return "写入操作完成！\r" + SummaryLine(total, written);
}

}  // namespace tagquill
