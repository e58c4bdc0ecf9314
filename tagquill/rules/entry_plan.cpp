#include "tagquill/rules/entry_plan.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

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

// The real place of a path, or empty when it cannot be resolved (a missing
// part, a link cycle, a real path longer than the system allows).
std::string RealPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

// Whether a resolved path is the resolved folder or lies below it.
bool Below(const std::string& real, const std::string& root, bool orSame) {
    if (root.empty() || real.empty()) return false;
    if (real == root) return orSame;
    if (root == "/") return true;
    return real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
           real[root.size()] == '/';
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

EntryPlanner::EntryPlanner(const RunMode& mode) : mode_(mode) {
    if (mode_.subFolders) {
        if (!mode_.searchRoot.prefix.empty()) realRoot_ = RealPath(mode_.searchRoot.absolute);
    } else if (!mode_.flatFolder.empty() && SameFolder(mode_.flatFolder, mode_.listedFolder)) {
        flatFolderListed_ = true;
        realRoot_ = RealPath(mode_.flatFolder);
    }
}

bool EntryPlanner::FolderLiesWithin(const std::string& folder) {
    auto found = folders_.find(folder);
    if (found != folders_.end()) return found->second;
    bool inside = Below(RealPath(folder), realRoot_, true);
    folders_.emplace(folder, inside);
    return inside;
}

namespace {

// Opens a path for the stamp refusing a link as its last part: true when it
// opened, false with the reason when the system refused it.
bool OpenNoFollow(const std::string& path, const std::string& shown,
                  std::optional<platform::ExclusiveFile>& file, int& refused) {
    refused = 0;
    file.emplace(path, platform::ExclusiveFile::Mode::ReadWrite,
                 platform::ExclusiveFile::Options{.noFollow = true,
                                                  .shownPath = shown,
                                                  .refusedWith = &refused,
                                                  .keepAccessTime = true});
    if (file->fd() >= 0) return true;
    file.reset();
    return false;
}

// Reasons of a refused open that mean there is no file to write.
bool NoFileThere(int err) { return err == ENOENT || err == ENOTDIR || err == EISDIR; }

}  // namespace

// A link in the listed folder may point anywhere: only a file whose real
// place lies below the folder's real place may be written, and a link whose
// real place cannot be resolved is not written at all.
bool EntryPlanner::Open(const EntryPlan& plan,
                        std::optional<platform::ExclusiveFile>& file) const {
    if (plan.file.empty()) return false;
    int refused = 0;
    if (OpenNoFollow(plan.file, plan.file, file, refused)) return true;
    if (NoFileThere(refused)) return false;
    if (refused != ELOOP)
        throw platform::FileOpenError(platform::FileOpenMessage(plan.file, refused));
    // A link (or a loop of them): only its real place inside the folder counts.
    const std::string real = RealPath(plan.file);
    if (!Below(real, realRoot_, false)) return false;
    if (OpenNoFollow(real, plan.file, file, refused)) return true;
    if (NoFileThere(refused) || refused == ELOOP) return false;  // changed since it was resolved
    throw platform::FileOpenError(platform::FileOpenMessage(plan.file, refused));
}

EntryPlan EntryPlanner::Plan(const std::string& entry) {
    auto split = platform::SplitAtLastDelimiter(entry);
    EntryPlan plan{split.name, ""};
    bool fullPath = !split.folder.empty();
    if (realRoot_.empty()) return plan;
    if (mode_.subFolders) {
        const SearchRoot& root = mode_.searchRoot;
        if (!fullPath || entry.rfind(root.prefix, 0) != 0) return plan;
        std::string below = entry.substr(root.prefix.size());
        if (below.empty() || ClimbsOut(below)) return plan;
        plan.file = root.absolute + below;
        // A folder link inside may lead out: each sub-folder is resolved once.
        size_t slash = below.rfind('/');
        if (slash != std::string::npos &&
            !FolderLiesWithin(root.absolute + below.substr(0, slash))) {
            plan.file.clear();
            return plan;
        }
    } else {
        if (fullPath || !flatFolderListed_) return plan;
        // Not a name in the folder, but the folder itself or the one above.
        if (entry.empty() || entry == "." || entry == "..") return plan;
        plan.file = platform::IncludeTrailingPathDelimiter(mode_.flatFolder) + entry;
    }
    return plan;
}

EntryPlan PlanEntry(const std::string& entry, const RunMode& mode) {
    return EntryPlanner(mode).Plan(entry);
}

}  // namespace tagquill
