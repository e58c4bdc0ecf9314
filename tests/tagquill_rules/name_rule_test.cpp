#include "tagquill/rules/name_rule.h"

#include <gtest/gtest.h>

namespace tagquill {
namespace {

struct NameCase {
    const char* name;
    const char* number;  // empty: the name gives no number
};

TEST(WriterNameRule, NumberTextFromName) {
    const NameCase cases[] = {
        {"12345.mpg", "12345"},
        {"singer-title-012345.mpg", "012345"},  // after the last "-", zeros kept
        {"a-123.part2.mpg", "123"},             // up to the first "." after the "-"
        {"1.2-3.mpg", "3"},                     // a "-" wins over a leading number
        {"12.34.mpg", "12"},                    // before the first "."
        {"a-b.mpg", ""},
        {"a-0.mpg", ""},
        {"a-.mpg", ""},
        {"2147483648.mpg", ""},  // beyond the 32-bit range
        {"2147483647.mpg", "2147483647"},
        {"1234567890.mpg", "1234567890"},  // ten digits: a number, too long for the tail
        {"a-123", ""},                     // no "." after the "-"
        {"12345", ""},                     // no "." at all
        {"00000.mpg", ""},
        {"a- 12.mpg", " 12"},  // leading blanks count for the integer rule
        {"$7B.mpg", "$7B"},    // a hexadecimal form is a number too
        {"a-12 .mpg", ""},     // a trailing blank is not
        {"歌手-歌名-0042.mpg", "0042"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberTextFromName(c.name), c.number) << c.name;
}

TEST(WriterNameRule, FitsSongNumberTail) {
    const std::pair<const char*, bool> cases[] = {
        {"7", true},           {"012345", true},      {"123456789", true},
        {"1234567890", false}, {"0000000001", false}, {"", false},
        {" 12", false},        {"$7B", false},        {"+5", false},
    };
    for (const auto& [text, fits] : cases) EXPECT_EQ(FitsSongNumberTail(text), fits) << text;
}

}  // namespace
}  // namespace tagquill
