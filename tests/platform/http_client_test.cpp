#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "support/song_service.h"

namespace {

using platform::HttpClient;
using platform::HttpError;
using testing_support::SongService;

std::string Header(const testing_support::SeenRequest& r, const std::string& name) {
    auto it = r.headers.find(name);
    return it == r.headers.end() ? "<none>" : it->second;
}

TEST(HttpClient, SendsTheComponentHeadersAndReturnsTheBodyBytes) {
    SongService service;
    const std::string body("HEAD\0\xB8\xE8\r\nTAIL", 12);
    service.On("/page", [&](const auto&, std::string& out, int&, auto&) { out = body; });
    HttpClient client;
    EXPECT_EQ(client.Get(service.url("/page?x=1")), body);

    auto seen = service.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/page?x=1");
    EXPECT_EQ(Header(seen[0], "User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(Header(seen[0], "Accept"), "text/html, */*");
    EXPECT_EQ(Header(seen[0], "Content-Type"), "text/html");
    EXPECT_EQ(Header(seen[0], "Cookie"), "<none>");
}

TEST(HttpClient, ReusesOneConnectionAndKeepsCookies) {
    SongService service;
    service.On("/login", [](const auto&, std::string& out, int&, auto& headers) {
        headers.emplace("Set-Cookie", "session=abc; Path=/");
        out = "ok";
    });
    service.On("/next", [](const auto&, std::string& out, int&, auto&) { out = "ok"; });
    HttpClient client;
    client.Get(service.url("/login"));
    client.Get(service.url("/next"));
    client.Get(service.url("/next"));

    auto seen = service.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(Header(seen[1], "Cookie"), "session=abc");
    EXPECT_EQ(service.connectionCount(), 1u);

    // A second client starts without the first one's cookies.
    HttpClient other;
    other.Get(service.url("/next"));
    EXPECT_EQ(Header(service.requests().back(), "Cookie"), "<none>");
}

TEST(HttpClient, StatusOtherThan2xxFails) {
    SongService service;
    service.On("/moved", [](const auto&, std::string& out, int& status, auto& headers) {
        status = 302;
        headers.emplace("Location", "/elsewhere");
        out = "moved";
    });
    HttpClient client;
    for (int status : {404, 500, 199}) {
        service.SetStatus(status);
        EXPECT_THROW(client.Get(service.url("/ktv.aspx?no=1")), HttpError) << status;
    }
    service.SetStatus(201);
    EXPECT_EQ(client.Get(service.url("/ktv.aspx?no=1")).substr(0, 10), "OK01234567");

    // Redirects are not followed: the failure comes back and nothing else is asked.
    EXPECT_THROW(client.Get(service.url("/moved")), HttpError);
    EXPECT_EQ(service.requests().back().target, "/moved");
}

TEST(HttpClient, FailsWithoutAServer) {
    std::string host;
    {
        SongService gone;
        host = gone.host();
    }
    HttpClient client;
    EXPECT_THROW(client.Get("http://" + host + "/ktv.aspx?no=1"), HttpError);
}

TEST(HttpClient, RefusesOtherSchemes) {
    SongService service;
    HttpClient client;
    EXPECT_THROW(client.Get("https://" + service.host() + "/"), HttpError);
    EXPECT_THROW(client.Get("file:///etc/hostname"), HttpError);
    EXPECT_TRUE(service.requests().empty());
}

TEST(HttpClient, ServerThatNeverAnswersEndsAtTheTimeout) {
    SongService service;
    service.SetHang(true);
    HttpClient client;
    client.SetTimeouts(500, 700);
    EXPECT_THROW(client.Get(service.url("/ktv.aspx?no=1")), HttpError);
    service.SetHang(false);
    // The same client goes on working after the time-out.
    EXPECT_NO_THROW(client.Get(service.url("/ktv.aspx?no=1")));
}

// The update check at start takes its own limit on the shared client.
TEST(HttpClient, TimeOutsOfOneRequestLeaveTheClientsOwn) {
    using namespace std::chrono_literals;
    SongService service;
    service.SetHang(true);
    HttpClient client;
    client.SetTimeouts(200, 300);
    auto failsAfter = [](auto&& get) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(get(), HttpError);
        return std::chrono::steady_clock::now() - start;
    };
    const auto url = service.url("/forum.php");
    EXPECT_GE(failsAfter([&] { client.Get(url, 2000, 1500); }), 1400ms);
    EXPECT_LT(failsAfter([&] { client.Get(url); }), 1400ms);
    service.SetHang(false);
}

// How long a request took, and whether it brought its reply.
struct Outcome {
    bool replied;
    std::chrono::milliseconds took;
};

Outcome Timed(HttpClient& client, const std::string& url) {
    const auto start = std::chrono::steady_clock::now();
    bool replied = true;
    try {
        client.Get(url);
    } catch (const HttpError&) {
        replied = false;
    }
    return {replied, std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - start)};
}

// A byte every half second keeps the connection busy, never the request alive.
TEST(HttpClient, TrickledReplyIsCutByTheWholeRequestTimeOut) {
    using namespace std::chrono_literals;
    SongService service;
    service.SetTrickle(500ms);
    HttpClient client;
    client.SetTimeouts(1000, 1500);
    const Outcome o = Timed(client, service.url("/ktv.aspx?no=1"));
    EXPECT_FALSE(o.replied);
    EXPECT_GE(o.took, 1400ms);
    EXPECT_LT(o.took, 3000ms);
}

// After a time-out the client waits a second at most, until a reply of any
// status gives the full wait back. The import run's tests try a new series.
TEST(HttpClient, TimeOutShortensTheWaitsThatFollowUntilAReplyComes) {
    using namespace std::chrono_literals;
    SongService service;
    HttpClient client;
    client.SetTimeouts(1500, 1500);
    const std::string url = service.url("/ktv.aspx?no=1");
    enum Mode { Hang, Slow, Error };
    struct Step {
        Mode mode;
        bool replied;
        std::chrono::milliseconds atLeast, below;
    } steps[] = {
        {Hang, false, 1400ms, 2500ms},   // the full wait
        {Slow, false, 900ms, 1200ms},    // cut after a second
        {Error, false, 0ms, 500ms},      // a reply, if an error one
        {Slow, true, 1150ms, 1500ms},    // waited for in full again
    };
    int index = 0;
    for (const Step& step : steps) {
        service.SetHang(step.mode == Hang);
        service.SetDelay(step.mode == Slow ? 1200ms : 0ms);
        service.SetStatus(step.mode == Error ? 500 : 200);
        const Outcome o = Timed(client, url);
        EXPECT_EQ(o.replied, step.replied) << "step " << index;
        EXPECT_GE(o.took, step.atLeast) << "step " << index;
        EXPECT_LT(o.took, step.below) << "step " << index;
        ++index;
    }
    service.SetHang(false);
}

// The hook lets the caller run while the reply is awaited; a request
// started from there fails at once and leaves the waiting one whole.
TEST(HttpClient, WaitHookRunsDuringTheWaitAndCannotStartAnotherRequest) {
    using namespace std::chrono_literals;
    SongService service;
    service.SetDelay(300ms);
    service.SetBody(1, "the reply");
    HttpClient client;
    int calls = 0;
    bool nestedFailed = false;
    client.SetWaitHook([&] {
        if (calls++ == 0) {
            try {
                client.Get(service.url("/ktv.aspx?no=2"));
            } catch (const HttpError&) {
                nestedFailed = true;
            }
        }
    });
    EXPECT_EQ(client.Get(service.url("/ktv.aspx?no=1")), "the reply");
    EXPECT_GE(calls, 2);
    EXPECT_TRUE(nestedFailed);
    EXPECT_EQ(service.requests().size(), 1u);

    // Without a hook the wait is the same, only nobody is called.
    client.SetWaitHook({});
    const int before = calls;
    EXPECT_EQ(client.Get(service.url("/ktv.aspx?no=1")), "the reply");
    EXPECT_EQ(calls, before);
}

TEST(HttpClient, BodyOverTheCapFails) {
    SongService service;
    HttpClient client;
    service.SetBodySize(HttpClient::kMaxBody);
    EXPECT_EQ(client.Get(service.url("/ktv.aspx?no=1")).size(), HttpClient::kMaxBody);
    service.SetBodySize(HttpClient::kMaxBody + 1);
    EXPECT_THROW(client.Get(service.url("/ktv.aspx?no=1")), HttpError);
    service.SetBodySize(100);
    EXPECT_EQ(client.Get(service.url("/ktv.aspx?no=1")).size(), 100u);
}

TEST(HttpClient, IgnoresProxySettingsOfTheEnvironment) {
    SongService service;
    setenv("http_proxy", "http://127.0.0.1:9", 1);
    setenv("HTTP_PROXY", "http://127.0.0.1:9", 1);
    HttpClient client;
    std::string body;
    EXPECT_NO_THROW(body = client.Get(service.url("/ktv.aspx?no=1")));
    unsetenv("http_proxy");
    unsetenv("HTTP_PROXY");
    EXPECT_EQ(service.requests().size(), 1u);
}

}  // namespace
