#pragma once
// Code page 936 <-> UTF-8. Inside the programs text is UTF-8; files, the web
// reply and the update page are code page 936 bytes, converted through GB18030.
#include <string>
#include <string_view>

namespace platform {

// UTF-8 to code page 936 bytes (GB18030, so no character is lost).
std::string Utf8ToCp936(std::string_view utf8);
// The same, added to the end of out.
void AppendCp936(std::string& out, std::string_view utf8);

// Whether every byte is ASCII, which both encodings keep as it is.
bool IsAscii(std::string_view s);

// Code page 936 bytes to UTF-8; bytes that do not decode become U+FFFD.
std::string Cp936ToUtf8(std::string_view bytes);

// Letter case of the ASCII letters only; every other byte, also inside a
// multi-byte character, stays as it is.
std::string AsciiLower(std::string_view s);
std::string AsciiUpper(std::string_view s);

}  // namespace platform
