// Reading "config.ini": defaults, names, values, Booleans and line ends.
#include "platform/profile.h"

#include <gtest/gtest.h>

#include "platform/profile_format.h"
#include "profile_fixture.h"

namespace {

using platform::Profile;
using testing_support::ProfileTest;
using testing_support::TempDir;

// Covers the missing file first, then a file that has the Update section but neither the System
// section nor the ShowVer key.
TEST_F(ProfileTest, MissingFileSectionOrKeyGiveTheDefault) {
    EXPECT_EQ(profile.ReadString("System", "LastPath", "def"), "def");
    EXPECT_TRUE(profile.ReadBool("Update", "ShowUp", true));
    Given("[Update]\r\nupLink=http://a\r\n");
    EXPECT_EQ(profile.ReadString("System", "LastPath", "def"), "def");
    EXPECT_EQ(profile.ReadString("Update", "ShowVer", "def"), "def");
    EXPECT_EQ(profile.ReadString("Update", "upLink", "def"), "http://a");
}

TEST_F(ProfileTest, NamesCompareWithoutLetterCase) {
    Given("[system]\r\nlastpath=/songs\r\n[UPDATE]\r\nSHOWUP=0\r\n");
    EXPECT_EQ(profile.ReadString("System", "LastPath", ""), "/songs");
    // ReadBool matches names the same way, so SHOWUP=0 overrides the true default.
    EXPECT_FALSE(profile.ReadBool("Update", "ShowUp", true));
}

TEST_F(ProfileTest, ValuesAreTrimmedAndFreedOfOnePairOfQuotes) {
    struct Case {
        const char* line;
        const char* value;
    };
    // Blanks around the key and the value are cut before quotes are looked at. One pair of
    // matching quotes, double or single, is then removed, so ""twice"" keeps its inner pair, while
    // "mixed' and a lone quote stay as they are. Only the first = splits the key from the value.
    const Case cases[] = {
        {"k=plain", "plain"},
        {"k =  /my songs/ \t", "/my songs/"},
        {"  k\t= x", "x"},
        {"k=\"/quoted path/\"", "/quoted path/"},
        {"k='single'", "single"},
        {"k=  \" inner blanks \"  ", " inner blanks "},
        {"k=\"\"twice\"\"", "\"twice\""},
        {"k=\"mixed'", "\"mixed'"},
        {"k=\"", "\""},
        {"k=\"\"", ""},
        {"k=   ", ""},
        {"k=", ""},
        {"k=a=b", "a=b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case replaces the whole file, so no earlier line can answer.
        Given(std::string("[S]\r\n") + c.line + "\r\n");
        EXPECT_EQ(profile.ReadString("S", "k", "def"), c.value);
    }
}

TEST_F(ProfileTest, ReadsTheRightSectionAndSkipsCommentsAndForeignLines) {
    // Lines ahead of any section, ';' comments, lines without '=' and blank lines are passed over.
    // A matching key in another section is not taken.
    Given(
        "k=before any section\r\n"
        "[Other]\r\nk=other\r\n"
        "[S]\r\n;k=comment\r\nnot a key line\r\n\r\nk=mine\r\n"
        "[Later]\r\nk=later\r\n");
    EXPECT_EQ(profile.ReadString("S", "k", "def"), "mine");
    EXPECT_EQ(profile.ReadString("Later", "k", "def"), "later");
}

TEST_F(ProfileTest, ReadsLinesEndedByLineFeedAlone) {
    // The final line j=w has no line end at all and is still read.
    Given("[S]\nk=v\nj=w");
    EXPECT_EQ(profile.ReadString("S", "k", ""), "v");
    EXPECT_EQ(profile.ReadString("S", "j", ""), "w");
}

TEST_F(ProfileTest, BooleanReadingRule) {
    struct Case {
        const char* text;
        bool whenDefaultTrue;
        bool whenDefaultFalse;
    };
    // Text that reads as a number gives true unless it equals zero. True and false count in any
    // letter case. Anything else, empty text included, gives the caller's default. Quotes are
    // removed first, so "0" reads as zero.
    const Case cases[] = {
        {"0", false, false},     {"0.0", false, false},   {"-0", false, false},
        {"false", false, false}, {"FALSE", false, false}, {"1", true, true},
        {"-1", true, true},      {"2", true, true},       {"0.5", true, true},
        {"True", true, true},    {"yes", true, false},    {"no", true, false},
        {"off", true, false},    {"", true, false},       {"1x", true, false},
        {".", true, false},      {"\"0\"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Given(std::string("[Update]\r\nShowUp=") + c.text + "\r\n");
        EXPECT_EQ(profile.ReadBool("Update", "ShowUp", true), c.whenDefaultTrue);
        EXPECT_EQ(profile.ReadBool("Update", "ShowUp", false), c.whenDefaultFalse);
    }
}

TEST_F(ProfileTest, ChineseValueIsStoredInCodePage936AndReadBack) {
    profile.WriteString("System", "LastPath", "/歌曲/新歌");
    // Compared as raw bytes: the write stores code page 936, and the read turns those bytes back
    // into the UTF-8 text.
    EXPECT_EQ(OnDisk(), "[System]\r\nLastPath=/\xB8\xE8\xC7\xFA/\xD0\xC2\xB8\xE8\r\n");
    EXPECT_EQ(profile.ReadString("System", "LastPath", ""), "/歌曲/新歌");
}

// Some editors save the file with a lone CR after each line.
TEST_F(ProfileTest, LinesEndAtCrLfALoneCrOrALoneLf) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // In the LF CR case each pair leaves an empty line between entries, which reading skips like
    // any blank line.
    const Case cases[] = {
        {"CR LF", "[Update]\r\nShowUp=0\r\n[System]\r\nLastPath=/a\r\n"},
        {"lone CR", "[Update]\rShowUp=0\r[System]\rLastPath=/a\r"},
        {"lone LF", "[Update]\nShowUp=0\n[System]\nLastPath=/a\n"},
        {"mixed", "[Update]\rShowUp=0\n\r\n[System]\r\rLastPath=/a"},
        {"LF CR is two ends", "[Update]\n\rShowUp=0\n\r[System]\n\rLastPath=/a\n\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Given(c.bytes);
        EXPECT_FALSE(profile.ReadBool("Update", "ShowUp", true));
        EXPECT_EQ(profile.ReadString("System", "LastPath", "def"), "/a");
        // Shows that [System] was seen as a line of its own that ends the Update section.
        EXPECT_EQ(profile.ReadString("Update", "LastPath", "def"), "def");
    }
}

TEST(ProfileValue, ReadsEachLineOfALoneCrFile) {
    // ProfileValue works on file text already in memory. It gives no value, not an empty one, for
    // a line without '=', such as name3. name2 shows that quotes are removed here too.
    const std::string file = "[s]\rname1=val1\rname2=\"val2\"\rname3\rname4=a\r";
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"name1", "val1"}, {"name2", "val2"}, {"name3", std::nullopt}, {"name4", "a"},
    };
    for (const auto& [key, value] : cases)
        EXPECT_EQ(platform::ProfileValue(file, "s", key), value) << key;
}

}  // namespace
