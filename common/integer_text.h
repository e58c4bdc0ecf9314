#pragma once
// The integer text rule both programs use for song numbers and sizes:
// leading blanks, an optional sign, then decimal digits or a "$", "x", "X",
// "0x", "0X" hexadecimal form, and nothing else up to the end or the first
// NUL; within the signed 32-bit range.
#include <cstdint>
#include <optional>
#include <string_view>

namespace common {

// The value, or nothing when the text is no integer.
std::optional<int32_t> ParseIntegerText(std::string_view text);

// The value, 0 when the text is no integer.
inline int32_t IntegerTextValue(std::string_view text) { return ParseIntegerText(text).value_or(0); }

}  // namespace common
