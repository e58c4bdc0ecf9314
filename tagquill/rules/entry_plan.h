#pragma once
// Which file a list entry stands for in a number-write run. An entry that
// does not fit the run's mode, or that would name a file outside the folder
// the list was made from, stands for no file and is never written.
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/files.h"

namespace tagquill {

// The folder a listing with sub-folders searched: the text trimmed and ended
// with a separator as the search takes it, so that it begins every path found.
struct SearchRoot {
    std::string prefix;    // as the found paths begin
    std::string absolute;  // the same folder resolved when it was searched
};
SearchRoot MakeSearchRoot(const std::string& folderText);

// Fixed when the run starts.
struct RunMode {
    bool subFolders = false;   // "包含子目录" ticked
    std::string flatFolder;    // E1's text, flat mode
    std::string listedFolder;  // the list box's folder (its last flat listing)
    SearchRoot searchRoot;     // the last listing with sub-folders; empty prefix: none
};

struct EntryPlan {
    std::string name;  // the bare file name, shown in the result line
    // The file to write, not yet looked at; empty when the entry names none
    // it may write.
    std::string file;
};

// Plans the entries of one run. The folders the run may write in are
// resolved once, at its start; per entry only the entry itself is looked at.
class EntryPlanner {
public:
    explicit EntryPlanner(const RunMode& mode);
    EntryPlan Plan(const std::string& entry);

    // Opens the planned file for the stamp, into `file`. False when it names
    // no file the run may write: missing, a folder, or a link whose real
    // place lies outside the folder or cannot be resolved. The file itself is
    // opened first, refusing a link; only a link is resolved, and its real
    // place is then opened refusing a link again, so no link made after the
    // check is followed. Raises platform::FileOpenError, naming plan.file,
    // for a file that is there but cannot be opened (locked, read-only, a
    // pipe, ...).
    bool Open(const EntryPlan& plan, std::optional<platform::ExclusiveFile>& file) const;

private:
    bool FolderLiesWithin(const std::string& folder);

    RunMode mode_;
    bool flatFolderListed_ = false;
    std::string realRoot_;  // the real place of the folder written in; empty: none
    std::unordered_map<std::string, bool> folders_;  // a sub-folder's text: inside or not
};

// One entry planned on its own.
EntryPlan PlanEntry(const std::string& entry, const RunMode& mode);

// True when both texts name the same folder once resolved.
bool SameFolder(const std::string& a, const std::string& b);

}  // namespace tagquill
