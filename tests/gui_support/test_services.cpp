/*
 * Builds one services bundle from the world's shared state. Each lambda captures its own copy of a
 * shared pointer, so a test can still change online or now, or read opened, after Make and reach
 * what the window sees.
 */
#include "gui_support/test_services.h"

namespace testing_support {

gui::Services TestWorld::Make(const std::string& programFolder) const {
    gui::Services s;
    s.dialogs = dialogs;
    s.http = std::make_shared<platform::HttpClient>();
    // Short timeouts keep a request to the address where nothing listens from stalling a test for
    // long.
    s.http->SetTimeouts(2000, 5000);
    auto openedList = opened;
    s.shellOpen = [openedList](const std::string& what) { openedList->push_back(what); };
    auto onlineFlag = online;
    s.isOnline = [onlineFlag] { return *onlineFlag; };
    auto clock = now;
    s.now = [clock] { return *clock; };
    s.programFolder = programFolder;
    // Nothing listens here; a test that needs a service points these at loopback.
    s.siteHost = "127.0.0.1:9";
    s.defaultUpdatePageUrl = "http://127.0.0.1:9/forum.php?mod=viewthread&tid=4475";
    s.downloadPrefix = "http://download.lyrabin.example";
    s.writerSiteUrl = "http://tsv.example";
    // programFolder must already end in a separator, since the file name is appended directly.
    s.writerLogPath = programFolder + "qvo.txt";
    return s;
}

}  // namespace testing_support
