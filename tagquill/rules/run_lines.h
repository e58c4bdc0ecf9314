#pragma once
// The texts a number-write run puts into its log and its closing message.
#include <string>

namespace tagquill {

inline constexpr const char* kWriteFailed = "写入失败。";
inline constexpr const char* kAppTitle = "编号写入工具";

// The name as a result line shows it: a line feed or carriage return in it
// becomes U+FFFD, so that each entry stays one line in the log and its file.
std::string ShownName(const std::string& name);

// "写入成功！" followed directly by the time text.
std::string WriteSucceeded(const std::string& timeText);

// name, "   ID:", number text, "  ", status.
std::string ResultLine(const std::string& name, const std::string& numberText,
                       const std::string& status);

// "文件总数：N,写入成功：S,写入失败：N-S"
std::string SummaryLine(int total, int written);

// "写入操作完成！", a single CR, then the summary line.
std::string ClosingMessage(int total, int written);

}  // namespace tagquill
