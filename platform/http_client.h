#pragma once
// HTTP GET with the settings of the programs' Internet component: user agent
// "Mozilla/3.0 (compatible; Indy Library)", accept "text/html, */*", cookies
// kept in memory, no proxy, "http" only, redirects not followed, one connection
// reused. Every failure (no connection, time-out, a status other than 2xx, a
// broken transfer, a body over the cap) raises HttpError.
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

    // Time-outs in milliseconds: connect, and the whole request.
    void SetTimeouts(long connectMs, long totalMs);

    // The reply body's bytes.
    std::string Get(const std::string& url);
    // The same with these time-outs for this one request; the client's own
    // stay as they are for the next.
    std::string Get(const std::string& url, long connectMs, long totalMs);

    static constexpr size_t kMaxBody = 8u * 1024 * 1024;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
