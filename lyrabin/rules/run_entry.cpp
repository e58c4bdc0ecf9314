/*
 * Works out what an import run needs for each file entry and for its logs. SplitRunEntry takes an
 * entry apart, and NewNumberText and NewSongPath build the renamed path from those parts.
 * LargestIntegerText turns existing numbers into the run's start number, and RunCounters,
 * ResultLine and SummaryLine turn outcomes into log text. RoundTripsThroughLogs and
 * RenameRoundTrips decide whether paths can go into the undo logs byte for byte. ShownInLog only
 * changes a path for display, and it shares Utf8CharAt with the validity check.
 */
#include "lyrabin/rules/run_entry.h"

#include <cmath>
#include <limits>

#include "common/integer_text.h"
#include "lyrabin/rules/rollback.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace lyrabin {

RunEntry SplitRunEntry(std::string_view entry, std::string_view bareFolder) {
    RunEntry out;
    auto split = platform::SplitAtLastDelimiter(entry);
    // A bare name splits to an empty folder and takes bareFolder. Because folder ends in its
    // separator, songPath is a plain join: folder "m/" and name "a.mkv" give "m/a.mkv".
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
    // Only the folder, the number text and the extension are kept, and the old base is dropped.
    // Folder "m/", extension "mkv" and text "0042" give "m/0042.mkv", and a dotless name gives
    // "m/0042".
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
    // Pads only when the text is shorter than width: (42, 4) gives "0042" and (12345, 4) gives
    // "12345".
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

size_t NumberWidth(std::string_view text) {
    // Only spaces are trimmed, and inner spaces still count: "  042 " gives 3, and an empty or
    // all-space text gives 0.
    auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    auto last = text.find_last_not_of(' ');
    return last - first + 1;
}

void LargestIntegerText::Offer(std::string_view text) {
    auto value = common::ParseIntegerText(text);
    if (!value) return;
    // The first accepted value always replaces the default 0, so a set of only negative numbers
    // still yields its largest. Texts that do not parse leave any_ unchanged.
    if (!any_ || *value > largest_) largest_ = *value;
    any_ = true;
}

void LargestIntegerText::OfferNumber(double value) {
    // The negated range test also rejects NaN, for which every comparison is false, and it rejects
    // infinities. floor then rejects fractions: 12.0 counts as 12, while 12.5 and 3e9 are ignored.
    if (!(value >= std::numeric_limits<int32_t>::min() &&
          value <= std::numeric_limits<int32_t>::max()) ||
        std::floor(value) != value)
        return;
    const auto whole = static_cast<int32_t>(value);
    if (!any_ || whole > largest_) largest_ = whole;
    any_ = true;
}

int64_t LargestIntegerText::StartNumber() const {
    // The value is widened before adding 1, so a largest of 2147483647 gives 2147483648 instead of
    // overflowing.
    return any_ ? int64_t{largest_} + 1 : 1;
}

void RunCounters::Count(FileOutcome outcome) {
    // Each of the six outcomes lands in exactly one counter, so total() equals the number of Count
    // calls.
    switch (outcome) {
        case FileOutcome::SongAdded: ++added; break;
        case FileOutcome::RenameFailed: ++renameFailures; break;
        case FileOutcome::NoNumber:
        case FileOutcome::NoWebRecord:
        case FileOutcome::NoLocalRecord:
        case FileOutcome::PathNotRecordable: ++withoutRecord; break;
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
        case FileOutcome::PathNotRecordable: line += "路径无法写入撤消记录，数据添加失败。"; break;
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

namespace {

// The length of the strict UTF-8 character at i (shortest forms only, no
// surrogates, nothing past U+10FFFF); 0 when the bytes there are none.
size_t Utf8CharAt(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    size_t n;
    unsigned low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 2;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 3;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // There must be n more bytes after i. With size 5, i 3 and n 2, only bytes 3 and 4 are left
    // and 2 <= 2 holds, so a sequence cut off by the end gives 0.
    if (s.size() - i <= n) return 0;
    for (size_t k = 1; k <= n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        const unsigned lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
        if (b < lo || b > hi) return 0;
    }
    return n + 1;
}

bool ValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8CharAt(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace

bool RoundTripsThroughLogs(std::string_view path) {
    if (path.empty()) return false;
    if (static_cast<unsigned char>(path.front()) <= 0x20 ||
        static_cast<unsigned char>(path.back()) <= 0x20)
        return false;
    // One pass for line breaks and for bytes beyond ASCII: a path is checked
    // twice for every file of a run.
    bool ascii = true;
    for (const char c : path) {
        if (c == '\r' || c == '\n') return false;
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    }
    if (path.find(" --> ") != std::string_view::npos) return false;
    // Code page 936 keeps ASCII as it is.
    if (ascii) return true;
    if (!ValidUtf8(path)) return false;
    // A non-ASCII path must come back byte for byte from UTF-8 to code page 936 and back. Any
    // character that this conversion alters refuses the path.
    return platform::Cp936ToUtf8(platform::Utf8ToCp936(path)) == path;
}

bool RenameRoundTrips(std::string_view newPath, std::string_view songPath) {
    if (!RoundTripsThroughLogs(newPath) || !RoundTripsThroughLogs(songPath)) return false;
    // Builds the exact line the run writes, then trims and splits it as the undo does. The
    // per-path checks come first, so only the joining itself can still move the split.
    const auto back = SplitRenameLine(TrimRollbackLine(RenameRollbackLine(newPath, songPath)));
    return back && back->left == newPath && back->right == songPath && IsRunRenameLine(*back);
}

namespace {

// U+2028, U+2029, U+FDD0 and U+FDD1 in UTF-8.
bool IsWideBreak(std::string_view s, size_t i, size_t n) {
    if (n != 3) return false;
    const std::string_view c = s.substr(i, 3);
    return c == "\xE2\x80\xA8" || c == "\xE2\x80\xA9" || c == "\xEF\xB7\x90" ||
           c == "\xEF\xB7\x91";
}

}  // namespace

std::string ShownInLog(std::string_view path) {
    // ASCII cannot hold U+2028, U+2029, U+FDD0 or U+FDD1 and is valid UTF-8, so an ASCII path
    // without CR or LF is returned unchanged.
    if (platform::IsAscii(path) && path.find_first_of("\r\n") == std::string_view::npos)
        return std::string(path);
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size();) {
        const size_t n = Utf8CharAt(path, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Skipping a single byte lets decoding resume at the next one: "a", byte 0xFF, "b"
            // gives "a", U+FFFD, "b".
            ++i;
        } else if (path[i] == '\r' || path[i] == '\n' || IsWideBreak(path, i, n)) {
            out += "\xEF\xBF\xBD";
            // A break character becomes one U+FFFD whatever its byte length.
            i += n;
        } else {
            out.append(path, i, n);
            i += n;
        }
    }
    return out;
}

std::string CommitFailedLine(std::string_view songPath, std::string_view newPath,
                             LostRowFile file) {
    std::string line(songPath);
    line += " 数据未能写入数据库，数据添加失败。";
    switch (file) {
        case LostRowFile::NotRenamed: break;
        case LostRowFile::MovedBack: line += "已恢复原文件名。"; break;
        case LostRowFile::StillRenamed:
            line += "文件仍为新名：";
            line += newPath;
            break;
    }
    return line;
}

std::string LogWriteFailedMessage(std::string_view path, std::string_view reason) {
    std::string text = "日志文件写入失败：";
    text += path;
    text += "\r\n撤消记录可能不完整。\r\n";
    text += reason;
    return text;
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
