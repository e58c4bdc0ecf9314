/*
 * Pins down the integer text rule with table cases: each Case pairs a text with the value
 * ParseIntegerText must give, or with nothing. Check holds IntegerTextValue to the same value,
 * with zero for nothing. The tables cover decimal and hexadecimal forms, the 32-bit limits, a NUL
 * that ends the text, and texts that are no integer.
 */
#include "common/integer_text.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using common::IntegerTextValue;
using common::ParseIntegerText;

struct Case {
    std::string text;
    // The expected result; an empty optional means the text must be rejected.
    std::optional<int32_t> value;  // nothing: the text is no integer
};

void Check(const Case& c) {
    SCOPED_TRACE("text: \"" + c.text + "\"");
    EXPECT_EQ(ParseIntegerText(c.text), c.value);
    // The plain-value form cannot tell "0" from a rejected text; both give zero.
    EXPECT_EQ(IntegerTextValue(c.text), c.value.value_or(0));
}

// Any number of leading spaces and zeros is allowed, and at most one sign, which comes before the
// digits.
TEST(IntegerTextTest, DecimalForms) {
    const Case cases[] = {
        {"0", 0},
        {"12345", 12345},
        {"000012345", 12345},
        {"    12345", 12345},
        {" 7", 7},
        {"+5", 5},
        {"-5", -5},
        {"  -42", -42},
        {"-0", 0},
        {"00000000000000000000042", 42},
    };
    for (const Case& c : cases) Check(c);
}

// Prefixes are "$", "x", "X", "0x" and "0X", and digits may be in either case. The value is a
// 32-bit pattern read as signed, so "-$FFFFFFFF" is the negation of -1, giving 1.
TEST(IntegerTextTest, HexadecimalForms) {
    const Case cases[] = {
        {"$7B", 123},
        {"x7b", 123},
        {"X7B", 123},
        {"0x7B", 123},
        {"0X7b", 123},
        {"$aBcD", 0xABCD},
        {"  $10", 16},
        {"-$10", -16},
        {"+0x10", 16},
        {"$0", 0},
        {"$7FFFFFFF", INT32_MAX},
        {"$FFFFFFFF", -1},  // the 32-bit pattern reads as signed
        {"$80000000", INT32_MIN},
        {"-$80000000", INT32_MIN},  // negating the lowest value wraps
        {"-$FFFFFFFF", 1},
        {"$0000000012345678", 0x12345678},  // leading zeros are not significant
    };
    for (const Case& c : cases) Check(c);
}

// Out-of-range decimal text is rejected rather than wrapped, unlike hexadecimal; hexadecimal fails
// only past eight significant digits.
TEST(IntegerTextTest, ThirtyTwoBitLimits) {
    const Case cases[] = {
        {"2147483647", INT32_MAX},     {"-2147483648", INT32_MIN},
        {"+2147483647", INT32_MAX},    {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"$100000000", std::nullopt},  // nine significant hexadecimal digits
        {"0x123456789", std::nullopt},
    };
    for (const Case& c : cases) Check(c);
}

// Whatever follows the first NUL is ignored, so a NUL at the start leaves nothing to read.
TEST(IntegerTextTest, NulEndsTheText) {
    const Case cases[] = {
        {std::string("1234\0wxyz", 9), 1234},   {std::string("1234\0    ", 9), 1234},
        {std::string("$1F\0!", 5), 31},         {std::string("\00012345678", 9), std::nullopt},
        {std::string("  \0", 3), std::nullopt},
    };
    for (const Case& c : cases) Check(c);
}

TEST(IntegerTextTest, AnythingElseIsNoInteger) {
    const Case cases[] = {
        {"", std::nullopt},
        {"    ", std::nullopt},
        {"12345    ", std::nullopt},  // trailing blank
        {"12345 ", std::nullopt},
        {"- 5", std::nullopt},  // blank after the sign
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {"$", std::nullopt},
        {"x", std::nullopt},
        {"0x", std::nullopt},
        {"-$", std::nullopt},
        {"$ 5", std::nullopt},
        {"0x-5", std::nullopt},
        {"$$5", std::nullopt},
        {"0$5", std::nullopt},
        {"$7G", std::nullopt},
        {"12a", std::nullopt},
        {"abc", std::nullopt},
        {"1.5", std::nullopt},
        {"1,000", std::nullopt},
        {"\t5", std::nullopt},  // only the space counts as a blank
        {"5\r\n", std::nullopt},
        {"00000+123", std::nullopt},  // a sign counts only at the start
        {"000000$7B", std::nullopt},  // so does a prefix
        {"0000000x7", std::nullopt},
        {"１２３", std::nullopt},  // full-width digits
    };
    for (const Case& c : cases) Check(c);
}

}  // namespace
