#include "lyrabin/rules/run_entry.h"

#include "common/integer_text.h"
#include "platform/paths.h"

namespace lyrabin {

RunEntry SplitRunEntry(std::string_view entry, std::string_view bareFolder) {
    RunEntry out;
    auto split = platform::SplitAtLastDelimiter(entry);
    out.folder = split.folder.empty() ? std::string(bareFolder) : split.folder;
    out.name = split.name;
    auto parts = platform::SplitAtLastDot(out.name);
    out.base = parts.base;
    out.extension = parts.extension;
    out.hasDot = parts.hasDot;
    out.songPath = out.folder + out.name;
    return out;
}

std::string NewSongPath(const RunEntry& entry, std::string_view newNumberText) {
    std::string path = entry.folder;
    path += newNumberText;
    if (entry.hasDot) {
        path += '.';
        path += entry.extension;
    }
    return path;
}

std::string NewNumberText(int64_t number, size_t width) {
    std::string text = std::to_string(number);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

size_t NumberWidth(std::string_view text) {
    auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    auto last = text.find_last_not_of(' ');
    return last - first + 1;
}

void LargestIntegerText::Offer(std::string_view text) {
    auto value = common::ParseIntegerText(text);
    if (!value) return;
    if (!any_ || *value > largest_) largest_ = *value;
    any_ = true;
}

int64_t LargestIntegerText::StartNumber() const {
    return any_ ? int64_t{largest_} + 1 : 1;
}

void RunCounters::Count(FileOutcome outcome) {
    switch (outcome) {
        case FileOutcome::SongAdded: ++added; break;
        case FileOutcome::RenameFailed: ++renameFailures; break;
        case FileOutcome::NoNumber:
        case FileOutcome::NoWebRecord:
        case FileOutcome::NoLocalRecord: ++withoutRecord; break;
    }
}

std::string ResultLine(FileOutcome outcome, std::string_view firstField, std::string_view songPath,
                       std::string_view newPath) {
    std::string line(firstField);
    line += ' ';
    switch (outcome) {
        case FileOutcome::SongAdded: line += "数据添加成功"; break;
        case FileOutcome::NoNumber: line += " 无法读取到歌曲编号，操作失败。"; break;
        case FileOutcome::NoWebRecord: line += "网络数据库无此数据，数据添加失败。"; break;
        case FileOutcome::NoLocalRecord: line += "本地数据库无此数据，数据添加失败。"; break;
        case FileOutcome::RenameFailed:
            line += "更名失败：";
            line += songPath;
            line += " --> ";
            line += newPath;
            break;
    }
    return line;
}

std::string SummaryLine(const RunCounters& c) {
    return "操作完成，操作总数：" + std::to_string(c.total()) + ", 成功数：" + std::to_string(c.added) +
           ",更名失败数：" + std::to_string(c.renameFailures) + ",无记录数：" +
           std::to_string(c.withoutRecord);
}

std::string RenameRollbackLine(std::string_view newPath, std::string_view songPath) {
    std::string line(newPath);
    line += " --> ";
    line += songPath;
    return line;
}

std::string RowRollbackLine(std::string_view bh) {
    std::string line = "delete from song where bh=\"";
    line += bh;
    line += '"';
    return line;
}

}  // namespace lyrabin
