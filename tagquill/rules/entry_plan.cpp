#include "tagquill/rules/entry_plan.h"

#include <algorithm>
#include <filesystem>

#include "platform/paths.h"

namespace fs = std::filesystem;

namespace tagquill {
namespace {

fs::path Resolved(const std::string& folder) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) p = fs::absolute(folder, ec).lexically_normal();
    // "a/b/" and "a/b" name one folder.
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

bool ClimbsOut(const std::string& relative) {
    for (const auto& part : fs::path(relative))
        if (part == "..") return true;
    return false;
}

// A link in the listed folder may point anywhere; only a file whose real
// place lies below the folder's real place may be written. A file that does
// not resolve is not written either way.
bool LiesWithin(const std::string& file, const std::string& folder) {
    std::error_code ec;
    fs::path real = fs::canonical(file, ec);
    if (ec) return true;
    fs::path root = fs::canonical(folder, ec);
    if (ec) return false;
    auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return r == root.end() && f != real.end();
}

}  // namespace

SearchRoot MakeSearchRoot(const std::string& folderText) {
    size_t b = 0, e = folderText.size();
    while (b < e && static_cast<unsigned char>(folderText[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(folderText[e - 1]) <= 32) --e;
    SearchRoot root;
    root.prefix = platform::IncludeTrailingPathDelimiter(folderText.substr(b, e - b));
    std::error_code ec;
    root.absolute = platform::IncludeTrailingPathDelimiter(
        fs::absolute(root.prefix, ec).lexically_normal().string());
    return root;
}

bool SameFolder(const std::string& a, const std::string& b) { return Resolved(a) == Resolved(b); }

EntryPlan PlanEntry(const std::string& entry, const RunMode& mode) {
    auto split = platform::SplitAtLastDelimiter(entry);
    EntryPlan plan{split.name, ""};
    bool fullPath = !split.folder.empty();
    if (mode.subFolders) {
        const SearchRoot& root = mode.searchRoot;
        if (!fullPath || root.prefix.empty() || entry.rfind(root.prefix, 0) != 0) return plan;
        std::string below = entry.substr(root.prefix.size());
        if (below.empty() || ClimbsOut(below)) return plan;
        plan.file = root.absolute + below;
        if (!LiesWithin(plan.file, root.absolute)) plan.file.clear();
    } else {
        if (fullPath || mode.flatFolder.empty()) return plan;
        if (!SameFolder(mode.flatFolder, mode.listedFolder)) return plan;
        plan.file = platform::IncludeTrailingPathDelimiter(mode.flatFolder) + entry;
        if (!LiesWithin(plan.file, mode.flatFolder)) plan.file.clear();
    }
    return plan;
}

}  // namespace tagquill
