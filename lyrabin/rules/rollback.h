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

// The bh value between the double quote right after the first `bh="` and the
// line's last character, which must be a further double quote.
std::optional<std::string> QuotedBhValue(std::string_view trimmed);

// A row line that the undo runs: it holds "delete from" and yields a value.
// The value is given back through value either way.
bool IsDeleteLine(std::string_view trimmed, std::optional<std::string>& value);

std::string UndoRenameDoneLine(const RenameBack& r);
std::string UndoRenameFailedLine(const RenameBack& r);
extern const char* const kUndoRenameFormatError;
std::string UndoDeleteDoneLine(std::string_view value);
std::string UndoDeleteFormatErrorLine(std::string_view value);
std::string UndoSummaryLine(int renames, int records);
extern const char* const kUndoFinished;

}  // namespace lyrabin
