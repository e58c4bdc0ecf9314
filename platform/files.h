#pragma once
// The file operations of both programs: existence tests, the rename that
// never replaces, last-write times and the texts of open errors.
#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace platform {

bool FileExists(const std::string& path);       // exists and is not a folder
bool DirectoryExists(const std::string& path);  // exists and is a folder

// Moves a file; never replaces an existing one. False when the target exists
// or the source is missing (or any other failure).
bool RenameNoReplace(const std::string& from, const std::string& to);

// Last-write time in nanoseconds since the Unix epoch (UTC).
struct FileTime {
    int64_t sec = 0;
    int64_t nsec = 0;
};
// Raise FileOpenError "Cannot open file "%s". %s" on failure.
FileTime GetLastWriteTime(const std::string& path);
// Sets only the last-write time; the access time is left alone. The file is
// opened with the same exclusive lock as a tail write.
void SetLastWriteTime(const std::string& path, FileTime time);

// "Cannot open file "<path>". <system error text>"
std::string FileOpenMessage(const std::string& path, int err);

// An open song file holding an exclusive, non-blocking advisory lock ("no
// sharing"). Only a regular file opens: the open never waits (a pipe, a
// socket or a device is refused after it). For writing, a file with no write
// permission bits is read-only, also for root. Raises FileOpenError with the
// shown path, also while another handle holds the lock.
class ExclusiveFile {
public:
    enum class Mode { Read, ReadWrite };
    struct Options {
        bool noFollow = false;  // a link as the last part is refused
        std::string shownPath;  // the path the error names; empty: the opened one
        // Set: an open the system itself refuses gives no file (fd() is -1)
        // and leaves its reason here for the caller to judge, instead of raising.
        int* refusedWith = nullptr;
        // Reading through the file leaves its access time alone where the
        // system lets the caller ask so (the owner, or root).
        bool keepAccessTime = false;
    };
    ExclusiveFile(const std::string& path, Mode mode);
    ExclusiveFile(const std::string& path, Mode mode, const Options& options);
    ~ExclusiveFile();
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;
    int fd() const { return fd_; }
    // As they were when the file was opened.
    int64_t size() const { return size_; }
    FileTime lastWriteTime() const { return lastWrite_; }
    // Sets only the last-write time through this descriptor; raises
    // FileOpenError when the system refuses.
    void SetLastWriteTime(FileTime time);

private:
    int fd_ = -1;
    int64_t size_ = 0;
    FileTime lastWrite_;
    std::string shownPath_;
};

}  // namespace platform
