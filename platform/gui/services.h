#pragma once
// Everything a window reaches outside itself. main() passes the real ones;
// tests pass scripted dialogs, a fixed clock, a temporary program folder and
// loopback addresses.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <QUrl>

#include "platform/gui/dialogs.h"
#include "platform/http_client.h"

namespace gui {

struct Services {
    std::shared_ptr<Dialogs> dialogs;
    std::shared_ptr<platform::HttpClient> http;
    // Opens an address or file with the desktop's default handler (the verb "open").
    std::function<void(const std::string&)> shellOpen;
    // Whether the machine has a network connection.
    std::function<bool()> isOnline;
    // The current time; shown in local time.
    std::function<std::chrono::system_clock::time_point()> now;
    // The program folder, with a trailing separator.
    std::string programFolder;
    // The running program's file, whose version record the update check reads.
    std::string programFile = "/proc/self/exe";
    // Built-in endpoints.
    std::string siteHost;              // host of the song service and the site link
    std::string defaultUpdatePageUrl;  // used when config.ini names no update page
    std::string downloadPrefix;        // "http://" + download host
    std::string writerSiteUrl;         // the number writer's site link
    // Where the number writer saves its log ("qvo.txt" in the home folder).
    std::string writerLogPath;
};

// The real services of this machine: Qt dialogs, libcurl, the desktop shell,
// the routing table, the system clock, the executable's folder. The caller
// fills in the built-in endpoints.
Services RealServices();

// What the real shell open hands to the desktop: the address parsed strictly
// as it stands; a text without "://" (the site link's host name) after
// "http://". An empty address, which opens nothing, when the text is no valid
// address with a host.
QUrl ShellOpenAddress(const std::string& what);

}  // namespace gui
