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

const std::string kHead = "<title>DorvikQuellan智能入库工具</title>版本：1.20 ";

// The labels' own click signal: a mouse event here would create Qt's pointing
// device, which the shared application object's end at exit trips over.
void Click(gui::ClickLabel* label) { emit label->clicked(); }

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

TEST_F(UpdatePanelTest, UpgradeOpensTheDownloadLinkAndKeepsThePanel) {
    const std::string link = std::string(kDownloadPrefix) + "/文件/lyrabin.zip?v=1.20";
    server.SetPage(UpdatePage("1.20", link));
    StartUpdate();
    form->BitBtn2->click();
    EXPECT_EQ(*world.opened, std::vector<std::string>{link});
    EXPECT_TRUE(PanelShown());
}

struct LinkCase {
    const char* name;
    std::string page;
    std::string downloadUrl;  // UTF-8 of what the check found
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class RefusedLink : public UpdateWindowTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(RefusedLink, UpgradeOpensNothing) {
    server.SetPage(GetParam().page);
    StartUpdate();
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(platform::Cp936ToUtf8(form->DownloadUrl), GetParam().downloadUrl);
    form->BitBtn2->click();
    EXPECT_TRUE(world.opened->empty());
    EXPECT_TRUE(PanelShown());
}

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
        LinkCase{"HostHiddenBehindCredentials",
                 UpdatePage("1.20", "http://download.lyrabin.example:80@attacker.example/x"),
                 "http://download.lyrabin.example:80@attacker.example/x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdatePanelTest, SiteLinkOpensTheSiteHost) {
    StartUpdate(false);
    Click(form->lbl2);
    EXPECT_EQ(*world.opened, std::vector<std::string>{"songs.lyrabin.example"});
}

TEST_F(UpdatePanelTest, NotNowWithBoxTickedStopsThePromptForAnyLaterVersion) {
    WriteConfig("[Update]\r\nShowUp=1\r\n");
    server.SetPage(UpdatePage("1.20"));
    StartUpdate();
    form->CheckBox1->setChecked(true);
    form->BitBtn3->click();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(ReadConfig(), "[Update]\r\nShowup=0\r\nShowVer=1.20\r\n");

    server.SetPage(UpdatePage("1.30"));
    StartUpdate();
    EXPECT_TRUE(ButtonShown());
    EXPECT_FALSE(PanelShown());
}

TEST_F(UpdatePanelTest, NotNowWithBoxClearKeepsThePrompt) {
    server.SetPage(UpdatePage("1.20"));
    StartUpdate();
    form->BitBtn3->click();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(ReadConfig(), "[Update]\r\nShowVer=1.20\r\nShowup=1\r\n");

    StartUpdate();
    EXPECT_TRUE(PanelShown());
}

TEST_F(UpdatePanelTest, NotNowReportsASettingsFileThatCannotBeWritten) {
    server.SetPage(UpdatePage("1.20"));
    StartUpdate();
    program.mkdir("config.ini");
    form->BitBtn3->click();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(world.dialogs->texts(),
              std::vector<std::string>{"Unable to write to " + program.file("config.ini")});
}

}  // namespace
}  // namespace testing_support
