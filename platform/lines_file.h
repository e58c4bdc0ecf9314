#pragma once
// Text files of lines as the programs write them: code page 936, CR LF after
// every line. Lines inside the program are UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace platform {

// Adds the UTF-8 line to bytes as such a file holds it, with its CR LF.
void AppendLine(std::string& bytes, std::string_view utf8Line);

// Writes every line followed by CR LF; no lines give an empty file. The file
// is replaced whole (see ReplaceFileContents).
void SaveLines(const std::string& path, const std::vector<std::string>& lines);

// Writes the bytes to a new file beside path, flushes it to disk and renames
// it over path; on any failure the old file stays as it was and no new file
// is left. A failed write raises Error "Stream write error"; a file that cannot
// be made or put in place raises FileCreateError "Cannot create file "<path>".
// <reason>".
void ReplaceFileContents(const std::string& path, const std::string& bytes);

// The pieces of that replacement, for files written in several steps.
// A new empty file beside path under a name of its own (given back in temp):
// its descriptor, or -1 with errno set.
int CreateBeside(const std::string& path, std::string& temp);
// The digits of a name CreateBeside gives a file beside one named base,
// "<base>.tmp<process>_<count>", as views into name; nothing for any other
// name.
struct BesideName {
    std::string_view process, count;
};
std::optional<BesideName> SplitBesideName(std::string_view name, std::string_view base);
// Writes as much of the bytes as the file takes: the count written, with
// errno set when short (ENOSPC when a write takes none).
size_t WriteSome(int fd, const char* data, size_t size);
// Writes all bytes; false with errno set, as WriteSome.
bool WriteAll(int fd, const std::string& bytes);
// FileCreateError "Cannot create file "<path>". <reason>" for errno err.
FileCreateError CannotCreate(const std::string& path, int err);
// Puts a rename inside the folder of path on disk.
void SyncFolderOf(const std::string& path);

// CR LF, a lone CR and a lone LF each end a line; a final line break begins
// no further line. Only a regular file is read, and the open never waits: a
// folder, a pipe, a socket or a device raises FileOpenError "Cannot open file
// "<path>". <reason>", as a file that cannot be opened or read does.
std::vector<std::string> LoadLines(const std::string& path);

// The lines of a file as LoadLines gives them, and whether the last one was
// ended by a line break: a file cut inside its last line says false. Each line
// is converted on its own, straight from the file's bytes.
struct FileLines {
    std::vector<std::string> lines;
    bool lastLineEnded = true;
};
FileLines LoadFileLines(const std::string& path);

// Splits text as LoadLines splits a file's contents.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace platform
