#pragma once
// Which file a list entry stands for in a number-write run. An entry that
// does not fit the run's mode, or that would name a file outside the folder
// the list was made from, stands for no file and is never written.
#include <string>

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
    std::string file;  // the file to write; empty when the entry names none it may write
};

EntryPlan PlanEntry(const std::string& entry, const RunMode& mode);

// True when both texts name the same folder once resolved.
bool SameFolder(const std::string& a, const std::string& b);

}  // namespace tagquill
