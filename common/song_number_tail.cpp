#include "common/song_number_tail.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/integer_text.h"
#include "platform/files.h"

namespace common {
namespace {

constexpr int64_t kTailSize = 9;

// Where the tail starts: 9 bytes before the end, or the start of a shorter file.
off_t TailOffset(const platform::ExclusiveFile& file) {
    return static_cast<off_t>(file.size() < kTailSize ? 0 : file.size() - kTailSize);
}

}  // namespace

TailWriteResult WriteSongNumberTail(const std::string& path, const std::string& numberText) {
    if (numberText.size() > static_cast<size_t>(kTailSize)) return {numberText, false};
    platform::ExclusiveFile file(path, platform::ExclusiveFile::Mode::ReadWrite);
    return WriteSongNumberTail(file, numberText);
}

TailWriteResult WriteSongNumberTail(platform::ExclusiveFile& file, const std::string& numberText) {
    // The tail has room for 9 characters; a longer text would grow the file
    // and leave a tail that no longer reads as the number.
    const size_t width = static_cast<size_t>(kTailSize);
    if (numberText.size() > width) return {numberText, false};

    TailWriteResult result;
    result.written = std::string(width - numberText.size(), '0') + numberText;
    const off_t at = TailOffset(file);
    // The tail's page is read into memory first: a write into a page that is
    // not there waits for the disk, and the system has already given the
    // file its new last-write time by then. So the write is quick, and the
    // caller's time set-back follows it at once.
    char old[kTailSize];
    while (pread(file.fd(), old, sizeof old, at) < 0 && errno == EINTR) {
    }
    size_t done = 0;
    while (done < width) {
        ssize_t n = pwrite(file.fd(), result.written.data() + done, width - done,
                           at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    result.allWritten = done == width;
    return result;
}

int32_t ReadSongNumberTail(const std::string& path) {
    platform::ExclusiveFile file(path, platform::ExclusiveFile::Mode::Read);
    const off_t at = TailOffset(file);
    char buf[kTailSize];
    size_t got = 0;
    while (got < sizeof buf) {
        ssize_t n = pread(file.fd(), buf + got, sizeof buf - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 0;  // a failed read is no number
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return IntegerTextValue(std::string_view(buf, got));
}

}  // namespace common
