#pragma once
// The profile (INI) format on the file's own bytes, without the file:
// what a read finds and what a write makes of the file. Every text here is
// code page 936 bytes.
//
// A line ends at CR LF, a lone CR or a lone LF. A line "[name]" opens a
// section; a line "key=value" gives a key its value. Section and key names
// compare without regard to ASCII letter case.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of the key in the section, trimmed of blanks and freed of one
// pair of enclosing quotes; nothing when the section or the key is missing.
std::optional<std::string> ProfileValue(std::string_view file, std::string_view section,
                                        std::string_view key);

// The part of a value (or name) that a write stores: the bytes before its
// first CR or LF, since a reader ends the line there.
std::string_view StorableValue(std::string_view value);

// The file after a write of key=value in the section. An existing key keeps
// its line, its spelling and its line end; only the text after its "=" (and
// the blanks right after it) is replaced. A missing key is added after the
// last non-blank line of the section, a missing section at the end of the
// file; what is added ends with CR LF. Every other line stays byte for byte.
// Section and key names are the program's own: plain, with no "=", "[",
// "]" or ";", and no blanks at either end.
std::string ProfileWithValue(std::string_view file, std::string_view section, std::string_view key,
                             std::string_view value);

}  // namespace platform
