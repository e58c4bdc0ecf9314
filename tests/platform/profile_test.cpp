/*
 * Covers reading and writing settings through Profile: defaults when the file, section or key is
 * missing, name matching without letter case, value trimming and quote removal, the Boolean rule,
 * and edits that change only the written key. A local ProfileTest fixture gives each test an empty
 * temporary folder, a config.ini path in it and a Profile on that path. Given sets the file's
 * bytes and OnDisk reads them back, so writes are checked byte for byte. Failure tests expect a
 * ProfileWriteError whose message is "Unable to write to" followed by the path.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "support/temp_dir.h"

namespace {

using platform::Profile;
using testing_support::TempDir;

class ProfileTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::string ini = dir.file("config.ini");
    // Built from ini, which is built from dir, so these three members must keep this declaration
    // order.
    Profile profile{ini};

    void Given(const std::string& bytes) { dir.write("config.ini", bytes); }
    std::string OnDisk() const { return TempDir::read(ini); }
};

TEST_F(ProfileTest, MissingFileSectionOrKeyGiveTheDefault) {
    // No file exists yet, so every read returns its default.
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
    EXPECT_FALSE(profile.ReadBool("Update", "ShowUp", true));
}

TEST_F(ProfileTest, ValuesAreTrimmedAndFreedOfOnePairOfQuotes) {
    struct Case {
        const char* line;
        const char* value;
    };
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
        Given(std::string("[S]\r\n") + c.line + "\r\n");
        EXPECT_EQ(profile.ReadString("S", "k", "def"), c.value);
    }
}

TEST_F(ProfileTest, ReadsTheRightSectionAndSkipsCommentsAndForeignLines) {
    Given(
        "k=before any section\r\n"
        "[Other]\r\nk=other\r\n"
        "[S]\r\n;k=comment\r\nnot a key line\r\n\r\nk=mine\r\n"
        "[Later]\r\nk=later\r\n");
    EXPECT_EQ(profile.ReadString("S", "k", "def"), "mine");
    EXPECT_EQ(profile.ReadString("Later", "k", "def"), "later");
}

TEST_F(ProfileTest, ReadsLinesEndedByLineFeedAlone) {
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

// An empty value is written as a bare "LastPath=", and reading it gives the empty string, not the
// default.
TEST_F(ProfileTest, WriteCreatesTheFileWithCrLfLines) {
    profile.WriteString("System", "LastPath", "/songs/");
    EXPECT_EQ(OnDisk(), "[System]\r\nLastPath=/songs/\r\n");
    profile.WriteString("System", "LastPath", "");
    EXPECT_EQ(OnDisk(), "[System]\r\nLastPath=\r\n");
    EXPECT_EQ(profile.ReadString("System", "LastPath", "def"), "");
}

// The existing line is replaced in place, with its key spelled as the caller gave it. The section
// header keeps its spelling from the file.
TEST_F(ProfileTest, WriteReplacesAnExistingKeyWhateverItsLetterCase) {
    Given("[Update]\r\nShowUp=1\r\nShowVer=1.0\r\n");
    profile.WriteBool("Update", "Showup", false);
    EXPECT_EQ(OnDisk(), "[Update]\r\nShowup=0\r\nShowVer=1.0\r\n");
    EXPECT_FALSE(profile.ReadBool("Update", "ShowUp", true));
    profile.WriteBool("update", "SHOWUP", true);
    EXPECT_EQ(OnDisk(), "[Update]\r\nSHOWUP=1\r\nShowVer=1.0\r\n");
}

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
    profile.WriteString("System", "LastPath", "/a");  // new key in a middle section
    // The new line goes after the section's last non-blank line, DBPath, and ahead of the blank
    // line before [Extra]. The commented ;LastPath does not count as the key. Every other byte,
    // the lone-LF garbage line included, is unchanged.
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
    // 13 is the length of the "LastPath=/a" line plus its CR LF added before. The new section
    // therefore follows the old last line directly, with no blank line between.
    EXPECT_EQ(OnDisk().substr(before.size() + 13), "[New]\r\nk=v\r\n");
    // Reads still trim the untouched values: the blanks before d.mdb, and the quotes and trailing
    // blanks around the link.
    EXPECT_EQ(profile.ReadString("System", "DBPath", ""), "d.mdb");
    EXPECT_EQ(profile.ReadString("Update", "upLink", ""), "http://x/page");
}

// A last line without a line break gets CR LF before anything is appended, both for a new key in
// its section and for a new section.
TEST_F(ProfileTest, WriteAfterALastLineWithoutLineBreak) {
    Given("[System]\r\nDBPath=x");
    profile.WriteString("System", "LastPath", "/b");
    EXPECT_EQ(OnDisk(), "[System]\r\nDBPath=x\r\nLastPath=/b\r\n");
    Given("[System]\r\nLastPath=x");
    profile.WriteString("Update", "ShowVer", "1.2");
    EXPECT_EQ(OnDisk(), "[System]\r\nLastPath=x\r\n[Update]\r\nShowVer=1.2\r\n");
}

TEST_F(ProfileTest, ChineseValueIsStoredInCodePage936AndReadBack) {
    profile.WriteString("System", "LastPath", "/歌曲/新歌");
    // The first check compares raw bytes: the UTF-8 text is stored in code page 936 and converted
    // back on reading.
    EXPECT_EQ(OnDisk(), "[System]\r\nLastPath=/\xB8\xE8\xC7\xFA/\xD0\xC2\xB8\xE8\r\n");
    EXPECT_EQ(profile.ReadString("System", "LastPath", ""), "/歌曲/新歌");
}

TEST_F(ProfileTest, FailedWriteRaisesUnableToWrite) {
    struct Case {
        const char* name;
        std::string path;
    };
    dir.mkdir("folder-here/config.ini");
    std::string plainFile = dir.write("plain", "x");
    const Case cases[] = {
        {"folder where the file should be", dir.file("folder-here/config.ini")},
        {"path through a regular file", plainFile + "/config.ini"},
        {"missing folder", dir.file("no-such-folder/config.ini")},
    };
    // Each case reads first. An unusable path gives the default rather than an error, and only the
    // write raises.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile p(c.path);
        EXPECT_EQ(p.ReadString("System", "LastPath", "def"), "def");
        try {
            p.WriteString("System", "LastPath", "/a");
            ADD_FAILURE() << "no error";
        } catch (const platform::ProfileWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + c.path);
        }
    }
    // The write through plain must fail without changing that file's contents.
    EXPECT_EQ(TempDir::read(plainFile), "x");
}

}  // namespace
