// Writing "config.ini": what a write makes of the file's bytes.
#include "platform/profile.h"

#include <gtest/gtest.h>

#include "platform/profile_format.h"
#include "profile_fixture.h"

namespace {

using platform::ProfileValue;
using platform::ProfileWithValue;
using testing_support::ProfileTest;

// Writing into a file that does not exist yet creates both the section and the key, and ends each
// line with CR LF. Writing an empty value leaves the line as "LastPath=". That key then reads back
// as "" rather than the default "def", because the key is present.
TEST_F(ProfileTest, WriteCreatesTheFileWithCrLfLines) {
    profile.WriteString("System", "LastPath", "/songs/");
    EXPECT_EQ(OnDisk(), "[System]\r\nLastPath=/songs/\r\n");
    profile.WriteString("System", "LastPath", "");
    EXPECT_EQ(OnDisk(), "[System]\r\nLastPath=\r\n");
    EXPECT_EQ(profile.ReadString("System", "LastPath", "def"), "");
}

// Section and key names are compared without regard to letter case, so "Showup", and later
// "update" with "SHOWUP", both find "ShowUp" in "[Update]". WriteBool stores false as "0" and true
// as "1". The unrelated ShowVer line stays as it was.
TEST_F(ProfileTest, WriteReplacesAnExistingKeyWhateverItsLetterCase) {
    Given("[Update]\r\nShowUp=1\r\nShowVer=1.0\r\n");
    // The key keeps the spelling it has in the file.
    profile.WriteBool("Update", "Showup", false);
    EXPECT_EQ(OnDisk(), "[Update]\r\nShowUp=0\r\nShowVer=1.0\r\n");
    EXPECT_FALSE(profile.ReadBool("Update", "ShowUp", true));
    profile.WriteBool("update", "SHOWUP", true);
    EXPECT_EQ(OnDisk(), "[Update]\r\nShowUp=1\r\nShowVer=1.0\r\n");
}

// The file mixes in a comment line, a line ended by a bare LF, blank lines, and blanks or a tab
// around values. None of these may change when a write touches some other place in the file.
TEST_F(ProfileTest, WriteKeepsForeignLinesAndCommentsByteForByte) {
    const std::string before =
        "; settings of the import tool\r\n"
        "[Update]\r\n"
        "upLink = \"http://x/page\"  \r\n"
        "garbage line\n"
        "\r\n"
        "[System]\r\n"
        ";LastPath=commented out\r\n"
        "DBPath=  d.mdb\r\n"
        "\r\n"
        "[Extra]\r\n"
        "Key=kept\t\r\n";
    Given(before);
    // The new key goes right after the last key line of [System], "DBPath=  d.mdb", and before the
    // blank line that leads to [Extra]. The commented-out ";LastPath" line does not count as the
    // key.
    profile.WriteString("System", "LastPath", "/a");  // new key in a middle section
    EXPECT_EQ(OnDisk(),
              "; settings of the import tool\r\n"
              "[Update]\r\n"
              "upLink = \"http://x/page\"  \r\n"
              "garbage line\n"
              "\r\n"
              "[System]\r\n"
              ";LastPath=commented out\r\n"
              "DBPath=  d.mdb\r\n"
              "LastPath=/a\r\n"
              "\r\n"
              "[Extra]\r\n"
              "Key=kept\t\r\n");
    profile.WriteString("New", "k", "v");  // new section at the end
    // 13 is the length of the "LastPath=/a\r\n" line added by the first write: 8 + 1 + 2 + 2. So
    // everything after the earlier file and that line must be exactly the new section.
    EXPECT_EQ(OnDisk().substr(before.size() + 13), "[New]\r\nk=v\r\n");
    // Reading trims blanks around the value and drops the surrounding quotes. So "  d.mdb" reads
    // as "d.mdb", and the quoted upLink with trailing blanks reads as the bare URL.
    EXPECT_EQ(profile.ReadString("System", "DBPath", ""), "d.mdb");
    EXPECT_EQ(profile.ReadString("Update", "upLink", ""), "http://x/page");
}

// When the last line has no line break, a CR LF goes in before anything is appended. Otherwise the
// new key or section header would run on from "x".
TEST_F(ProfileTest, WriteAfterALastLineWithoutLineBreak) {
    Given("[System]\r\nDBPath=x");
    profile.WriteString("System", "LastPath", "/b");
    EXPECT_EQ(OnDisk(), "[System]\r\nDBPath=x\r\nLastPath=/b\r\n");
    Given("[System]\r\nLastPath=x");
    profile.WriteString("Update", "ShowVer", "1.2");
    EXPECT_EQ(OnDisk(), "[System]\r\nLastPath=x\r\n[Update]\r\nShowVer=1.2\r\n");
}

// One table row for ProfileWithValue: a label, the file text before the write, the section, key
// and value written, and the exact text expected after.
struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    std::string value;
    std::string after;
};

// The array is taken by reference, so N is deduced from the table. SCOPED_TRACE tags each failure
// with the case's name.
template <size_t N>
void ExpectWrites(const WriteCase (&cases)[N]) {
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProfileWithValue(c.before, c.section, c.key, c.value), c.after);
    }
}

// On an existing key, the blanks before the key and around "=" stay. The old value, together with
// its quotes and trailing blanks, is replaced. The line keeps its own end (CR, LF or CR LF), while
// a last line with no end gets CR LF. When a key appears twice, only the first one is replaced.
TEST(ProfileWithValue, ReplacesOnlyTheValueAndKeepsTheLinesOwnEnd) {
    const WriteCase cases[] = {
        {"key spelling", "[Update]\r\nShowUp=1\r\n", "Update", "Showup", "0",
         "[Update]\r\nShowUp=0\r\n"},
        {"section spelling", "[update]\r\nSHOWVER=1\r\n", "Update", "ShowVer", "2",
         "[update]\r\nSHOWVER=2\r\n"},
        {"blanks around the key and after =", "[S]\r\n  Key\t=  old value  \r\n", "S", "key", "new",
         "[S]\r\n  Key\t=  new\r\n"},
        {"quoted value", "[S]\r\nk=\"a b\"\r\n", "S", "k", "c", "[S]\r\nk=c\r\n"},
        {"lone CR lines", "[System]\rDBPath=d\rLastPath=/old\r[Update]\rShowUp=1\r", "System",
         "LastPath", "/new", "[System]\rDBPath=d\rLastPath=/new\r[Update]\rShowUp=1\r"},
        {"lone LF lines", "[System]\nLastPath=/old\n[Update]\nShowUp=1\n", "System", "LastPath",
         "/new", "[System]\nLastPath=/new\n[Update]\nShowUp=1\n"},
        {"mixed ends", "[S]\ra=1\r\nk=old\nb=2\r", "S", "k", "new", "[S]\ra=1\r\nk=new\nb=2\r"},
        {"last line without end", "[S]\nk=old", "S", "k", "new", "[S]\nk=new\r\n"},
        {"first of two keys", "[S]\nk=1\nk=2\n", "S", "K", "3", "[S]\nk=3\nk=2\n"},
    };
    ExpectWrites(cases);
}

// Every line the write adds ends in CR LF, whatever style the rest of the file uses. In the
// lone-CR case, the key lands after "DBPath=d\r" and before the empty "\r" line. If the line that
// comes before has no end, CR LF is put in first.
TEST(ProfileWithValue, EndsWhatItAddsWithCrLfAndKeepsTheOtherEnds) {
    const WriteCase cases[] = {
        {"key into a lone CR section", "[System]\rDBPath=d\r\r[Update]\rShowUp=1\r", "System",
         "LastPath", "/a", "[System]\rDBPath=d\rLastPath=/a\r\n\r[Update]\rShowUp=1\r"},
        {"section after lone CR lines", "[Update]\rShowUp=1\r", "System", "LastPath", "/a",
         "[Update]\rShowUp=1\r[System]\r\nLastPath=/a\r\n"},
        {"section after a last line without end", "[Update]\nShowUp=1", "System", "LastPath", "/a",
         "[Update]\nShowUp=1\r\n[System]\r\nLastPath=/a\r\n"},
        {"key after a last line without end", "[S]\ra=1", "S", "b", "2", "[S]\ra=1\r\nb=2\r\n"},
        {"empty file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
    };
    ExpectWrites(cases);
}

// What a reader reads back is the value up to its first CR or LF, so a
// value never adds a line or a section.
TEST(ProfileWithValue, StoresAValueUpToItsFirstCrOrLf) {
    // Each value holds a CR or LF. Only the part before it is stored, so the text after it can
    // never become a key or a "[x]" section of its own.
    const WriteCase cases[] = {
        {"new section in the value", "[Update]\r\nShowVer=1\r\nupLink=http://u\r\n", "Update",
         "ShowVer", "\n[x]", "[Update]\r\nShowVer=\r\nupLink=http://u\r\n"},
        {"line feed inside", "[System]\r\n", "System", "LastPath", "/a\nb=c",
         "[System]\r\nLastPath=/a\r\n"},
        {"CR LF inside", "", "System", "LastPath", "/a\r\n[Update]\r\nupLink=x",
         "[System]\r\nLastPath=/a\r\n"},
        // A trailing CR would merge with a bare LF into one CR LF end.
        {"trailing CR on a bare LF line", "[Update]\nShowVer=1.0\nupLink=http://u\n", "Update",
         "ShowVer", "1.2\r", "[Update]\nShowVer=1.2\nupLink=http://u\n"},
        {"lone CR", "[S]\rk=1\r", "S", "k", "\r", "[S]\rk=\r"},
    };
    ExpectWrites(cases);
    // Each case is also read back. The key holds StorableValue of the value, upLink reads as it
    // did before the write, and no section "x" exists.
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProfileValue(c.after, c.section, c.key),
                  std::string(platform::StorableValue(c.value)));
        EXPECT_EQ(ProfileValue(c.after, "Update", "upLink"),
                  ProfileValue(c.before, "Update", "upLink"));
        EXPECT_EQ(ProfileValue(c.after, "x", "k"), std::nullopt);
    }
}

// Every write, on files of every line-end style: the written key reads back
// what was stored, and every other key reads as before.
TEST(ProfileWithValue, AWriteKeepsEveryOtherKeyAsItReads) {
    // The files cover these layouts. An empty file. CR LF lines. Lone CR lines with no final end.
    // Lowercase names with LF lines, a blank line and a commented key. A key before any section,
    // next to a quoted value and mixed ends.
    const std::string files[] = {
        "",
        "[Update]\r\nupLink=http://u\r\nShowUp=0\r\n[System]\r\nDBPath= d.mdb \r\n",
        "[Update]\rupLink=http://u\rShowUp=0\r[System]\rDBPath=d.mdb",
        "[update]\nshowup=0\n\n[system]\nlastpath=/x\n;DBPath=c\n",
        "k=outside\r\n[System]\n\r\n\rLastPath=\"/q\"\r[Update]\r\n",
    };
    // The keys include some missing from every file, and a section "Other" that no file has.
    const std::pair<const char*, const char*> keys[] = {
        {"Update", "upLink"}, {"Update", "ShowUp"},   {"Update", "ShowVer"},
        {"System", "DBPath"}, {"System", "LastPath"}, {"Other", "k"},
    };
    // The values cover: an empty value, a plain one, non-ASCII UTF-8 with a blank, a lone high
    // byte, a trailing CR, a CR LF followed by key-like text, and an LF followed by a section
    // header.
    const std::string values[] = {"", "1", "/歌曲/a b", "\xB0", "v\r", "w\r\nx=1", "\n[System]"};
    for (const std::string& file : files) {
        for (const auto& [section, key] : keys) {
            for (const std::string& value : values) {
                SCOPED_TRACE(testing::Message() << "[" << section << "]" << key << " in " << file);
                // 5 files × 6 keys × 7 values makes 210 writes. For each one, the written key and
                // the 5 other keys are checked.
                const std::string after = ProfileWithValue(file, section, key, value);
                EXPECT_EQ(ProfileValue(after, section, key),
                          std::string(platform::StorableValue(value)));
                for (const auto& [otherSection, otherKey] : keys) {
                    // The written key itself is checked above, against StorableValue.
                    if (otherSection == std::string(section) && otherKey == std::string(key))
                        continue;
                    EXPECT_EQ(ProfileValue(after, otherSection, otherKey),
                              ProfileValue(file, otherSection, otherKey))
                        << "[" << otherSection << "]" << otherKey;
                }
            }
        }
    }
}

// WriteBytes stores the bytes without any text conversion, even a lone lead byte like "\xB0". A
// value is still cut at its first LF.
TEST_F(ProfileTest, BytesAreStoredAsTheyAre) {
    // "1.2" and the first byte of a double-byte character.
    profile.WriteBytes("Update", "ShowVer", "1.2\xB0");
    EXPECT_EQ(OnDisk(), "[Update]\r\nShowVer=1.2\xB0\r\n");
    profile.WriteBytes("Update", "ShowVer", "\xB0\xE6\n[x]");
    EXPECT_EQ(OnDisk(), "[Update]\r\nShowVer=\xB0\xE6\r\n");
}

// The symptom of a lone CR file: the key is replaced, no second section.
TEST_F(ProfileTest, WriteIntoALoneCrFileReplacesTheKey) {
    Given("[Update]\rShowUp=0\r[System]\rLastPath=/old\r");
    profile.WriteString("System", "LastPath", "/new");
    // The whole file keeps its lone CR ends. Only the value after "LastPath=" changes, and no
    // second [System] section is added.
    EXPECT_EQ(OnDisk(), "[Update]\rShowUp=0\r[System]\rLastPath=/new\r");
    // [Update] is still found after the write, so ShowUp reads as 0 rather than the default.
    EXPECT_FALSE(profile.ReadBool("Update", "ShowUp", true));
}

}  // namespace
