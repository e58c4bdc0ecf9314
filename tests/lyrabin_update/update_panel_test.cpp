// The update panel's commands and the site link.
#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QMouseEvent>

#include "gui_support/scripted_dialogs.h"
#include "platform/gui/click_label.h"
#include "platform/text.h"
#include "update_fixture.h"

namespace testing_support {
namespace {

using UpdatePanelTest = UpdateWindowTest;

// The page head with the title and version 1.20 but no download part. The link cases append their
// own text after it.
const std::string kHead = "<title>DorvikQuellan智能入库工具</title>版本：1.20 ";

// The labels' own click signal: a mouse event here would create Qt's pointing
// device, which the shared application object's end at exit trips over.
void Click(gui::ClickLabel* label) { emit label->clicked(); }

// Label9 serves as the panel's close mark. Hiding the panel leaves the button, which opens the
// panel again.
TEST_F(UpdatePanelTest, CloseMarkAndUpdateButtonToggleThePanel) {
    server.SetPage(UpdatePage("1.20"));
    StartUpdate();
    ASSERT_TRUE(PanelShown());
    Click(form->Label9);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(ButtonShown());
    form->SpeedButton2->click();
    EXPECT_TRUE(PanelShown());
}

// A link whose path and query hold non-ASCII text is opened exactly as the page gives it, and the
// panel stays open.
TEST_F(UpdatePanelTest, UpgradeOpensTheDownloadLinkAndKeepsThePanel) {
    const std::string link = std::string(kDownloadPrefix) + "/文件/lyrabin.zip?v=1.20";
    server.SetPage(UpdatePage("1.20", link));
    StartUpdate();
    form->BitBtn2->click();
    EXPECT_EQ(*world.opened, std::vector<std::string>{link});
    EXPECT_TRUE(PanelShown());
}

// The ports from 1 to 65535 are accepted. world.opened collects links across window starts, so it
// is cleared on each round.
TEST_F(UpdatePanelTest, UpgradeOpensALinkWithAPortUpTo65535) {
    for (const char* port : {"1", "8080", "65535"}) {
        const std::string link = std::string(kDownloadPrefix) + ":" + port + "/lyrabin.zip";
        server.SetPage(UpdatePage("1.20", link));
        world.opened->clear();
        StartUpdate();
        form->BitBtn2->click();
        EXPECT_EQ(*world.opened, std::vector<std::string>{link});
    }
}

// A page whose link the upgrade command refuses, paired with what the check stored from it.
struct LinkCase {
    const char* name;
    std::string page;
    std::string downloadUrl;  // UTF-8 of what the check found
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class RefusedLink : public UpdateWindowTest, public ::testing::WithParamInterface<LinkCase> {};

// The check still finds a newer version, so the panel shows, and DownloadUrl holds what was read.
// The click opens nothing and leaves the panel in place.
TEST_P(RefusedLink, UpgradeOpensNothing) {
    server.SetPage(GetParam().page);
    StartUpdate();
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(platform::Cp936ToUtf8(form->DownloadUrl), GetParam().downloadUrl);
    form->BitBtn2->click();
    EXPECT_TRUE(world.opened->empty());
    EXPECT_TRUE(PanelShown());
}

// With no "下载地址：" marker, nothing is stored. If the prefix comes more than 254 bytes past the
// marker, only the marker and "<a href=" are kept. Without a closing quote, nothing is kept.
// Several links are stored in full yet refused: a host that merely starts with the download host,
// a port of 0 or above 65535, and a link with the download host before an "@".
INSTANTIATE_TEST_SUITE_P(
    Pages, RefusedLink,
    ::testing::Values(
        LinkCase{"NoDownloadMarker",
                 kHead + "<a href=\"http://download.lyrabin.example/lyrabin.zip\">", ""},
        LinkCase{"PrefixPast254Bytes",
                 kHead + "下载地址：<a href=\"" + std::string(240, '.') +
                     "http://download.lyrabin.example/lyrabin.zip\">",
                 "下载地址：<a href="},
        LinkCase{"NoClosingQuote", kHead + "下载地址：http://download.lyrabin.example/lyrabin.zip",
                 ""},
        LinkCase{"LookAlikeHost",
                 UpdatePage("1.20", "http://download.lyrabin.example.attacker.example/x.zip"),
                 "http://download.lyrabin.example.attacker.example/x.zip"},
        LinkCase{"PortOutOfRange",
                 UpdatePage("1.20", "http://download.lyrabin.example:89999/x.zip"),
                 "http://download.lyrabin.example:89999/x.zip"},
        LinkCase{"PortZero", UpdatePage("1.20", "http://download.lyrabin.example:0/x.zip"),
                 "http://download.lyrabin.example:0/x.zip"},
        LinkCase{"HostHiddenBehindCredentials",
                 UpdatePage("1.20", "http://download.lyrabin.example:80@attacker.example/x"),
                 "http://download.lyrabin.example:80@attacker.example/x"}),
    [](const auto& info) { return std::string(info.param.name); });

// Works offline, with no check made. The link opens the site host taken from the services.
TEST_F(UpdatePanelTest, SiteLinkOpensTheSiteHost) {
    StartUpdate(false);
    Click(form->lbl2);
    EXPECT_EQ(*world.opened, std::vector<std::string>{"songs.lyrabin.example"});
}

// With the box ticked, "Not now" sets ShowUp=0 under the spelling the file already uses and
// records ShowVer. A later start announcing 1.30 still shows only the button, even though the
// version differs.
TEST_F(UpdatePanelTest, NotNowWithBoxTickedStopsThePromptForAnyLaterVersion) {
    WriteConfig("[Update]\r\nShowUp=1\r\n");
    server.SetPage(UpdatePage("1.20"));
    StartUpdate();
    form->CheckBox1->setChecked(true);
    form->BitBtn3->click();
    EXPECT_FALSE(PanelShown());
    // The key keeps the spelling the file gives it.
    EXPECT_EQ(ReadConfig(), "[Update]\r\nShowUp=0\r\nShowVer=1.20\r\n");

    server.SetPage(UpdatePage("1.30"));
    StartUpdate();
    EXPECT_TRUE(ButtonShown());
    EXPECT_FALSE(PanelShown());
}

// With the box clear, the file gains ShowVer and a new key spelled "Showup". The next start with
// the same version shows the panel again.
TEST_F(UpdatePanelTest, NotNowWithBoxClearKeepsThePrompt) {
    server.SetPage(UpdatePage("1.20"));
    StartUpdate();
    form->BitBtn3->click();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(ReadConfig(), "[Update]\r\nShowVer=1.20\r\nShowup=1\r\n");

    StartUpdate();
    EXPECT_TRUE(PanelShown());
}

// A directory named config.ini makes the write fail. The panel hides anyway, and one dialog names
// the path.
TEST_F(UpdatePanelTest, NotNowReportsASettingsFileThatCannotBeWritten) {
    server.SetPage(UpdatePage("1.20"));
    StartUpdate();
    program.mkdir("config.ini");
    form->BitBtn3->click();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(world.dialogs->texts(),
              std::vector<std::string>{"Unable to write to " + program.file("config.ini")});
}

// "1.2" and the first byte of "版": the page's 4 bytes, not a UTF-8 round trip.
TEST_F(UpdatePanelTest, NotNowStoresTheVersionBytesAsFound) {
    // NewestVersion keeps 4 bytes: "1.2" followed by the first half of a two-byte character. The
    // same bytes are written to the file.
    server.SetPage(UpdatePage("1.2版本"));
    StartUpdate();
    const std::string version = "1.2" + platform::Utf8ToCp936("版").substr(0, 1);
    ASSERT_EQ(form->NewestVersion, version);
    form->BitBtn3->click();
    EXPECT_EQ(ReadConfig(), "[Update]\r\nShowVer=" + version + "\r\nShowup=1\r\n");
}

// A version with a line feed in it stores what a reader reads back, and
// adds no line or section to the file.
TEST_F(UpdatePanelTest, NotNowAddsNoLineWhateverTheVersionHolds) {
    // The version read here is "\n[x]". The file ends up with an empty ShowVer and no added
    // section. Starting again finds upLink still under [Update], so the same page address is used.
    const std::string upLink = server.url("/page");
    WriteConfig("[Update]\r\nupLink=" + upLink + "\r\n");
    server.SetPage(UpdatePage("\n[x]"));
    StartUpdate();
    ASSERT_TRUE(PanelShown());
    form->BitBtn3->click();
    EXPECT_EQ(ReadConfig(), "[Update]\r\nupLink=" + upLink + "\r\nShowVer=\r\nShowup=1\r\n");
    StartUpdate();
    EXPECT_EQ(form->UpdatePageUrl, upLink);
}

}  // namespace
}  // namespace testing_support
