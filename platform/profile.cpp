#include "platform/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/errors.h"
#include "platform/profile_format.h"
#include "platform/text.h"

namespace platform {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The whole file from its start, or nothing when a read fails.
std::optional<std::string> ReadFrom(int fd) {
    std::string out;
    char buf[8192];
    for (;;) {
        ssize_t n = pread(fd, buf, sizeof buf, static_cast<off_t>(out.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return out;
        out.append(buf, static_cast<size_t>(n));
    }
}

// Whole file, or nothing when it is missing, no regular file, or unreadable.
// Non-blocking, so a pipe in the file's place cannot hold the start.
std::optional<std::string> ReadAll(const std::string& path) {
    Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return std::nullopt;
    struct stat st {};
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return ReadFrom(fd.get());
}

// Bytes at the file's start; the count written, which is short on a failure.
size_t WriteAt(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// Rewrites the file in place, so that it stays the file it is (a link's
// target, its mode, its owner, in a folder that may not be writable). At no
// point does the file read as anything but the old or the new settings:
// - a larger file first claims its new blocks, so a full disk fails before
//   any byte changes;
// - a smaller file is first overwritten with the new bytes and line feeds up
//   to its old size (blank lines, which a reader passes over), then cut;
// - a write that fails half-way puts the old bytes back where they stood.
bool WriteInPlace(int fd, const std::string& old, const std::string& updated) {
    if (updated == old) return true;
#ifdef FALLOC_FL_KEEP_SIZE
    if (updated.size() > old.size() &&
        fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(old.size()),
                  static_cast<off_t>(updated.size() - old.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
#endif
    std::string image = updated;
    if (image.size() < old.size()) image.append(old.size() - image.size(), '\n');
    size_t written = WriteAt(fd, image);
    if (written < image.size()) {
        WriteAt(fd, std::string_view(old).substr(0, written));
        if (written > old.size()) (void)ftruncate(fd, static_cast<off_t>(old.size()));
        return false;
    }
    if (updated.size() < old.size() && ftruncate(fd, static_cast<off_t>(updated.size())) != 0)
        return false;
    return fdatasync(fd) == 0;
}

// A decimal number, fraction and exponent allowed; its zeroness when it is one.
std::optional<bool> DecimalIsZero(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool digits = false;
    bool zero = true;
    auto takeDigits = [&] {
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            digits = true;
            if (s[i] != '0') zero = false;
            ++i;
        }
    };
    takeDigits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        takeDigits();
    }
    if (!digits) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expStart = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == expStart) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    return zero;
}

bool IsWord(std::string_view s, std::string_view word) {
    return s.size() == word.size() && AsciiLower(s) == word;
}

}  // namespace

std::string Profile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
    auto bytes = ReadAll(path_);
    if (!bytes) return def;
    auto value = ProfileValue(*bytes, Utf8ToCp936(section), Utf8ToCp936(key));
    return value ? Cp936ToUtf8(*value) : def;
}

bool Profile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    std::string v = ReadString(section, key, "");
    if (auto zero = DecimalIsZero(v)) return !*zero;
    if (IsWord(v, "true")) return true;
    if (IsWord(v, "false")) return false;
    return def;
}

void Profile::WriteBytes(const std::string& section, const std::string& key,
                         const std::string& bytes) {
    const std::string failure = "Unable to write to " + path_;
    // Opening follows a link to the file it names; O_CREAT makes a missing one.
    Descriptor fd(open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
    if (fd.get() < 0) throw ProfileWriteError(failure);
    struct stat st {};
    // A file without write permission bits is read-only, also for root.
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0)
        throw ProfileWriteError(failure);
    // Two programs writing at once must not mix their files.
    while (flock(fd.get(), LOCK_EX) != 0)
        if (errno != EINTR) throw ProfileWriteError(failure);
    // Never rewrite a file whose lines we could not read: they would be lost.
    auto old = ReadFrom(fd.get());
    if (!old) throw ProfileWriteError(failure);
    const std::string updated =
        ProfileWithValue(*old, Utf8ToCp936(section), Utf8ToCp936(key), bytes);
    if (!WriteInPlace(fd.get(), *old, updated)) throw ProfileWriteError(failure);
    if (!fd.Close()) throw ProfileWriteError(failure);
}

void Profile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    WriteBytes(section, key, Utf8ToCp936(value));
}

void Profile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteBytes(section, key, value ? "1" : "0");
}

}  // namespace platform
