/*
 * Reads the lines of the rollback files and builds the undo's SQL and message texts. Lines are
 * trimmed first, then split into rename pairs or searched for a quoted bh value. The delete
 * statements must follow the drop and create of temp.undo_values and temp.undo_spared. Their
 * inserts must fill those tables before the matched rows are read and deleted.
 */
#include "lyrabin/rules/rollback.h"

#include <sys/stat.h>

#include <charconv>

namespace lyrabin {

namespace {
// The cast makes bytes from 128 up, such as parts of UTF-8 names, count as above 32, so trimming
// never eats them even where char is signed.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }
constexpr std::string_view kArrow = " --> ";
}  // namespace

const char* const kUndoRenameFormatError = "撤消更名失败：撤消记录格式错误";
const char* const kUndoFinished = "撤消操作处理完成！！";

std::string TrimRollbackLine(std::string_view line) {
    // For "\t/m/1.mp3 --> /m/a.mp3\r", b stops at the first '/' and e backs over the '\r'; a blank
    // line gives an empty string.
    size_t b = 0, e = line.size();
    while (b < e && IsTrimmed(line[b])) ++b;
    while (e > b && IsTrimmed(line[e - 1])) --e;
    return std::string(line.substr(b, e - b));
}

std::optional<RenameBack> SplitRenameLine(std::string_view trimmed) {
    // The first arrow wins: "/a --> /b --> c" splits into "/a" and "/b --> c".
    auto pos = trimmed.find(kArrow);
    if (pos == std::string_view::npos) return std::nullopt;
    return RenameBack{std::string(trimmed.substr(0, pos)),
                      std::string(trimmed.substr(pos + kArrow.size()))};
}

bool KeepsItsFolder(const RenameBack& r) {
    auto folder = [](const std::string& path) {
        // The slash is kept, so "/m/a" and "/m/ab" both give "/m/"; a name without '/' gives an
        // empty folder.
        size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string_view()
                                          : std::string_view(path).substr(0, slash + 1);
    };
    return folder(r.left) == folder(r.right);
}

std::optional<std::string> QuotedBhValue(std::string_view trimmed) {
    auto pos = trimmed.find("bh=\"");
    if (pos == std::string_view::npos) return std::nullopt;
    size_t begin = pos + 4;
    // The closing quote must be a further one, after the opening quote.
    if (trimmed.size() < begin + 1 || trimmed.back() != '"') return std::nullopt;
    // For x bh="12", pos is 2, begin 6 and size 9, so substr(6, 2) yields "12"; bh="" yields an
    // empty value.
    return std::string(trimmed.substr(begin, trimmed.size() - 1 - begin));
}

bool IsDeleteLine(std::string_view trimmed, std::optional<std::string>& value) {
    value = QuotedBhValue(trimmed);
    return value && trimmed.find("delete from") != std::string_view::npos;
}

bool IsRunRenameLine(const RenameBack& r) {
    return !r.left.empty() && r.left.front() == '/' && !r.right.empty() && r.right.front() == '/' &&
           KeepsItsFolder(r);
}

bool HoldsNoFileToMove(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (S_ISREG(st.st_mode)) return false;
    // lstat sees the link itself and stat follows it, so a dangling link fails stat and counts as
    // holding no file.
    return !(S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode));
}

// "create table as" gives the column the affinity of bh (and no collation,
// so the comparisons below name song's bh first: its collation is the one
// used). A value is then stored as bh would store it.
const char* const kUndoValuesDrop = "drop table if exists temp.undo_values";
const char* const kUndoValuesCreate =
    "create temp table undo_values as select bh as v from song where 0";
const char* const kUndoValuesIndex = "create index temp.undo_values_v on undo_values (v)";

namespace {

// The rows of song (named t) equal to some value, above the floor if given.
std::string Matched(const std::string& t, bool aboveFloor) {
    // The floor is the only ? in these statements; the cast compares it with rowid as an integer.
    return (aboveFloor ? t + ".rowid > cast(? as integer) and " : std::string()) + t +
           ".bh in (select v from temp.undo_values)";
}

std::string Placeholders(std::string sql, size_t count) {
    // Count 3 gives "(?),(?),(?)"; count 0 adds nothing.
    for (size_t i = 0; i < count; ++i) sql += i ? ",(?)" : "(?)";
    return sql;
}

}  // namespace

std::string InsertUndoValuesSql(size_t count) {
    return Placeholders("insert into temp.undo_values (v) values ", count);
}

std::string MatchedRowsSql(bool aboveFloor) {
    // The subqueries match rows by bh, so all rows of one value share g, the first undo_values
    // rowid holding it, and k, how many entries hold it.
    return "select s.rowid as r, "
           "(select min(u.rowid) from temp.undo_values u where s.bh = u.v) as g, "
           "(select count(*) from temp.undo_values u where s.bh = u.v) as k "
           "from song s where " +
           Matched("s", aboveFloor) + " order by s.rowid";
}

const char* const kUndoSparedDrop = "drop table if exists temp.undo_spared";
const char* const kUndoSparedCreate = "create temp table undo_spared (r integer primary key)";

std::string InsertUndoSparedSql(size_t count) {
    return Placeholders("insert into temp.undo_spared (r) values ", count);
}

std::string DeleteMatchedRowsSql(bool aboveFloor, bool sparing) {
    return "delete from song where " + Matched("song", aboveFloor) +
           (sparing ? " and song.rowid not in (select r from temp.undo_spared)" : "");
}

std::optional<int64_t> RowidFloor(std::string_view line) {
    int64_t value = 0;
    const char* end = line.data() + line.size();
    // from_chars takes a leading '-' but no '+' or spaces, and flags overflow, so "12 " or a
    // number past int64 gives nothing.
    auto [at, err] = std::from_chars(line.data(), end, value);
    if (line.empty() || err != std::errc() || at != end) return std::nullopt;
    return value;
}

bool SameDatabaseFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return a == b;
}

std::string UndoOtherDatabaseMessage(const std::string& recorded, const std::string& chosen) {
    return "上次加歌写入的数据库是：" + recorded + "\r\n当前选择的数据库是：" + chosen +
           "\r\n两者不是同一个数据库，撤消操作未执行！请选择上次加歌所用的数据库后再撤消。";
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

std::string UndoDeleteFailedMessage(const std::string& reason) {
    return "数据库记录撤消失败，本次撤消没有删除任何记录：\r\n" + reason;
}

std::string UndoSummaryLine(int renames, int records) {
    return "撤消操作完成， 更名撤消数： " + std::to_string(renames) + "，记录撤消数： " +
           std::to_string(records);
}

}  // namespace lyrabin
