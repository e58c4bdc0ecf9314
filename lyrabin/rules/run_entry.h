#pragma once
// What the import run works out for one list entry: its paths, its new
// number text, its result line; and the run's summary and undo lines.
#include <cstdint>
#include <string>
#include <string_view>

namespace lyrabin {

// PathNotRecordable: the song path cannot go into the undo records, and no
// rename was to be refused (auto-numbering off); it counts as without record.
enum class FileOutcome {
    SongAdded,
    NoNumber,
    NoWebRecord,
    NoLocalRecord,
    RenameFailed,
    PathNotRecordable
};

// One list entry taken apart. folder ends in the separator.
struct RunEntry {
    std::string folder;
    std::string name;
    std::string base;
    std::string extension;
    bool hasDot = false;
    std::string songPath;  // folder + name
};

// An entry holding a separator is split at its last one; a bare name is
// joined to bareFolder (which the caller gives with its trailing separator).
RunEntry SplitRunEntry(std::string_view entry, std::string_view bareFolder);

// The path the file gets: folder, new number text and the extension. A name
// without a dot gets no dot either: such a file is named by its number alone.
std::string NewSongPath(const RunEntry& entry, std::string_view newNumberText);

// The number in decimal, "0"-padded on the left to width; never cut.
std::string NewNumberText(int64_t number, size_t width);

// The length of a number text without blanks at either end.
size_t NumberWidth(std::string_view text);

// Largest value among texts that read as integers by the integer text rule;
// the start number is that value plus 1, or 1 when none did.
class LargestIntegerText {
public:
    void Offer(std::string_view text);
    // A value stored as a number counts by its value when it is a whole
    // number within the 32-bit range.
    void OfferNumber(double value);
    int64_t StartNumber() const;

private:
    bool any_ = false;
    int32_t largest_ = 0;
};

struct RunCounters {
    int added = 0;
    int renameFailures = 0;
    int withoutRecord = 0;
    int total() const { return added + renameFailures + withoutRecord; }
    void Count(FileOutcome outcome);
};

// firstField is bh for SongAdded and the song path for every other outcome;
// newPath is used by RenameFailed only.
std::string ResultLine(FileOutcome outcome, std::string_view firstField,
                       std::string_view songPath = {}, std::string_view newPath = {});

std::string SummaryLine(const RunCounters& counters);

// Whether a path written into the logs reads back as the same bytes: valid
// UTF-8, no line break, no " --> ", nothing the undo's trimming would take
// off either end.
bool RoundTripsThroughLogs(std::string_view path);

// Whether the undo could reverse the rename from the line the run writes for
// it: each path gives itself back, the whole line trimmed and split as the
// undo splits it gives the same two paths (a path ending in " -->" would move
// the split), and the undo would take the pair as a line of a run.
bool RenameRoundTrips(std::string_view newPath, std::string_view songPath);

// A path as a log line can show it: each byte that is not valid UTF-8 and
// each character that a text view takes for a line or block break (CR, LF,
// U+2028, U+2029, U+FDD0, U+FDD1) becomes U+FFFD, so the line stays one line
// on the screen and in the file.
std::string ShownInLog(std::string_view path);

// The result line of a file whose row was lost with its group's commit.
enum class LostRowFile { NotRenamed, MovedBack, StillRenamed };
std::string CommitFailedLine(std::string_view songPath, std::string_view newPath,
                             LostRowFile file);

// The run's message when a log cannot be written.
std::string LogWriteFailedMessage(std::string_view path, std::string_view reason);

// "rollback_ren.txt": new path, " --> ", former path.
std::string RenameRollbackLine(std::string_view newPath, std::string_view songPath);
// "rollback_db.txt": the delete naming bh in double quotes.
std::string RowRollbackLine(std::string_view bh);

}  // namespace lyrabin
