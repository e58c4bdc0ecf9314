/*
 * Serves the update page from a loopback HTTP server on its own thread. It also gives out an
 * address where nothing listens, builds pages in the maker's layout, and starts the window with
 * these wired into its services. The request handler reads the page and status, and records the
 * last target, under the same mutex the setters take. That lets a test swap the page or status
 * between window starts while the server thread keeps running.
 */
#include "update_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QFrame>

#include "platform/text.h"

namespace testing_support {

PageServer::PageServer() {
    // A single handler matches every path. The request counter is atomic, so it is bumped before
    // the lock is taken.
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        ++requests_;
        std::lock_guard lock(mutex_);
        lastTarget_ = request.target;
        response.status = status_;
        response.set_content(page_, "text/html");
    });
    // Binding to any port picks a free one. The constructor does not return until the server
    // reports running, so the window's first request never meets a server that is not yet
    // listening.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Stopping the server must come before the join, because listening blocks the thread until the
// server stops.
PageServer::~PageServer() {
    server_.stop();
    thread_.join();
}

void PageServer::SetPage(const std::string& utf8Page) {
    SetPageBytes(platform::Utf8ToCp936(utf8Page));
}

void PageServer::SetPageBytes(const std::string& bytes) {
    std::lock_guard lock(mutex_);
    page_ = bytes;
}

void PageServer::SetStatus(int status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

std::string PageServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string PageServer::lastTarget() const {
    std::lock_guard lock(mutex_);
    return lastTarget_;
}

// The value-initialized address has port 0, so the kernel picks a free loopback port, and
// getsockname reads it back. Once the socket is closed, connecting to that port is refused.
std::string ClosedPortUrl() {
    // Bind a port, then give it up: nothing listens there afterwards.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/forum.php";
}

// Each call replaces form, so a test can start the window again after changing the settings or the
// page. The site host is fixed here, and the site-link test expects it.
lyrabin::TForm1& UpdateWindowTest::StartUpdate(bool online, const std::string& programFile) {
    *world.online = online;
    gui::Services services = world.Make(program.path());
    services.defaultUpdatePageUrl = server.url();
    services.downloadPrefix = kDownloadPrefix;
    services.siteHost = "songs.lyrabin.example";
    services.programFile = programFile;
    form = std::make_unique<lyrabin::TForm1>(services);
    return *form;
}

std::string UpdatePage(const std::string& version, const std::string& link) {
    return "<html><head><title>DorvikQuellan智能入库工具</title></head><body><p>版本：" + version +
           " </p><p>下载地址：<a href=\"" + link + "\">lyrabin.zip</a></p></body></html>";
}

bool UpdateWindowTest::ButtonShown() const { return !form->SpeedButton2->isHidden(); }
bool UpdateWindowTest::PanelShown() const { return !form->Panel1->isHidden(); }

}  // namespace testing_support
