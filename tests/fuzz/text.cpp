// Code page 936 conversions: every output is well-formed, UTF-8 text goes
// to code page 936 and back unchanged, and ASCII case changes touch letters
// only.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check.h"
#include "utf8_model.h"
#include "platform/text.h"

namespace {

using fuzz_model::IsUtf8;
using fuzz_model::Utf8SequenceAt;

// The 24 private-use characters the C library's GB18030 has no bytes for.
bool Unencodable(std::string_view c) {
    if (c.size() != 3 || static_cast<unsigned char>(c[0]) != 0xEE) return false;
    unsigned cp = 0xE000 | (static_cast<unsigned>(c[1] & 0x3F) << 6) | (c[2] & 0x3F);
    for (unsigned u : {0xE816u, 0xE817u, 0xE818u, 0xE81Eu, 0xE826u, 0xE82Bu, 0xE82Cu, 0xE831u,
                       0xE832u, 0xE83Bu, 0xE843u, 0xE854u, 0xE855u, 0xE864u})
        if (cp == u) return true;
    return cp >= 0xE78D && cp <= 0xE796;
}

// The well-formed sequences of the input that code page 936 text can hold,
// the others left out.
std::string Utf8Part(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        size_t n = Utf8SequenceAt(s, i);
        if (n == 0) {
            ++i;
            continue;
        }
        if (!Unencodable(s.substr(i, n))) out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

// ASCII and double-byte characters of code page 936 built from the input:
// a byte below 0x80 stands for itself, any other takes the next byte as
// the second byte of a character (0x40 to 0xFE, not 0x7F).
std::string Cp936Text(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (c == 0x80 || c == 0xFF || i + 1 == s.size()) continue;
        auto t = static_cast<unsigned char>(0x40 + static_cast<unsigned char>(s[++i]) % 0xBE);
        if (t >= 0x7F) ++t;
        out += static_cast<char>(c);
        out += static_cast<char>(t);
    }
    return out;
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Any bytes read from a file give well-formed UTF-8, and that text
    // written again reads back the same.
    std::string utf8 = platform::Cp936ToUtf8(bytes);
    FUZZ_CHECK(IsUtf8(utf8));
    FUZZ_CHECK(platform::Cp936ToUtf8(platform::Utf8ToCp936(utf8)) == utf8);

    // Any UTF-8 text survives the round trip through code page 936.
    std::string text = Utf8Part(bytes);
    FUZZ_CHECK(platform::Cp936ToUtf8(platform::Utf8ToCp936(text)) == text);
    // Malformed UTF-8 still gives code page 936 text that reads as UTF-8.
    FUZZ_CHECK(IsUtf8(platform::Cp936ToUtf8(platform::Utf8ToCp936(bytes))));

    // Code page 936 text keeps its bytes through UTF-8.
    std::string cp936 = Cp936Text(bytes);
    FUZZ_CHECK(platform::Utf8ToCp936(platform::Cp936ToUtf8(cp936)) == cp936);

    std::string lower = platform::AsciiLower(bytes), upper = platform::AsciiUpper(bytes);
    FUZZ_CHECK(lower.size() == size && upper.size() == size);
    for (size_t i = 0; i < size; ++i) {
        char c = bytes[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        FUZZ_CHECK(letter ? (lower[i] == (c | 0x20) && upper[i] == (c & ~0x20))
                     : (lower[i] == c && upper[i] == c));
    }
    return 0;
}
