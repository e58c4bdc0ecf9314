#pragma once
// File operations in place of the Windows ones the programs use.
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

// An open file holding an exclusive, non-blocking advisory lock ("no sharing").
// Raises FileOpenError while another handle holds one.
class ExclusiveFile {
public:
    enum class Mode { Read, ReadWrite };
    ExclusiveFile(const std::string& path, Mode mode);
    ~ExclusiveFile();
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

}  // namespace platform
