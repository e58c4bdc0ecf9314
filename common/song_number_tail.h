#pragma once
// The song number in a song file's last 9 bytes, 9 ASCII digits padded with "0".
#include <cstdint>
#include <string>

namespace platform {
class ExclusiveFile;
}

namespace common {

struct TailWriteResult {
    std::string written;  // the 9-character text written (the text as given when refused)
    bool allWritten = false;
};

// Raises platform::FileOpenError when the file cannot be opened or another
// handle holds its lock. A number text longer than 9 characters writes nothing.
TailWriteResult WriteSongNumberTail(const std::string& path, const std::string& numberText);
// The same through a file the caller opened for reading and writing, so that
// it can go on to set the file's time under the same lock. The tail is read
// before it is written, so the write itself never waits for the disk.
TailWriteResult WriteSongNumberTail(platform::ExclusiveFile& file, const std::string& numberText);

// The number the file carries, 0 for none. Raises platform::FileOpenError.
int32_t ReadSongNumberTail(const std::string& path);

}  // namespace common
