#include "tagquill/rules/run_lines.h"

namespace tagquill {

std::string WriteSucceeded(const std::string& timeText) { return "写入成功！" + timeText; }

std::string ResultLine(const std::string& name, const std::string& numberText,
                       const std::string& status) {
    return name + "   ID:" + numberText + "  " + status;
}

std::string SummaryLine(int total, int written) {
    return "文件总数：" + std::to_string(total) + ",写入成功：" + std::to_string(written) +
           ",写入失败：" + std::to_string(total - written);
}

std::string ClosingMessage(int total, int written) {
    return "写入操作完成！\r" + SummaryLine(total, written);
}

}  // namespace tagquill
