// The integer text rule against a plain reading of its decimal and
// hexadecimal forms.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "check.h"
#include "common/integer_text.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// OR-ing 0x20 lower-cases an ASCII letter: 'B' becomes 'b', giving 11. Only called on characters
// already checked as hex digits.
int HexValue(char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// Blanks, a sign, then digits: the value when it fits in 32 bits.
std::optional<int32_t> Reference(std::string_view t) {
    // A NUL ends the text, as in the rule under test.
    t = t.substr(0, t.find('\0'));
    // Only the space is skipped, so a tab makes the text fail the digit check.
    size_t i = t.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    bool negative = false;
    if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
    std::string_view body = t.substr(i);
    if (body.empty()) return std::nullopt;
    bool hex = false;
    if (body[0] == '$' || body[0] == 'x' || body[0] == 'X') {
        body.remove_prefix(1);
        hex = true;
    } else if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        body.remove_prefix(2);
        hex = true;
    }
    if (body.empty()) return std::nullopt;
    for (char c : body)
        if (!(hex ? IsHexDigit(c) : IsDigit(c))) return std::nullopt;
    // Leading zeros are dropped before the length limits, so "$0000000012345678" still fits.
    size_t first = body.find_first_not_of('0');
    std::string_view significant = first == std::string_view::npos ? "" : body.substr(first);
    if (hex) {
        if (significant.size() > 8) return std::nullopt;
        uint32_t bits = 0;
        for (char c : significant) bits = bits * 16 + static_cast<uint32_t>(HexValue(c));
        // Negating in unsigned arithmetic wraps: "-$80000000" gives 0x80000000, which is
        // INT32_MIN.
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    // Ten digits fit in int64_t without overflow, so only the range check below decides whether
    // the value fits.
    if (significant.size() > 10) return std::nullopt;
    int64_t v = 0;
    for (char c : significant) v = v * 10 + (c - '0');
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<int32_t> got = common::ParseIntegerText(text);
    // The parse and the plain value are held to the reference and to each other.
    FUZZ_CHECK(got == Reference(text));
    FUZZ_CHECK(common::IntegerTextValue(text) == got.value_or(0));
    return 0;
}
