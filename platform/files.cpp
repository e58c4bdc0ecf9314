#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

std::string SystemErrorText(int err) {
    char buf[256];
    // GNU strerror_r returns a pointer that may or may not be buf.
    return strerror_r(err, buf, sizeof buf);
}

[[noreturn]] void ThrowOpenError(const std::string& path, int err) {
    throw FileOpenError(FileOpenMessage(path, err));
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // The file system cannot rename without replacing: a hard link fails on
    // an existing target just the same.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    if (unlink(from.c_str()) != 0) {
        unlink(to.c_str());
        return false;
    }
    return true;
}

FileTime GetLastWriteTime(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) ThrowOpenError(path, errno);
    return {static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

void SetLastWriteTime(const std::string& path, FileTime time) {
    // Read access is enough for the owner to set times, and the lock keeps
    // the same "no sharing" as the tail operations.
    ExclusiveFile(path, ExclusiveFile::Mode::Read).SetLastWriteTime(time);
}

std::string FileOpenMessage(const std::string& path, int err) {
    return "Cannot open file \"" + path + "\". " + SystemErrorText(err);
}

ExclusiveFile::ExclusiveFile(const std::string& path, Mode mode)
    : ExclusiveFile(path, mode, Options{}) {}

ExclusiveFile::ExclusiveFile(const std::string& path, Mode mode, const Options& options)
    : shownPath_(options.shownPath.empty() ? path : options.shownPath) {
    // Non-blocking: a pipe opened for reading would otherwise wait for a writer.
    int flags = (mode == Mode::ReadWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (options.noFollow) flags |= O_NOFOLLOW;
    fd_ = open(path.c_str(), options.keepAccessTime ? flags | O_NOATIME : flags);
    if (fd_ < 0 && errno == EPERM && options.keepAccessTime) fd_ = open(path.c_str(), flags);
    if (fd_ < 0 && options.refusedWith) {
        *options.refusedWith = errno;
        return;
    }
    if (fd_ < 0) ThrowOpenError(shownPath_, errno);
    int err = 0;
    struct stat st {};
    if (fstat(fd_, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    else if (!S_ISREG(st.st_mode))
        err = ENXIO;  // what the system itself says of a socket or a pipe without a writer
    else if (mode == Mode::ReadWrite && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        err = EACCES;  // root could write it, but the operator marked it read-only
    else if (flock(fd_, LOCK_EX | LOCK_NB) != 0)
        err = errno;
    if (err != 0) {
        close(fd_);
        fd_ = -1;
        ThrowOpenError(shownPath_, err);
    }
    size_ = static_cast<int64_t>(st.st_size);
    lastWrite_ = {static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

void ExclusiveFile::SetLastWriteTime(FileTime time) {
    struct timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(time.sec);
    times[1].tv_nsec = static_cast<long>(time.nsec);
    if (futimens(fd_, times) != 0) ThrowOpenError(shownPath_, errno);
}

ExclusiveFile::~ExclusiveFile() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace platform
