// Wildcard masks against a plain matcher over characters: "*" any run, "?"
// one character, ASCII letters in either case.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "check.h"
#include "platform/file_list.h"

namespace {

// Characters of a UTF-8 text; a byte that starts no well-formed sequence is
// one character of its own that equals only itself.
std::vector<uint32_t> Characters(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
        unsigned char c = b(0);
        size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                                  : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        bool ok = n > 0 && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) ok = (b(k) & 0xC0) == 0x80;
        if (ok && n == 3) ok = !(c == 0xE0 && b(1) < 0xA0) && !(c == 0xED && b(1) >= 0xA0);
        if (ok && n == 4) ok = !(c == 0xF0 && b(1) < 0x90) && !(c == 0xF4 && b(1) >= 0x90);
        if (!ok) {
            out.push_back(0x110000 + c);
            ++i;
            continue;
        }
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(k) & 0x3F);
        if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
        out.push_back(cp);
        i += n;
    }
    return out;
}

bool Matches(const std::string& name, const std::string& pattern) {
    std::vector<uint32_t> n = Characters(name), p = Characters(pattern);
    // at[j]: the pattern's first j characters match the name's first i.
    std::vector<char> at(p.size() + 1, 0);
    at[0] = 1;
    for (size_t j = 1; j <= p.size() && p[j - 1] == '*'; ++j) at[j] = 1;
    for (size_t i = 1; i <= n.size(); ++i) {
        std::vector<char> next(p.size() + 1, 0);
        for (size_t j = 1; j <= p.size(); ++j) {
            uint32_t c = p[j - 1];
            if (c == '*')
                next[j] = next[j - 1] || at[j];
            else
                next[j] = at[j - 1] && (c == '?' || c == n[i - 1]);
        }
        at = std::move(next);
    }
    return at[p.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::string pattern = in.ConsumeRandomLengthString(64);
    std::string name = in.ConsumeRemainingBytesAsString();
    FUZZ_CHECK(platform::MatchesWildcard(name, pattern) == Matches(name, pattern));

    // A mask matches when one of its non-empty patterns does.
    bool any = false;
    for (size_t start = 0; start <= pattern.size();) {
        size_t end = pattern.find(';', start);
        if (end == std::string::npos) end = pattern.size();
        std::string one = pattern.substr(start, end - start);
        any = any || (!one.empty() && Matches(name, one));
        start = end + 1;
    }
    FUZZ_CHECK(platform::MatchesMask(name, pattern) == any);
    return 0;
}
