// The check at start: the online state, the page request and what the
// announced version shows.
#include <QAbstractButton>
#include <QFrame>
#include <QLabel>

#include "platform/gui/memo.h"
#include "platform/gui/status_bar.h"
#include "platform/text.h"
#include "update_fixture.h"

namespace testing_support {
namespace {

using UpdateCheckTest = UpdateWindowTest;

// Gives a label's text as a std::string, for comparing captions.
std::string Caption(const QLabel* label) { return label->text().toStdString(); }

// When offline, the window requests no page and only the status bar changes. The history memo
// keeps its design-time text "MemoHis".
TEST_F(UpdateCheckTest, OfflineAsksForNoPage) {
    server.SetPage(UpdatePage("1.20"));
    StartUpdate(false);
    EXPECT_EQ(form->SBar1->PanelText(0), "  互联网未连接");
    EXPECT_EQ(server.requests(), 0);
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(form->NewestVersion, "");
    EXPECT_EQ(form->MemoHis->Lines(), std::vector<std::string>{"MemoHis"});
}

// Status 0 stands for a refused connection. The settings' upLink points the check at a port where
// nothing listens, and the built-in server stays at 200. A status of 404 or 500 comes from the
// built-in page itself. In every case only the connected state shows.
TEST_F(UpdateCheckTest, UnreachablePageLeavesOnlyTheState) {
    const std::string refused = ClosedPortUrl();
    for (int status : {0, 404, 500}) {
        SCOPED_TRACE(status);
        server.SetPage(UpdatePage("1.20"));
        server.SetStatus(status == 0 ? 200 : status);
        // For the HTTP-status cases, an empty settings text leaves the built-in page address in
        // use.
        WriteConfig(status == 0 ? "[Update]\r\nupLink=" + refused + "\r\n" : "");
        StartUpdate();
        EXPECT_EQ(form->SBar1->PanelText(0), "  互联网已连接");
        EXPECT_FALSE(ButtonShown());
        EXPECT_FALSE(PanelShown());
        EXPECT_EQ(form->NewestVersion, "");
        EXPECT_EQ(form->DownloadUrl, "");
        EXPECT_EQ(form->MemoHis->Lines(), std::vector<std::string>{"MemoHis"});
    }
}

// Version 1.20 counts as newer than this program's version. The panel sits at x 87, and the memo
// holds the page converted back from code page 936.
TEST_F(UpdateCheckTest, NewerVersionShowsButtonAndPanel) {
    server.SetPage(UpdatePage("1.20"));
    StartUpdate();
    EXPECT_EQ(form->SBar1->PanelText(0), "  互联网已连接");
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(server.lastTarget(), "/forum.php?mod=viewthread&tid=4475");
    EXPECT_EQ(form->UpdatePageUrl, server.url());
    EXPECT_TRUE(ButtonShown());
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(form->Panel1->x(), 87);
    EXPECT_EQ(Caption(form->CurVer), "1.1.0.0");
    EXPECT_EQ(Caption(form->NewVer), "1.20");
    EXPECT_EQ(form->DownloadUrl, "http://download.lyrabin.example/lyrabin.zip");
    EXPECT_EQ(form->MemoHis->toPlainText().toStdString(), UpdatePage("1.20"));
}

// The settings' upLink replaces the built-in page. The bytes served are the first 60 bytes of a
// 1.10 page, then a NUL, then a whole 1.20 page. So 1.20 must neither show in the memo nor trigger
// the button.
TEST_F(UpdateCheckTest, PageFromSettingsAndCutAtNul) {
    WriteConfig("[Update]\r\nupLink=" + server.url("/own/page.html") + "\r\n");
    // Nothing after a NUL reaches the memo or the evaluation.
    server.SetPageBytes(platform::Utf8ToCp936(UpdatePage("1.10")).substr(0, 60) +
                        std::string(1, '\0') + platform::Utf8ToCp936(UpdatePage("1.20")));
    StartUpdate();
    EXPECT_EQ(server.lastTarget(), "/own/page.html");
    EXPECT_FALSE(ButtonShown());
    EXPECT_EQ(form->MemoHis->toPlainText().toStdString().find("1.20"), std::string::npos);
}

// Describes one announced-version page and what the check should make of it.
struct VersionCase {
    const char* name;
    std::string page;  // UTF-8, served in code page 936
    bool newer;
    std::string newestVersion;  // code page 936 bytes; ASCII here
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class AnnouncedVersion : public UpdateWindowTest,
                         public ::testing::WithParamInterface<VersionCase> {};

// The button and the panel show together only for a newer version. When the version is not newer,
// both captions stay empty.
TEST_P(AnnouncedVersion, AgainstTheOwnShortForm) {
    const VersionCase& c = GetParam();
    server.SetPage(c.page);
    StartUpdate();
    EXPECT_EQ(form->NewestVersion, c.newestVersion);
    EXPECT_EQ(ButtonShown(), c.newer);
    EXPECT_EQ(PanelShown(), c.newer);
    EXPECT_EQ(Caption(form->NewVer), c.newer ? c.newestVersion : "");
    EXPECT_EQ(Caption(form->CurVer), c.newer ? "1.1.0.0" : "");
}

// The title takes 25 bytes in code page 936: 13 ASCII letters plus 6 Chinese characters at two
// bytes each. This count is used to place the marker exactly in the window cases.
const std::string kTitle = "DorvikQuellan智能入库工具";  // 25 bytes in code page 936
std::string Fill(size_t n) { return std::string(n, '.'); }

// The version is the text after the first "版本：", ended by a blank, kept to at most 4 bytes and
// compared as text. So "1.9" is newer and "1.1" is not. The search window is 365 bytes long and
// starts at the title, or at the page start when there is no title. For example, with 25 title
// bytes, 332 dots and the 6-byte marker, the version starts at byte 363 and only "2." fits. With
// 334 dots the marker itself ends the window, so the version is empty.
INSTANTIATE_TEST_SUITE_P(
    Pages, AnnouncedVersion,
    ::testing::Values(
        VersionCase{"Newer", UpdatePage("1.20"), true, "1.20"},
        VersionCase{"Same", UpdatePage("1.10"), false, "1.10"},
        VersionCase{"ShorterBeforeBlank", UpdatePage("1.1"), false, "1.1"},
        VersionCase{"ComparedAsText", UpdatePage("1.9"), true, "1.9"},
        VersionCase{"Empty", UpdatePage(""), false, ""},
        VersionCase{"ThreeBytesThenText", UpdatePage("1.2beta"), true, "1.2b"},
        VersionCase{"ShownUntrimmed", UpdatePage("1.2\t"), true, "1.2\t"},
        VersionCase{"FirstOfTwoMarkers", UpdatePage("1.05 版本：1.20"), false, "1.05"},
        VersionCase{"NoTitleMarkerInFirst365Bytes", "<p>版本：1.20 </p>", true, "1.20"},
        VersionCase{"NoTitleMarkerPast365Bytes", Fill(360) + "版本：1.20 ", false, ""},
        VersionCase{"TitleStartsTheWindow", Fill(400) + kTitle + "版本：1.20 ", true, "1.20"},
        VersionCase{"VersionCutAtWindowEnd", kTitle + Fill(365 - 25 - 6 - 2) + "版本：2.00 ", true,
                    "2."},
        VersionCase{"MarkerEndsTheWindow", kTitle + Fill(365 - 25 - 6) + "版本：2.00 ", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// With ShowUp=0, only the panel is held back. The update button then opens the panel at the same
// place.
TEST_F(UpdateCheckTest, PromptSwitchedOffShowsOnlyTheButton) {
    WriteConfig("[Update]\r\nShowUp=0\r\n");
    server.SetPage(UpdatePage("1.20"));
    StartUpdate();
    EXPECT_TRUE(ButtonShown());
    EXPECT_FALSE(PanelShown());
    form->SpeedButton2->click();
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(form->Panel1->x(), 87);
}

// /proc/self/exe is the test program, which has no version record. The current-version caption
// stays empty, and even 0.01 counts as newer.
TEST_F(UpdateCheckTest, ProgramFileWithoutRecordTakesAnyVersionAsNewer) {
    server.SetPage(UpdatePage("0.01"));
    StartUpdate(true, "/proc/self/exe");  // the test program carries no record
    EXPECT_TRUE(ButtonShown());
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Caption(form->CurVer), "");
    EXPECT_EQ(Caption(form->NewVer), "0.01");
}

// The page's bytes are shown as text: "<b>1" in four characters, not a bold "1".
TEST_F(UpdateCheckTest, VersionCaptionsArePlainText) {
    // The blank after "<b>1" ends the version, leaving exactly four bytes.
    server.SetPage(UpdatePage("<b>1 "));
    StartUpdate();
    ASSERT_TRUE(ButtonShown());
    EXPECT_EQ(Caption(form->NewVer), "<b>1");
    EXPECT_EQ(form->NewVer->textFormat(), Qt::PlainText);
    EXPECT_EQ(form->CurVer->textFormat(), Qt::PlainText);
    // The label is wide enough to draw the four characters literally.
    EXPECT_GE(form->NewVer->width(), form->NewVer->fontMetrics().horizontalAdvance("<b>1"));
}

}  // namespace
}  // namespace testing_support
