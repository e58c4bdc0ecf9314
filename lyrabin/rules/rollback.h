#pragma once
// Reading the two rollback files of the last import, and the undo's texts.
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

// The bh value between the double quote right after the first `bh="` and the
// line's last character, which must be a further double quote.
std::optional<std::string> QuotedBhValue(std::string_view trimmed);

// A row line that the undo runs: it holds "delete from" and yields a value.
// The value is given back through value either way.
bool IsDeleteLine(std::string_view trimmed, std::optional<std::string>& value);

// Deletes of row lines run this many values at a time.
inline constexpr size_t kDeleteBatch = 500;
// "delete from song where bh in (?,?,...)" with count bound values.
std::string DeleteRowsSql(size_t count);

// The run's record of the target database it filled, beside the rollback files.
extern const char* const kRollbackTargetFile;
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
extern const char* const kUndoFinished;

}  // namespace lyrabin
