#include "tagquill/rules/writer_log.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/errors.h"
#include "platform/lines_file.h"

namespace tagquill {
namespace {

// Bytes gathered before they go to the file, and written between hints that
// start the disk writing them, so the final flush has little left.
constexpr size_t kWriteChunk = 64 * 1024;
constexpr int64_t kWriteBackChunk = 1 << 20;

// Copies the first `size` bytes of `from` to the end of `to`; the count copied.
int64_t CopyPrefix(int from, int to, int64_t size) {
    loff_t at = 0;
    while (at < size) {
        ssize_t n = copy_file_range(from, &at, to, nullptr, static_cast<size_t>(size - at), 0);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {
            errno = EIO;  // the file holding the log got shorter
            return at;
        }
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return at;
        // No copy in the kernel here: through a buffer.
        char buf[65536];
        while (at < size) {
            size_t want = static_cast<size_t>(std::min<int64_t>(sizeof buf, size - at));
            ssize_t got = ::pread(from, buf, want, at);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                if (got == 0) errno = EIO;
                return at;
            }
            size_t put = platform::WriteSome(to, buf, static_cast<size_t>(got));
            at += static_cast<loff_t>(put);
            if (put < static_cast<size_t>(got)) return at;
        }
    }
    return at;
}

// The process number in a name of the run's new files beside the log, or
// -1 when the name is not of them.
long LeftoverOwner(const std::string& name, const std::string& logName) {
    const auto split = platform::SplitBesideName(name, logName);
    if (!split || split->process.size() > 18 || split->count.size() > 18) return -1;
    return std::stol(std::string(split->process));
}

// Removes the new files that runs killed before their end left beside the
// log. A file whose process still lives, or whose lock is held, belongs to a
// run of another window that is still going, and stays.
void RemoveLeftovers(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string logName = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const long owner = LeftoverOwner(name, logName);
        if (owner <= 0 || owner > INT_MAX || owner == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM) continue;
        int fd = ::openat(::dirfd(dir), name.c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

WriterLog::WriterLog(std::string path) : path_(std::move(path)) {}

WriterLog::~WriterLog() {
    DropNewFile();
    if (source_ >= 0) ::close(source_);
}

void WriterLog::DropNewFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

void WriterLog::BeginRun() {
    if (fd_ >= 0) return;  // a run that ended early goes on in its file
    // A failure of a run that ended early was never shown: that run's error
    // box told of its own end, and its lines are still pending.
    error_ = 0;
    createFailed_ = false;
    filled_ = 0;
    sinceWriteBack_ = 0;
    RemoveLeftovers(path_);
    fd_ = platform::CreateBeside(path_, temp_);
    if (fd_ < 0) {
        temp_.clear();
        createFailed_ = true;
        error_ = errno;
        return;
    }
    // Held until the file is put in place or dropped, so another window's
    // run leaves it alone.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    if (source_ >= 0 && sourceSize_ > 0) {
        filled_ = CopyPrefix(source_, fd_, sourceSize_);
        if (filled_ < sourceSize_) return Fail(errno);
    }
    Write();
}

void WriterLog::Add(std::string_view line) {
    platform::AppendLine(pending_, line);
    if (pending_.size() >= kWriteChunk) Write();
}

void WriterLog::Write() {
    if (fd_ < 0 || pending_.empty()) return;
    size_t put = platform::WriteSome(fd_, pending_.data(), pending_.size());
    filled_ += static_cast<int64_t>(put);
    sinceWriteBack_ += static_cast<int64_t>(put);
    if (put < pending_.size()) {
        int err = errno;
        pending_.erase(0, put);
        return Fail(err);
    }
    pending_.clear();
    if (sinceWriteBack_ >= kWriteBackChunk) {
        sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
        sinceWriteBack_ = 0;
    }
}

// The new file cannot be finished. When it holds more of the log than the
// file holding it so far, it takes that file's place (under no name), so the
// bytes that reached it need not be kept in memory; the rest stays pending.
void WriterLog::Fail(int err) {
    error_ = err ? err : EIO;
    if (fd_ < 0) return;
    if (filled_ > sourceSize_) {
        int readable = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
        if (readable >= 0) {
            if (source_ >= 0) ::close(source_);
            source_ = readable;
            sourceSize_ = filled_;
        } else {
            // Nothing to read it back by: the run's bytes are lost to the next file.
            pending_.clear();
        }
    }
    DropNewFile();
}

void WriterLog::Finish() {
    if (!error_) BeginRun();  // no run begun: the log as it stands
    if (!error_) Write();
    if (!error_ && ::fdatasync(fd_) != 0) Fail(errno);
    if (!error_) {
        int readable = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
        int closed = ::close(fd_);
        fd_ = -1;
        if (readable < 0 || closed != 0) {
            if (readable >= 0) ::close(readable);
            error_ = errno ? errno : EIO;
            ::unlink(temp_.c_str());
            temp_.clear();
        } else {
            if (source_ >= 0) ::close(source_);
            source_ = readable;
            sourceSize_ = filled_;
            if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
                int err = errno;
                ::unlink(temp_.c_str());
                temp_.clear();
                throw platform::CannotCreate(path_, err);
            }
            temp_.clear();
            platform::SyncFolderOf(path_);
            return;
        }
    }
    const int err = error_;
    const bool created = !createFailed_;
    error_ = 0;
    createFailed_ = false;
    if (!created)
        throw platform::CannotCreate(path_, err);
    throw platform::Error("Stream write error");
}

}  // namespace tagquill
