/*
 * Path helpers on "/" separators. ProgramFolder resolves the running executable's link and keeps
 * its folder, falling back to "./" when that link cannot be read.
 */
#include "platform/paths.h"

#include <unistd.h>

#include <climits>
#include <vector>

namespace platform {

bool HasTrailingPathDelimiter(std::string_view path) {
    return !path.empty() && path.back() == PathDelim;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    if (!HasTrailingPathDelimiter(out)) out += PathDelim;
    return out;
}

std::string ProgramFolder() {
    std::vector<char> buf(PATH_MAX + 1);
    // readlink writes no terminator, so exactly n bytes are used.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return "./";
    return SplitAtLastDelimiter(std::string_view(buf.data(), static_cast<size_t>(n))).folder;
}

SplitPathResult SplitAtLastDelimiter(std::string_view path) {
    auto pos = path.rfind(PathDelim);
    if (pos == std::string_view::npos) return {"", std::string(path)};
    // "/a/b.txt" gives "/a/" and "b.txt".
    return {std::string(path.substr(0, pos + 1)), std::string(path.substr(pos + 1))};
}

SplitNameResult SplitAtLastDot(std::string_view name) {
    auto pos = name.rfind('.');
    if (pos == std::string_view::npos) return {std::string(name), "", false};
    // "x.tar.gz" gives "x.tar" and "gz"; ".rc" gives an empty base.
    return {std::string(name.substr(0, pos)), std::string(name.substr(pos + 1)), true};
}

}  // namespace platform
