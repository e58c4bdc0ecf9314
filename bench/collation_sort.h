#pragma once
// The floors' sort of a listing in the lists' order (signs and digits, Latin
// with case ignored, Chinese in pinyin order, then the rest).
#include <unicode/ucol.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace bench {

// The floor's sort: ICU's Chinese collation with Latin before Han at
// secondary strength, one sort key per entry, computed once, and the entries
// in the order of their keys.
inline std::vector<std::string> SortedByCollationKeys(std::vector<std::string> entries) {
    static UCollator* collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("zh", &status);
        const int32_t order[] = {USCRIPT_LATIN, USCRIPT_HAN};
        ucol_setReorderCodes(c, order, 2, &status);
        ucol_setStrength(c, UCOL_SECONDARY);
        if (U_FAILURE(status)) std::abort();
        return c;
    }();
    // All keys in one block, each ending in its NUL.
    std::string keys;
    std::vector<size_t> at(entries.size());
    std::vector<UChar> text;
    uint8_t key[1024];
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& e = entries[i];
        text.resize(e.size() + 1);
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8(text.data(), static_cast<int32_t>(text.size()), &length, e.data(),
                      static_cast<int32_t>(e.size()), &status);
        const int32_t n = ucol_getSortKey(collator, text.data(), length, key, sizeof key);
        if (U_FAILURE(status) || n <= 0 || n > static_cast<int32_t>(sizeof key)) std::abort();
        at[i] = keys.size();
        keys.append(reinterpret_cast<const char*>(key), static_cast<size_t>(n));
    }
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::strcmp(keys.data() + at[a], keys.data() + at[b]) < 0;
    });
    std::vector<std::string> list;
    list.reserve(entries.size());
    for (size_t i : order) list.push_back(std::move(entries[i]));
    return list;
}

}  // namespace bench
