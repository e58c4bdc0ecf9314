/*
 * Checks how the update page is read and how its findings are judged, on pages encoded in CP936
 * through Gbk. EvaluateUpdatePage searches from the title, or from the page start when there is no
 * title, within 365 bytes. The version is up to four bytes after the version marker, ending at a
 * blank. The link starts at the download prefix after the download marker and ends at a closing
 * quote. ShortVersion shortens the running version, IsNewerVersion compares it with the announced
 * one, and IsAcceptedDownloadLink decides whether a link points at the download host.
 */
#include "lyrabin/rules/update_page.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace lyrabin {
namespace {

const std::string kPrefix = "http://download.lyrabin.example";

std::string Gbk(const std::string& utf8) { return platform::Utf8ToCp936(utf8); }
const std::string kTitle = Gbk("DorvikQuellan智能入库工具");  // 25 bytes
const std::string kVersionMarker = Gbk("版本：");             // 6 bytes
const std::string kDownloadMarker = Gbk("下载地址");          // 8 bytes

std::string Fill(size_t n) { return std::string(n, '.'); }

struct PageCase {
    const char* name;
    std::string page;
    std::string version;
    std::string url;
};
// Lets gtest print a case by its name instead of by its page bytes.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class EvaluatePage : public ::testing::TestWithParam<PageCase> {};

TEST_P(EvaluatePage, FindsVersionAndLink) {
    const PageCase& c = GetParam();
    UpdatePageFindings found = EvaluateUpdatePage(c.page, kPrefix);
    EXPECT_EQ(found.newestVersion, c.version);
    EXPECT_EQ(found.downloadUrl, c.url);
}

std::string Link(const std::string& tail = "/lyrabin.zip") { return kPrefix + tail; }

// The window is 365 bytes from the title's start. With the 25-byte title, 332 fill bytes and the
// 6-byte marker, the marker ends at byte 363, so only "1." of "1.20" is left inside. With 334 fill
// bytes the marker ends at 365 and the version is empty. ThreeBytesThenText shows the four-byte
// limit cutting into a two-byte character.
INSTANTIATE_TEST_SUITE_P(
    Pages, EvaluatePage,
    ::testing::Values(
        PageCase{"WellFormed",
                 "<html>" + kTitle + " " + kVersionMarker + "1.20 <a " + kDownloadMarker +
                     " href=\"" + Link() + "\">",
                 "1.20", Link()},
        PageCase{"LinkBeforeVersion",
                 kTitle + kDownloadMarker + ": \"" + Link() + "\" " + kVersionMarker + "1.20",
                 "1.20", Link()},
        PageCase{"TextBeforeTitleIgnored",
                 kVersionMarker + "0.99 " + kDownloadMarker + "\"" + Link("/old") + "\"" + kTitle +
                     kVersionMarker + "1.20 ",
                 "1.20", ""},
        PageCase{"TitleMissingSearchesPageStart",
                 Fill(100) + kVersionMarker + "1.20 " + kDownloadMarker + Link() + "\"", "1.20",
                 Link()},
        PageCase{"TitleMissingMarkersPastFirst365Bytes",
                 Fill(360) + kVersionMarker + "1.20 " + kDownloadMarker + Link() + "\"", "", ""},
        PageCase{"VersionCutByWindowEnd", kTitle + Fill(365 - 25 - 6 - 2) + kVersionMarker + "1.20",
                 "1.", ""},
        PageCase{"MarkerEndsAtWindowEnd", kTitle + Fill(365 - 25 - 6) + kVersionMarker + "1.20", "",
                 ""},
        PageCase{"FirstOfTwoVersionMarkers",
                 kTitle + kVersionMarker + "1.05 " + kVersionMarker + "1.20 ", "1.05", ""},
        PageCase{"VersionEndsAtBlank", kTitle + kVersionMarker + "1.1 x", "1.1", ""},
        PageCase{"BlankRightAfterMarker", kTitle + kVersionMarker + " 1.20", "", ""},
        PageCase{"ThreeBytesThenText", kTitle + kVersionMarker + "1.2" + Gbk("版"),
                 "1.2" + Gbk("版").substr(0, 1), ""},
        PageCase{"PageEndsInsideVersion", kTitle + kVersionMarker + "1.", "1.", ""},
        PageCase{"PrefixOutside254Bytes",
                 kTitle + kDownloadMarker + "=\"" + Fill(250) + Link() + "\"", "",
                 kDownloadMarker + "="},
        PageCase{"PrefixWithoutClosingQuote", kTitle + kDownloadMarker + " " + Link(), "", ""},
        PageCase{"QuoteOnlyPast254Bytes", kTitle + kDownloadMarker + Link() + Fill(254) + "\"", "",
                 ""},
        PageCase{"LinkCutBy365ByteWindow", kTitle + Fill(290) + kDownloadMarker + Link() + "\"", "",
                 ""},
        PageCase{"FirstPrefixCounts",
                 kTitle + kDownloadMarker + "\"" + Link("/a") + "\"" + Link("/b") + "\"", "",
                 Link("/a")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShortVersionTest, TakesCharactersOneToThreeAndFive) {
    const std::pair<std::string, std::string> cases[] = {
        {"1.1.0.0", "1.10"}, {"1.2.3.4", "1.23"}, {"10.2.3.4", "10.."},
        {"1.1.", "1.1"},     {"1.1", "1.1"},      {"", ""},
    };
    for (const auto& [version, expected] : cases)
        EXPECT_EQ(ShortVersion(version), expected) << version;
}

// The announced text is trimmed of blanks, tabs and line ends, then compared byte by byte as
// unsigned with the short version. "1.9" beats "1.10" because '9' is above '1', and "1.100" beats
// "1.10" by being longer. Bytes above 0x7F count above any digit, and empty text is not newer.
TEST(IsNewerVersionTest, ComparesTrimmedTextByUnsignedBytes) {
    struct Case {
        std::string announced;
        std::string shortVersion;
        bool newer;
    };
    const Case cases[] = {
        {"1.20", "1.10", true},    {"1.10", "1.10", false},    {"1.1", "1.10", false},
        {"1.9", "1.10", true},     {"", "1.10", false},        {" \t\r\n", "1.10", false},
        {" 1.20\t", "1.10", true}, {" 1.10 ", "1.10", false},  {"1.100", "1.10", true},
        {"1.0", "1.10", false},    {"\xb0\xe6", "1.10", true}, {"1", "", true},
        {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNewerVersion(c.announced, c.shortVersion), c.newer)
            << "'" << c.announced << "' against '" << c.shortVersion << "'";
}

// Accepted links are the prefix alone, or the prefix followed by "/", "?" or a port of 1 to 65535
// that ends the link or is followed by "/". "08080" is accepted. "080800", port 0, an empty port,
// a sign, "@", "#", a longer host name, another scheme and other letter case are rejected.
TEST(IsAcceptedDownloadLinkTest, OnlyTheDownloadHostItself) {
    const std::pair<std::string, bool> cases[] = {
        {kPrefix, true},
        {kPrefix + "/", true},
        {kPrefix + "/files/lyrabin.zip", true},
        {kPrefix + "?file=1", true},
        {kPrefix + ":8080/lyrabin.zip", true},
        {kPrefix + ":8080", true},
        {kPrefix + ":1/x", true},
        {kPrefix + ":65535/x", true},
        {kPrefix + ":08080/x", true},
        {kPrefix + ":0/x", false},
        {kPrefix + ":00000", false},
        {kPrefix + ":65536/x", false},
        {kPrefix + ":89999", false},
        {kPrefix + ":99999999999999999999/x", false},
        {kPrefix + ":080800/x", false},
        {kPrefix + ":/x", false},
        {kPrefix + ":", false},
        {kPrefix + ":-1/x", false},
        {kPrefix + ".attacker.example/lyrabin.zip", false},
        {kPrefix + "evil.example", false},
        {kPrefix + ":8080@attacker.example/", false},
        {kPrefix + "@attacker.example/", false},
        {kPrefix + "#x", false},
        {"https://download.lyrabin.example/", false},
        {"http://download.lyrabin.exampl", false},
        {"HTTP://download.lyrabin.example/", false},
        {"", false},
        {Gbk("下载地址="), false},
    };
    for (const auto& [url, accepted] : cases)
        EXPECT_EQ(IsAcceptedDownloadLink(url, kPrefix), accepted) << url;
}

}  // namespace
}  // namespace lyrabin
