// The name rule: the number text is a piece of the name at its place, and
// only texts of 1 to 9 digits fit the tail.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "check.h"
#include "common/integer_text.h"
#include "tagquill/rules/name_rule.h"

namespace {

// The piece of the name the rule looks at: after the last "-" up to the
// next ".", else before the first "."; empty without such a ".".
std::string Piece(const std::string& name) {
    size_t dash = name.rfind('-');
    size_t from = dash == std::string::npos ? 0 : dash + 1;
    size_t dot = name.find('.', from);
    return dot == std::string::npos ? std::string() : name.substr(from, dot - from);
}

bool AllDigits(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string name(reinterpret_cast<const char*>(data), size);
    std::string number = tagquill::NumberTextFromName(name);
    std::string piece = Piece(name);
    std::string expected = common::IntegerTextValue(piece) > 0 ? piece : std::string();
    FUZZ_CHECK(number == expected);

    bool fits = tagquill::FitsSongNumberTail(number);
    FUZZ_CHECK(fits == (!number.empty() && number.size() <= 9 && AllDigits(number)));
    if (fits) {
        // The padded tail reads back as the number of the name.
        std::string tail = std::string(9 - number.size(), '0') + number;
        FUZZ_CHECK(common::IntegerTextValue(tail) == common::IntegerTextValue(number));
    }
    return 0;
}
