// The real services of this machine, as main() receives them.
#include "platform/gui/services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "gui_support/qt_app.h"
#include "platform/gui/qt_dialogs.h"
#include "platform/paths.h"

namespace {

// Each test pins HOME to a known value so the writer log path is predictable, and the old value
// comes back afterwards.
class RealServicesTest : public testing_support::WidgetTest {
protected:
    void SetUp() override {
        // An unset HOME is remembered as empty, so TearDown unsets it again. A HOME that was set
        // but empty is also unset afterwards.
        if (const char* home = std::getenv("HOME")) savedHome_ = home;
        setenv("HOME", "/home/operator", 1);
    }
    void TearDown() override {
        if (savedHome_.empty())
            unsetenv("HOME");
        else
            setenv("HOME", savedHome_.c_str(), 1);
    }

private:
    std::string savedHome_;
};

TEST_F(RealServicesTest, AreTheMachinesOwnWithoutBuiltInEndpoints) {
    // The log path is built from HOME: "/home/operator" gives "/home/operator/qvo.txt".
    const gui::Services s = gui::RealServices();
    EXPECT_NE(dynamic_cast<gui::QtDialogs*>(s.dialogs.get()), nullptr);
    EXPECT_NE(s.http, nullptr);
    EXPECT_TRUE(s.shellOpen && s.isOnline);
    EXPECT_EQ(s.programFolder, platform::ProgramFolder());
    EXPECT_EQ(s.writerLogPath, "/home/operator/qvo.txt");
    const auto now = std::chrono::system_clock::now();
    // now() must be within 5 s of the system clock, which rules out a fixed or zero clock.
    EXPECT_LT(std::chrono::abs(s.now() - now), std::chrono::seconds(5));
    // main() fills these in.
    EXPECT_EQ(s.siteHost, "");
    EXPECT_EQ(s.defaultUpdatePageUrl, "");
    EXPECT_EQ(s.downloadPrefix, "");
}

// The shell opens an address as parsed, never as a guess would take it.
TEST(ShellOpenAddress, OpensTheAddressAsParsedOrNothing) {
    struct Case {
        const char* text;
        const char* opened;  // "" opens nothing
    };
    const Case cases[] = {
        {"http://download.lyrabin.example/lyrabin.zip",
         "http://download.lyrabin.example/lyrabin.zip"},
        {"http://download.lyrabin.example:65535/x", "http://download.lyrabin.example:65535/x"},
        {"http://download.lyrabin.example:1", "http://download.lyrabin.example:1"},
        {"http://download.lyrabin.example/文件/a.zip?v=1.20",
         "http://download.lyrabin.example/文件/a.zip?v=1.20"},
        {"songs.lyrabin.example", "http://songs.lyrabin.example"},
        {"127.0.0.1:9", "http://127.0.0.1:9"},
        {"http://tsv.example", "http://tsv.example"},
        // A guess would open the host "http" for these.
        {"http://download.lyrabin.example:89999/x", ""},
        {"http://download.lyrabin.example:65536", ""},
        {"http://download.lyrabin.example/a b.zip", ""},
        {"file:///etc/passwd", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QUrl address = gui::ShellOpenAddress(c.text);
        EXPECT_EQ(address.toString().toStdString(), c.opened) << c.text;
        // An opened address must also equal the strictly parsed URL, not merely print the same
        // way.
        if (*c.opened) {
            EXPECT_EQ(address, QUrl(QString::fromUtf8(c.opened), QUrl::StrictMode));
        }
    }
}

}  // namespace
