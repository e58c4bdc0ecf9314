#include "lyrabin/logs_aside.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "lyrabin/rules/rollback.h"
#include "lyrabin/rules/run_entry.h"
#include "lyrabin/step_hook.h"
#include "platform/errors.h"
#include "platform/lines_file.h"

namespace lyrabin {
namespace {

[[noreturn]] void Fail(const std::string& path, int err) {
    throw platform::Error(LogWriteFailedMessage(path, std::strerror(err)));
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A folder in a log's place is no log; anything else is moved with it.
bool Movable(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsRegular(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Known(const std::string& name) {
    const auto& logs = LogsAside::Logs();
    return std::find(logs.begin(), logs.end(), name) != logs.end();
}

// Whether a change of the killed run may stand, as its rollback files tell.
// A rename line goes out before its rename and row lines before their
// commit, so: any row line, or a rename line whose new path is taken, may
// stand. A cut last rename line never got its rename. Whatever cannot be
// read counts as standing: old logs never go back over such records.
bool ChangeMayStand(const std::string& folder) {
    const std::string rows = folder + kRollbackRowFile;
    if (Exists(rows)) {
        if (!IsRegular(rows)) return true;
        for (const auto& line : platform::LoadFileLines(rows).lines)
            if (!TrimRollbackLine(line).empty()) return true;
    }
    const std::string renames = folder + kRollbackRenameFile;
    if (!Exists(renames)) return false;
    if (!IsRegular(renames)) return true;
    const platform::FileLines file = platform::LoadFileLines(renames);
    for (size_t i = 0; i < file.lines.size(); ++i) {
        if (!file.lastLineEnded && i + 1 == file.lines.size()) break;
        const std::string line = TrimRollbackLine(file.lines[i]);
        if (line.empty()) continue;
        const auto pair = SplitRenameLine(line);
        if (!pair || Exists(pair->left)) return true;
    }
    return false;
}

}  // namespace

const std::vector<std::string>& LogsAside::Logs() {
    static const std::vector<std::string> logs = {"opdetail.txt", kRollbackRenameFile,
                                                  kRollbackRowFile, kRollbackTargetFile};
    return logs;
}

LogsAside::LogsAside(std::string programFolder) : folder_(std::move(programFolder)) {}

void LogsAside::Move() {
    moved_.clear();
    std::string list;
    for (const auto& name : Logs()) {
        if (!Movable(folder_ + name)) continue;
        moved_.push_back(name);
        platform::AppendLine(list, name);
    }
    // The marker is on disk before anything moves.
    try {
        platform::ReplaceFileContents(folder_ + kMarker, list);
    } catch (const std::exception& e) {
        throw platform::Error(LogWriteFailedMessage(folder_ + kMarker, e.what()));
    }
    for (const auto& name : moved_) {
        const std::string path = folder_ + name;
        if (std::rename(path.c_str(), (path + kSuffix).c_str()) != 0) {
            const int err = errno;
            try {
                PutBack();
            } catch (...) {
                // The marker stays; the next run or undo puts them back.
            }
            Fail(path, err);
        }
        Step("log moved aside");
    }
    platform::SyncFolderOf(folder_ + kMarker);
}

void LogsAside::PutBack() {
    std::exception_ptr first;
    auto keep = [&first](const std::string& path, int err) {
        if (!first) {
            try {
                Fail(path, err);
            } catch (...) {
                first = std::current_exception();
            }
        }
    };
    for (const auto& name : Logs()) {
        const std::string path = folder_ + name;
        const bool wasThere = std::find(moved_.begin(), moved_.end(), name) != moved_.end();
        if (wasThere) {
            // Already back when an earlier put-back was cut short.
            if (Exists(path + kSuffix) && std::rename((path + kSuffix).c_str(), path.c_str()) != 0)
                keep(path, errno);
        } else if (IsRegular(path) && ::unlink(path.c_str()) != 0) {
            keep(path, errno);
        }
    }
    platform::SyncFolderOf(folder_ + kMarker);
    if (first) std::rethrow_exception(first);
    if (::unlink((folder_ + kMarker).c_str()) != 0 && errno != ENOENT)
        Fail(folder_ + kMarker, errno);
    platform::SyncFolderOf(folder_ + kMarker);
}

void LogsAside::Drop() {
    // The marker goes first: asides without it are only ever removed.
    if (::unlink((folder_ + kMarker).c_str()) == 0)
        platform::SyncFolderOf(folder_ + kMarker);
    else if (errno != ENOENT)
        Fail(folder_ + kMarker, errno);
    for (const auto& name : Logs()) {
        const std::string aside = folder_ + name + kSuffix;
        if (Movable(aside)) ::unlink(aside.c_str());
    }
}

void LogsAside::Recover(const std::string& programFolder) {
    LogsAside aside(programFolder);
    const std::string marker = programFolder + kMarker;
    if (!IsRegular(marker)) {
        aside.Drop();  // left by a drop that was cut short
        return;
    }
    bool cutShort = false;
    for (const auto& name : platform::LoadLines(marker)) {
        if (!Known(name)) continue;
        aside.moved_.push_back(name);
        if (!Exists(programFolder + name + kSuffix)) cutShort = true;
    }
    if (cutShort || !ChangeMayStand(programFolder))
        aside.PutBack();
    else
        aside.Drop();
}

}  // namespace lyrabin
