/*
 * Picks the number text out of a song file's name and checks that it fits the nine-byte tail; the
 * entry write needs both to hold before it opens the file.
 */
#include "tagquill/rules/name_rule.h"

#include "common/integer_text.h"

namespace tagquill {

std::string NumberTextFromName(const std::string& name) {
    std::string text;
    if (auto dash = name.rfind('-'); dash != std::string::npos) {
        // "a-7.b" gives "7"; "a-7" gives empty even if a "." comes before the dash, since only a
        // "." after the last dash counts.
        auto dot = name.find('.', dash + 1);
        if (dot != std::string::npos) text = name.substr(dash + 1, dot - dash - 1);
    } else if (auto dot = name.find('.'); dot != std::string::npos) {
        text = name.substr(0, dot);
    }
    return common::IntegerTextValue(text) > 0 ? text : std::string();
}

bool FitsSongNumberTail(const std::string& numberText) {
    if (numberText.empty() || numberText.size() > 9) return false;
    for (char c : numberText)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace tagquill
