/*
 * Add opens the temporary file beside the log on its first call and appends code page 936 lines to
 * it. The first failure's errno is kept, and every later Add then does nothing. Finish flushes and
 * closes the file, renames it over the log and syncs the folder, or else raises with that errno.
 * The destructor removes a temporary file that was never put in place.
 */
#include "lyrabin/run_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lyrabin/rules/run_entry.h"
#include "platform/errors.h"
#include "platform/lines_file.h"
#include "platform/text.h"

namespace lyrabin {

RunLog::RunLog(std::string path) : path_(std::move(path)) {}

RunLog::~RunLog() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void RunLog::Add(const std::vector<std::string>& lines) {
    if (error_) return;
    if (fd_ < 0) {
        fd_ = platform::CreateBeside(path_, temp_);
        if (fd_ < 0) {
            error_ = errno;
            // temp_ is emptied so the destructor unlinks nothing.
            temp_.clear();
            return;
        }
    }
    std::string bytes;
    for (const auto& line : lines) platform::AppendLine(bytes, line);
    if (!platform::WriteAll(fd_, bytes)) error_ = errno;
}

void RunLog::Finish() {
    // A run that added no lines still creates an empty file, so the rename replaces the old log
    // with an empty one.
    if (fd_ < 0 && !error_) Add({});
    if (!error_ && fdatasync(fd_) != 0) error_ = errno;
    if (fd_ >= 0 && ::close(fd_) != 0 && !error_) error_ = errno;
    fd_ = -1;
    // The rename happens only when no write failed, so the old log stays whole after any failure.
    if (!error_ && std::rename(temp_.c_str(), path_.c_str()) != 0) error_ = errno;
    if (!error_) {
        // After the rename temp_ names the log itself, so it is cleared to keep the destructor
        // from unlinking it.
        temp_.clear();
        platform::SyncFolderOf(path_);
        return;
    }
    throw platform::Error(LogWriteFailedMessage(path_, std::strerror(error_)));
}

}  // namespace lyrabin
