#include "common/song_number_tail.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/integer_text.h"
#include "platform/files.h"

namespace common {
namespace {

constexpr size_t kTailSize = 9;

// Where the tail starts: 9 bytes before the end, or the start of a shorter file.
off_t TailOffset(int fd, bool* ok) {
    struct stat st {};
    *ok = fstat(fd, &st) == 0;
    if (!*ok || st.st_size < static_cast<off_t>(kTailSize)) return 0;
    return st.st_size - static_cast<off_t>(kTailSize);
}

}  // namespace

TailWriteResult WriteSongNumberTail(const std::string& path, const std::string& numberText) {
    // The tail has room for 9 characters; a longer text would grow the file
    // and leave a tail that no longer reads as the number.
    if (numberText.size() > kTailSize) return {numberText, false};

    TailWriteResult result;
    result.written = std::string(kTailSize - numberText.size(), '0') + numberText;
    platform::ExclusiveFile file(path, platform::ExclusiveFile::Mode::ReadWrite);
    bool ok = false;
    off_t at = TailOffset(file.fd(), &ok);
    if (!ok) return result;
    size_t done = 0;
    while (done < kTailSize) {
        ssize_t n = pwrite(file.fd(), result.written.data() + done, kTailSize - done,
                           at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    result.allWritten = done == kTailSize;
    return result;
}

int32_t ReadSongNumberTail(const std::string& path) {
    platform::ExclusiveFile file(path, platform::ExclusiveFile::Mode::Read);
    bool ok = false;
    off_t at = TailOffset(file.fd(), &ok);
    if (!ok) return 0;
    char buf[kTailSize];
    size_t got = 0;
    while (got < kTailSize) {
        ssize_t n = pread(file.fd(), buf + got, kTailSize - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 0;  // a failed read is no number
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return IntegerTextValue(std::string_view(buf, got));
}

}  // namespace common
