#pragma once
// HTTP GET with the settings of the window's HTTP client component: user
// agent "Mozilla/3.0 (compatible; Indy Library)", accept "text/html, */*",
// cookies kept in memory, no proxy, "http" only, redirects not followed, one
// connection reused. Every failure (no connection, time-out, a status other
// than 2xx, a broken transfer, a body over the cap) raises HttpError.
//
// A request waits on the calling thread; while it waits, a hook given by the
// window is called every few milliseconds, so the window can repaint.
#include <functional>
#include <memory>
#include <string>

#include "platform/errors.h"

namespace platform {

class HttpError : public Error {
public:
    using Error::Error;
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Time-outs in milliseconds: connect, and the whole request (a reply
    // that trickles in is cut by the latter too).
    void SetTimeouts(long connectMs, long totalMs);

    // Called again and again while a request waits, at most every kPollMs
    // apart; empty for none. It must not start a request of its own: such a
    // request fails at once.
    void SetWaitHook(std::function<void()> hook);

    // The reply body's bytes, within the client's time-outs. Once a request
    // has timed out, the next ones wait kAfterTimeOutMs at most, until one of
    // them gets a reply again (whatever its status), so a silent service
    // costs a series of requests one full wait and then about a second each.
    std::string Get(const std::string& url);
    // The same with these time-outs for this one request; it neither uses nor
    // changes the shortened wait of the other requests.
    std::string Get(const std::string& url, long connectMs, long totalMs);

    // The next request gets the full time-outs again, whatever the ones
    // before it did: the start of a new series.
    void ForgetTimeOuts();

    static constexpr long kConnectMs = 10000;
    static constexpr long kTotalMs = 10000;
    static constexpr long kAfterTimeOutMs = 1000;
    static constexpr long kPollMs = 20;
    static constexpr size_t kMaxBody = 8u * 1024 * 1024;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    // How a request ended, for the shortened wait after a time-out.
    enum class Ending { Reply, TimedOut, Other };
    std::string Perform(const std::string& url, long connectMs, long totalMs, Ending& ending);
};

}  // namespace platform
