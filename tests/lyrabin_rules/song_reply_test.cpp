/*
 * Checks how a song service reply becomes a record. DecodeSongReply cuts the body at its first
 * NUL, drops the first ten bytes, decodes the rest as Base64 and cuts the result at its first NUL
 * again. IsSongRecord then needs at least 31 bytes. A field value is the text after the first
 * exact-case "<name>" up to the next "</name>", and HoldsElement needs such a pair.
 * ExtractTagValue and ReplyElements share one table of cases, so both keep the same rule.
 */
#include "lyrabin/rules/song_reply.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "lyrabin/rules/song_fields.h"
#include "support/song_service.h"

namespace {

using namespace lyrabin;
using testing_support::Base64Lines;

TEST(Base64, DecodesGroupsPadsAndShortLastGroups) {
    struct Case {
        std::string text, bytes;
    } cases[] = {
        {"", ""},
        {"QUJD", "ABC"},
        {"QUI=", "AB"},
        {"QQ==", "A"},
        {"QUJDRA", "ABCD"},    // last group of 2 characters: 1 byte
        {"QUJDREU", "ABCDE"},  // last group of 3 characters: 2 bytes
        {"QUJDR", "ABC"},      // a single character carries no byte
        {"Q U\r\nJ\tD", "ABC"},
        {"QU*J-D!", "ABC"},
        {"+/+/", "\xFB\xFF\xBF"},
        {"AAAA", std::string(3, '\0')},
    };
    // Characters outside the Base64 alphabet are skipped wherever they stand. Zero bytes are kept
    // in the output, not treated as an end.
    for (const auto& c : cases) EXPECT_EQ(DecodeBase64(c.text), c.bytes) << c.text;
}

// In "NUL inside the lead", "01234", the NUL and "6789" make ten bytes, so skipping alone would
// leave "QUJD" and give "ABC". The empty result shows the body is cut at its NUL before the lead
// is dropped. The lead "QUJDQUJDQU" is valid Base64, yet it is still skipped.
TEST(SongReply, SkipsTenBytesAndCutsAtTheFirstNul) {
    std::string record = "<fno>123</fno><fname>x</fname>";
    struct Case {
        std::string name, body, decoded;
    } cases[] = {
        {"empty body", "", ""},
        {"ten bytes", "0123456789", ""},
        {"lead of any bytes", "QUJDQUJDQU" + Base64Lines(record, 8), record},
        {"line ends and blanks", "0123456789 " + Base64Lines(record, 4) + " \r\n", record},
        {"NUL in the body", "0123456789" + Base64Lines("abc") + std::string(1, '\0') + "QUJD",
         "abc"},
        {"NUL inside the lead", std::string("01234\0", 6) + "6789QUJD", ""},
        {"NUL in the decoded text", "0123456789" + Base64Lines(std::string("ab\0cd", 5)), "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeSongReply(c.body), c.decoded) << c.name;
}

TEST(SongReply, ThirtyOneBytesMakeARecord) {
    EXPECT_FALSE(IsSongRecord(std::string(30, 'x')));
    EXPECT_TRUE(IsSongRecord(std::string(31, 'x')));
    // The NUL cut counts for the length test too.
    std::string cut =
        DecodeSongReply("0123456789" + Base64Lines(std::string(30, 'x') + '\0' + "tail"));
    // Only the 30 bytes before the NUL are left, one short of a record.
    EXPECT_EQ(cut.size(), 30u);
    EXPECT_FALSE(IsSongRecord(cut));
}

struct TagCase {
    std::string reply, name, value;
};

// Traced on "<<fno<fno>7<</fno</fno>>": "<fno" at index 1 is followed by '<', so the first "<fno>"
// starts at 5 and the value at 10. "</fno" at 12 is followed by '<', so the first "</fno>" is at
// 17, and the value is bytes 10 to 16, "7<</fno". Names match byte for byte, so "<spy>" is never
// found inside "<spyshort>". Values keep entities and markup as sent.
std::vector<TagCase> TagCases() {
    std::string long300(300, 'v');
    return {
        {"<fno>123</fno>", "fno", "123"},
        {"<fno></fno>", "fno", ""},
        {"<fname>x</fname>", "fno", ""},
        {"<fno>123", "fno", ""},
        {"<fno>123</fnox>", "fno", ""},
        {"<spyshort>AB</spyshort><spy>CD</spy>", "spy", "CD"},
        {"<spyshort>AB</spyshort><spy>CD</spy>", "spyshort", "AB"},
        {"<spy>CD</spy><spyshort>AB</spyshort>", "spy", "CD"},
        {"<spy>CD</spy><spyshort>AB</spyshort>", "spyshort", "AB"},
        {"<fsingerlength>2</fsingerlength><fsinger>A^B</fsinger>", "fsinger", "A^B"},
        {"<fsinger>A^B</fsinger><fsingerlength>2</fsingerlength>", "fsingerlength", "2"},
        {"<fhide>0</fhide><id>77</id>", "id", "77"},
        {"<fnote>n</fnote><fno>5</fno>", "fno", "5"},
        {"<fname>my fname</fname>", "fname", "my fname"},
        {"<fname>" + long300 + "</fname>", "fname", long300},
        {"<fname> a &amp; <b> </fname>", "fname", " a &amp; <b> "},
        {"<fname>first</fname><fname>second</fname>", "fname", "first"},
        {"<FNO>1</FNO>", "fno", ""},
        // Tags that open and break off, a closing tag of another name in the value.
        {"<<fno<fno>7<</fno</fno>>", "fno", "7<</fno"},
        {"<fno>1</fname></fno>", "fno", "1</fname>"},
        {"</fno><fno>2</fno>", "fno", "2"},
        {"<fno>3</fno", "fno", ""},
        // Names that the reply's own markup would not hold.
        {"<a<b>x</a<b>", "a<b", "x"},
        {"<>x</>", "", "x"},
        {"<a>b>x</a>b>", "a>b", "x"},
        {"<" + long300 + ">x</" + long300 + ">", long300, "x"},
        {"<" + std::string(64, 'n') + ">x</" + std::string(64, 'n') + ">", std::string(64, 'n'), "x"},
    };
}

TEST(ExtractTagValue, TakesTheWholeTextOfTheNamedElement) {
    for (const auto& c : TagCases())
        EXPECT_EQ(ExtractTagValue(c.reply, c.name), c.value) << c.reply << " / " << c.name;
}

TEST(ReplyElements, GiveWhatEachSearchFromTheStartGives) {
    for (const auto& c : TagCases()) {
        // Named when made, and not: a name it was not made for is sought as well.
        EXPECT_EQ(ReplyElements(c.reply, {c.name, "fno"}).Value(c.name), c.value)
            << c.reply << " / " << c.name;
        EXPECT_EQ(ReplyElements(c.reply, {}).Value(c.name), c.value) << c.reply << " / " << c.name;
    }
    // One reply, every field: the same values as one search per field.
    std::string reply = "lead<fnote>n</fnote><fno>5</fno><spyshort>AB</spyshort><spy>CD";
    // The lead holds an unclosed "<spy>" and an earlier fno element, so some values start before
    // the appended elements or run across them. Each must still equal the result of a single
    // ExtractTagValue search.
    for (const char* name : kSongFieldNames)
        reply += "<" + std::string(name) + ">v" + name + "</" + name + ">";
    const std::vector<std::string_view> names(std::begin(kSongFieldNames), std::end(kSongFieldNames));
    const ReplyElements elements(reply, names);
    for (const char* name : kSongFieldNames)
        EXPECT_EQ(elements.Value(name), ExtractTagValue(reply, name)) << name;
}

// A closing tag before the opening one does not count, nor does a closing tag of another name, nor
// a name in other case.
TEST(SongReply, ElementIsHeldOnlyWhole) {
    struct Case {
        const char* reply;
        const char* name;
        bool held;
    } cases[] = {
        {"<fno>1</fno>", "fno", true},
        {"<fno></fno>", "fno", true},
        {"x<fno>1</fno>y", "fno", true},
        {"<fno>1", "fno", false},
        {"fno>1</fno>", "fno", false},
        {"</fno><fno>1", "fno", false},
        {"<fno>1</fnote>", "fno", false},
        {"<fnote>1</fnote>", "fno", false},
        {"<FNO>1</FNO>", "fno", false},
        {"", "fno", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HoldsElement(c.reply, c.name), c.held) << c.reply;
}

TEST(SongReply, AddressCarriesTheNumberInDecimal) {
    EXPECT_EQ(SongServiceAddress("songs.example", 1234), "http://songs.example/ktv.aspx?no=1234");
    // The host text goes in as given, port included, and a negative number keeps its sign.
    EXPECT_EQ(SongServiceAddress("h:81", -5), "http://h:81/ktv.aspx?no=-5");
}

}  // namespace
