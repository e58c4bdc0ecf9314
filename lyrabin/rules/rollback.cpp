#include "lyrabin/rules/rollback.h"

namespace lyrabin {

namespace {
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }
constexpr std::string_view kArrow = " --> ";
}  // namespace

const char* const kUndoRenameFormatError = "撤消更名失败：撤消记录格式错误";
const char* const kUndoFinished = "撤消操作处理完成！！";

std::string TrimRollbackLine(std::string_view line) {
    size_t b = 0, e = line.size();
    while (b < e && IsTrimmed(line[b])) ++b;
    while (e > b && IsTrimmed(line[e - 1])) --e;
    return std::string(line.substr(b, e - b));
}

std::optional<RenameBack> SplitRenameLine(std::string_view trimmed) {
    auto pos = trimmed.find(kArrow);
    if (pos == std::string_view::npos) return std::nullopt;
    return RenameBack{std::string(trimmed.substr(0, pos)),
                      std::string(trimmed.substr(pos + kArrow.size()))};
}

std::optional<std::string> QuotedBhValue(std::string_view trimmed) {
    auto pos = trimmed.find("bh=\"");
    if (pos == std::string_view::npos) return std::nullopt;
    size_t begin = pos + 4;
    // The closing quote must be a further one, after the opening quote.
    if (trimmed.size() < begin + 1 || trimmed.back() != '"') return std::nullopt;
    return std::string(trimmed.substr(begin, trimmed.size() - 1 - begin));
}

bool IsDeleteLine(std::string_view trimmed, std::optional<std::string>& value) {
    value = QuotedBhValue(trimmed);
    return value && trimmed.find("delete from") != std::string_view::npos;
}

std::string UndoRenameDoneLine(const RenameBack& r) {
    return "撤消更名成功：" + r.left + " --> " + r.right;
}

std::string UndoRenameFailedLine(const RenameBack& r) {
    return "撤消更名失败：" + r.left + " --> " + r.right;
}

std::string UndoDeleteDoneLine(std::string_view value) {
    return std::string(value) + "  记录删除成功";
}

std::string UndoDeleteFormatErrorLine(std::string_view value) {
    return std::string(value) + "  数据库记录撤消格式错误！！";
}

std::string UndoSummaryLine(int renames, int records) {
    return "撤消操作完成， 更名撤消数： " + std::to_string(renames) + "，记录撤消数： " +
           std::to_string(records);
}

}  // namespace lyrabin
