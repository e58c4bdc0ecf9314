#include "platform/lines_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/errors.h"
#include "platform/text.h"

namespace platform {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string CreateMessage(const std::string& path, int err) {
    return "Cannot create file \"" + path + "\". " + std::strerror(err);
}

std::string OpenMessage(const std::string& path, int err) {
    return "Cannot open file \"" + path + "\". " + std::strerror(err);
}

}  // namespace

void SaveLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += Utf8ToCp936(line);
        bytes += "\r\n";
    }
    FilePtr f(std::fopen(path.c_str(), "wb"));
    if (!f) throw FileCreateError(CreateMessage(path, errno));
    // The file exists now; what fails from here on is the writing.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
    ok = std::fflush(f.get()) == 0 && ok;
    ok = std::fclose(f.release()) == 0 && ok;
    if (!ok) throw Error("Stream write error");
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

std::vector<std::string> LoadLines(const std::string& path) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) throw FileOpenError(OpenMessage(path, errno));
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) bytes.append(buf, n);
    if (std::ferror(f.get())) throw FileOpenError(OpenMessage(path, errno ? errno : EIO));
    // CR and LF never occur inside a double-byte character, so the lines can
    // be cut before or after the conversion alike.
    return SplitLines(Cp936ToUtf8(bytes));
}

}  // namespace platform
