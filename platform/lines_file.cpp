#include "platform/lines_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/errors.h"
#include "platform/text.h"

namespace platform {
namespace {

std::string OpenMessage(const std::string& path, int err) {
    return "Cannot open file \"" + path + "\". " + std::strerror(err);
}

}  // namespace

void AppendLine(std::string& bytes, std::string_view utf8Line) {
    AppendCp936(bytes, utf8Line);
    bytes += "\r\n";
}

void SaveLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) AppendLine(bytes, line);
    ReplaceFileContents(path, bytes);
}

int CreateBeside(const std::string& path, std::string& temp) {
    static unsigned counter = 0;
    int fd = -1;
    // open() rather than mkstemp(), so the new file gets the usual mode.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = path + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(++counter);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    return fd;
}

std::optional<BesideName> SplitBesideName(std::string_view name, std::string_view base) {
    auto digits = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const size_t head = base.size() + 4;
    if (name.substr(0, base.size()) != base || name.substr(base.size(), 4) != ".tmp") return {};
    const size_t under = name.find('_', head);
    if (under == std::string_view::npos) return {};
    BesideName split{name.substr(head, under - head), name.substr(under + 1)};
    if (!digits(split.process) || !digits(split.count)) return {};
    return split;
}

FileCreateError CannotCreate(const std::string& path, int err) {
    return FileCreateError("Cannot create file \"" + path + "\". " + std::strerror(err));
}

size_t WriteSome(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

bool WriteAll(int fd, const std::string& bytes) {
    return WriteSome(fd, bytes.data(), bytes.size()) == bytes.size();
}

// The rename reaches the disk only with the folder.
void SyncFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

void ReplaceFileContents(const std::string& path, const std::string& bytes) {
    // Written beside the old file and renamed over it, so a full disk or a
    // kill leaves either the old file or the new one, never a cut one.
    std::string temp;
    int fd = CreateBeside(path, temp);
    if (fd < 0) throw CannotCreate(path, errno);
    bool ok = WriteAll(fd, bytes) && fdatasync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        unlink(temp.c_str());
        throw Error("Stream write error");
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        unlink(temp.c_str());
        throw CannotCreate(path, err);
    }
    SyncFolderOf(path);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

namespace {

// Only a regular file is read. The open never waits: a pipe opened for
// reading would otherwise wait for a writer, so anything else is refused
// after the open.
std::string ReadAll(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw FileOpenError(OpenMessage(path, errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw FileOpenError(OpenMessage(path, errno));
    if (S_ISDIR(st.st_mode)) throw FileOpenError(OpenMessage(path, EISDIR));
    // What the system itself says of a socket or a pipe without a writer.
    if (!S_ISREG(st.st_mode)) throw FileOpenError(OpenMessage(path, ENXIO));
    std::string bytes;
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileOpenError(OpenMessage(path, errno));
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    return bytes;
}

}  // namespace

std::vector<std::string> LoadLines(const std::string& path) { return LoadFileLines(path).lines; }

FileLines LoadFileLines(const std::string& path) {
    const std::string bytes = ReadAll(path);
    FileLines out;
    // CR and LF never occur inside a code page 936 character, so the bytes
    // are cut into lines first.
    size_t begin = 0;
    const size_t size = bytes.size();
    while (begin < size) {
        size_t end = begin;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        out.lines.push_back(Cp936ToUtf8(std::string_view(bytes).substr(begin, end - begin)));
        if (end == size) {
            out.lastLineEnded = false;
            break;
        }
        begin = end + 1;
        if (bytes[end] == '\r' && begin < size && bytes[begin] == '\n') ++begin;
    }
    return out;
}

}  // namespace platform
