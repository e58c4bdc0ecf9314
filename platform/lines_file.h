#pragma once
// Text files of lines as the programs write them: code page 936, CR LF after
// every line. Lines inside the program are UTF-8.
#include <string>
#include <vector>

namespace platform {

// Writes every line followed by CR LF; no lines give an empty file. A write
// that fails once the file is created raises Error "Stream write error". Raises
// FileCreateError "Cannot create file "<path>". <reason>" on failure.
void SaveLines(const std::string& path, const std::vector<std::string>& lines);

// CR LF, a lone CR and a lone LF each end a line; a final line break begins
// no further line. Raises FileOpenError "Cannot open file "<path>". <reason>".
std::vector<std::string> LoadLines(const std::string& path);

// Splits text as LoadLines splits a file's contents.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace platform
