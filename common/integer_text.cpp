/*
 * Parses a signed 32-bit integer from text and returns nothing for any text that is not one. The
 * text is cut at its first NUL, leading spaces are skipped, and an optional sign is taken. Then
 * either decimal digits or a hexadecimal form follows, and any other character rejects the whole
 * text. HexDigit is the parser's only helper.
 */
#include "common/integer_text.h"

namespace common {
namespace {

// Gives the value of one hexadecimal digit in either case, or -1 for any other character, which
// makes the hex loop refuse the text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<int32_t> ParseIntegerText(std::string_view text) {
    if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A sign or prefix with no digits after it, or an empty text, is no integer.
    if (i >= text.size()) return std::nullopt;
    if (hex) {
        uint64_t v = 0;
        int significant = 0;
        for (; i < text.size(); ++i) {
            int d = HexDigit(text[i]);
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<uint64_t>(d);
            // Leading zeros are not counted, so "$000000012345678" still passes. A ninth digit
            // after the first non-zero one is refused before v can overflow. "$FFFFFFFF"
            // reinterprets as -1, and "-$1" also gives -1.
            if (v != 0 && ++significant > 8) return std::nullopt;
        }
        auto bits = static_cast<uint32_t>(v);
        auto value = static_cast<int32_t>(bits);
        // Negating the lowest value wraps, as the 32-bit arithmetic does.
        return negative ? static_cast<int32_t>(0u - bits) : value;
    }
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // The limit is 2147483648 rather than 2147483647 so that "-2147483648" survives the loop;
        // unsigned "2147483648" is refused by the range check after the sign.
        if (v > 2147483648LL) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > 2147483647LL || v < -2147483648LL) return std::nullopt;
    return static_cast<int32_t>(v);
}

}  // namespace common
