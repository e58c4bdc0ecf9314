#pragma once
// Reading the two rollback files of the last import, and the undo's texts.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lyrabin {

// The line without the characters of code 32 or below at either end.
std::string TrimRollbackLine(std::string_view line);

struct RenameBack {
    std::string left;   // the file's number name
    std::string right;  // its former name
};
// Split at the first " --> "; nothing when the line has none.
std::optional<RenameBack> SplitRenameLine(std::string_view trimmed);

// The run only ever renames a file within its folder, so a line whose two
// paths lie in different folders is no line it wrote.
bool KeepsItsFolder(const RenameBack& r);

// A line the run could have written: both paths absolute and in one folder.
// A relative pair would be taken from whatever folder the program stands in.
bool IsRunRenameLine(const RenameBack& r);

// Whether something stands at the path that the undo must not move back:
// anything but a regular file or a link to one (a link itself is moved), so
// a folder, a link to a folder or a pipe. Nothing at all is no such thing:
// the rename then fails as a rename of a missing file does.
bool HoldsNoFileToMove(const std::string& path);

// The bh value between the double quote right after the first `bh="` and the
// line's last character, which must be a further double quote.
std::optional<std::string> QuotedBhValue(std::string_view trimmed);

// A row line that the undo runs: it holds "delete from" and yields a value.
// The value is given back through value either way.
bool IsDeleteLine(std::string_view trimmed, std::optional<std::string>& value);

// The statements of the delete pass. The values of the delete lines go into
// a temporary table whose column has the affinity of song's bh, so each is
// taken as the comparison with a bound text would take it. Each line then
// removes one row equal to its value: of every group of equal rows, as many
// as lines name it, those added last (largest rowid); and only rows above
// the floor when one is given (its one bound value, first).
extern const char* const kUndoValuesDrop;
extern const char* const kUndoValuesCreate;
extern const char* const kUndoValuesIndex;
// "insert into ... values (?),(?),..." with count bound values.
std::string InsertUndoValuesSql(size_t count);
// The rows equal to some value, in rowid order: rowid r, the group g of
// equal rows (the first line naming them) and the count k of lines naming it.
std::string MatchedRowsSql(bool aboveFloor);
// The rows a group holds beyond its count of lines stay: they go into a
// temporary table of rowids, which the delete then leaves out.
extern const char* const kUndoSparedDrop;
extern const char* const kUndoSparedCreate;
std::string InsertUndoSparedSql(size_t count);
std::string DeleteMatchedRowsSql(bool aboveFloor, bool sparing);
// Values go into the temporary table this many at a time.
inline constexpr size_t kUndoValuesBatch = 500;

// The largest rowid of song before the run, from the second line of the
// run's record of its database: a whole number, or nothing.
std::optional<int64_t> RowidFloor(std::string_view line);

// The run's records beside the program: its renames, its rows, and the
// target database it filled.
inline constexpr const char* kRollbackRenameFile = "rollback_ren.txt";
inline constexpr const char* kRollbackRowFile = "rollback_db.txt";
inline constexpr const char* kRollbackTargetFile = "rollback_target.txt";
// Whether two database paths name one file: the same file when both exist,
// else the same text.
bool SameDatabaseFile(const std::string& a, const std::string& b);
// The error box when the undo is asked for another database than the run's.
std::string UndoOtherDatabaseMessage(const std::string& recorded, const std::string& chosen);

std::string UndoRenameDoneLine(const RenameBack& r);
std::string UndoRenameFailedLine(const RenameBack& r);
extern const char* const kUndoRenameFormatError;
std::string UndoDeleteDoneLine(std::string_view value);
std::string UndoDeleteFormatErrorLine(std::string_view value);
std::string UndoSummaryLine(int renames, int records);
// The error box when the deletes could not be committed: none of them stands.
std::string UndoDeleteFailedMessage(const std::string& reason);
extern const char* const kUndoFinished;

}  // namespace lyrabin
