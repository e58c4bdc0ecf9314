#pragma once
// Paths: "/" separates the folders; the program folder is the executable's.
#include <string>
#include <string_view>

namespace platform {

constexpr char PathDelim = '/';

// True when the last character of the text is the separator.
bool HasTrailingPathDelimiter(std::string_view path);

// The text with one separator appended when it does not end in one.
std::string IncludeTrailingPathDelimiter(std::string_view path);

// The folder of the running executable, with a trailing separator.
std::string ProgramFolder();

// A path split at its last separator: folder keeps the separator, name is
// the rest. Without a separator the folder is empty.
struct SplitPathResult {
    std::string folder;
    std::string name;
};
SplitPathResult SplitAtLastDelimiter(std::string_view path);

// A file name split at its last ".": the extension is without the dot and
// empty when the name has no ".".
struct SplitNameResult {
    std::string base;
    std::string extension;
    bool hasDot = false;
};
SplitNameResult SplitAtLastDot(std::string_view name);

}  // namespace platform
