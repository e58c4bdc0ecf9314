#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

using platform::Cp936ToUtf8;
using platform::Utf8ToCp936;

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

TEST(TextTest, ChineseTextHasItsCodePage936Bytes) {
    EXPECT_EQ(Utf8ToCp936("中文"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(Cp936ToUtf8("\xD6\xD0\xCE\xC4"), "中文");
}

TEST(TextTest, RoundTripKeepsEveryCharacter) {
    const char* texts[] = {
        "",
        "plain ASCII \t\r\n~",
        "编号写入工具",
        "  互联网已连接",
        "D:\\歌曲\\周杰伦 - 七里香.mpg",
        "全角：１２３，标点【】",
        "😀 outside code page 936",  // GB18030 has four-byte forms for it
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Cp936ToUtf8(Utf8ToCp936(t)), t);
    }
}

TEST(TextTest, AsciiPassesUnchangedBothWays) {
    std::string ascii = std::string("a\0b", 3) + "=1\r\n";
    EXPECT_EQ(Utf8ToCp936(ascii), ascii);
    EXPECT_EQ(Cp936ToUtf8(ascii), ascii);
}

TEST(TextTest, UndecodableBytesBecomeReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {"\xFF", kReplacement},
        {"A\xD6", "A" + kReplacement},                         // lead byte cut off at the end
        {"\xD6\xD0\xFF\xCE\xC4", "中" + kReplacement + "文"},  // bad byte between characters
        {"\x81\n", kReplacement + "\n"},                       // lead byte before a line break
        {"\xFF\xFF", kReplacement + kReplacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Cp936ToUtf8(c.bytes), c.utf8);
    }
}

TEST(TextTest, InvalidUtf8BecomesTheReplacementCharacter) {
    EXPECT_EQ(Cp936ToUtf8(Utf8ToCp936("a\xFF"
                                      "b")),
              "a" + kReplacement + "b");
    EXPECT_EQ(Cp936ToUtf8(Utf8ToCp936("中\xE4")), "中" + kReplacement);
}

TEST(TextTest, ACharacterWithoutCodePage936BytesBecomesOneReplacementCharacter) {
    // U+E78D and U+E864: private-use characters the C library's GB18030 has
    // no bytes for; U+E000 and U+E863 beside them keep theirs.
    EXPECT_EQ(Cp936ToUtf8(Utf8ToCp936("a\uE78Db\uE864")), "a" + kReplacement + "b" + kReplacement);
    EXPECT_EQ(Cp936ToUtf8(Utf8ToCp936("\uE000\uE863")), "\uE000\uE863");
}

TEST(TextTest, LongTextConvertsWhole) {
    std::string utf8;
    for (int i = 0; i < 5000; ++i) utf8 += "歌曲数：";
    std::string bytes = Utf8ToCp936(utf8);
    EXPECT_EQ(bytes.size(), 5000u * 8);
    EXPECT_EQ(Cp936ToUtf8(bytes), utf8);
}

}  // namespace
