#pragma once
// The import tool's window started against an update page served on
// 127.0.0.1, with the network state scripted.
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "gui_support/lyrabin_fixture.h"

namespace testing_support {

// Serves one page (code page 936 bytes) at every path; counts requests.
class PageServer {
  public:
    PageServer();
    ~PageServer();

    void SetPage(const std::string& utf8Page);    // converted to code page 936
    void SetPageBytes(const std::string& bytes);  // served as given
    void SetStatus(int status);

    std::string url(const std::string& path = "/forum.php?mod=viewthread&tid=4475") const;
    int requests() const { return requests_; }
    std::string lastTarget() const;

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::string page_;
    std::string lastTarget_;
    int status_ = 200;
    std::atomic<int> requests_{0};
};

// An address on 127.0.0.1 where nothing listens.
std::string ClosedPortUrl();

inline constexpr const char* kDownloadPrefix = "http://download.lyrabin.example";

// The page as the maker writes it: title, version, download link.
std::string UpdatePage(const std::string& version,
                       const std::string& link = std::string(kDownloadPrefix) + "/lyrabin.zip");

class UpdateWindowTest : public LyrabinWindowTest {
  protected:
    // The built import tool, whose file carries the version 1.1.0.0.
    static constexpr const char* kTool = LYRABIN_EXECUTABLE;

    // Starts the window online (unless told otherwise) with the server's page
    // as the built-in update page and `programFile` as the running program.
    lyrabin::TForm1& StartUpdate(bool online = true, const std::string& programFile = kTool);

    bool ButtonShown() const;
    bool PanelShown() const;

    PageServer server;
};

}  // namespace testing_support
