#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace platform {
namespace {

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::string body;
    bool overCap = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > HttpClient::kMaxBody) {
        t->overCap = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

}  // namespace

struct HttpClient::Impl {
    // The multi handle keeps the connection and the host cache between
    // requests; the easy handle keeps the cookies and the settings.
    CURLM* multi = nullptr;
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    long connectMs = kConnectMs;
    long totalMs = kTotalMs;
    bool shortened = false;  // a request timed out and none got a reply since
    bool waiting = false;
    std::function<void()> hook;
    char errorText[CURL_ERROR_SIZE] = {};
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    GlobalInitOnce();
    impl_->multi = curl_multi_init();
    impl_->curl = curl_easy_init();
    if (!impl_->multi || !impl_->curl) {
        if (impl_->curl) curl_easy_cleanup(impl_->curl);
        if (impl_->multi) curl_multi_cleanup(impl_->multi);
        throw HttpError("The HTTP client cannot start");
    }
    CURL* c = impl_->curl;
    // Curl would add its own "Accept: */*"; these replace it. The component
    // sends its request content type with every request, a GET included.
    impl_->headers = curl_slist_append(impl_->headers, "Accept: text/html, */*");
    impl_->headers = curl_slist_append(impl_->headers, "Content-Type: text/html");
    // Cookie engine on, in memory only. Set once: each setting adds to a list
    // of cookie files that the handle walks again at every request.
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
    // The settings every request shares stay on the handle.
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, impl_->headers);
    curl_easy_setopt(c, CURLOPT_PROXY, "");  // ignore proxy variables of the environment
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBody));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, impl_->errorText);
}

HttpClient::~HttpClient() {
    curl_easy_cleanup(impl_->curl);
    curl_multi_cleanup(impl_->multi);
    curl_slist_free_all(impl_->headers);
}

void HttpClient::SetTimeouts(long connectMs, long totalMs) {
    impl_->connectMs = connectMs;
    impl_->totalMs = totalMs;
}

void HttpClient::SetWaitHook(std::function<void()> hook) { impl_->hook = std::move(hook); }

void HttpClient::ForgetTimeOuts() { impl_->shortened = false; }

std::string HttpClient::Get(const std::string& url) {
    long connectMs = impl_->connectMs;
    long totalMs = impl_->totalMs;
    if (impl_->shortened) {
        connectMs = std::min(connectMs, kAfterTimeOutMs);
        totalMs = std::min(totalMs, kAfterTimeOutMs);
    }
    Ending ending = Ending::Other;
    try {
        std::string body = Perform(url, connectMs, totalMs, ending);
        impl_->shortened = false;
        return body;
    } catch (...) {
        if (ending == Ending::Reply) impl_->shortened = false;
        if (ending == Ending::TimedOut) impl_->shortened = true;
        throw;
    }
}

std::string HttpClient::Get(const std::string& url, long connectMs, long totalMs) {
    Ending ending = Ending::Other;
    return Perform(url, connectMs, totalMs, ending);
}

std::string HttpClient::Perform(const std::string& url, long connectMs, long totalMs,
                                Ending& ending) {
    // The hook may let the window run; a request from there would take the
    // handle from under the one that waits.
    if (impl_->waiting)
        throw HttpError("The request to " + url + " cannot start while another one waits");
    CURL* c = impl_->curl;
    CURLM* multi = impl_->multi;
    Transfer transfer;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, totalMs);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    impl_->errorText[0] = '\0';

    if (CURLMcode mc = curl_multi_add_handle(multi, c); mc != CURLM_OK)
        throw HttpError("The request to " + url + " failed: " + curl_multi_strerror(mc));
    struct Waiting {
        Impl& impl;
        explicit Waiting(Impl& i) : impl(i) { impl.waiting = true; }
        ~Waiting() {
            curl_multi_remove_handle(impl.multi, impl.curl);
            impl.waiting = false;
        }
    } waiting(*impl_);

    using Clock = std::chrono::steady_clock;
    auto lastHook = Clock::now();
    CURLcode rc = CURLE_OK;
    bool done = false;
    while (!done) {
        int running = 0;
        CURLMcode mc = curl_multi_perform(multi, &running);
        if (mc == CURLM_OK && running > 0) mc = curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
        if (mc != CURLM_OK)
            throw HttpError("The request to " + url + " failed: " + curl_multi_strerror(mc));
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) {
                rc = msg->data.result;
                done = true;
            }
        if (!done && running == 0)
            throw HttpError("The request to " + url + " ended without a result");
        // A reply that comes at once never calls the hook.
        if (!done && impl_->hook && Clock::now() - lastHook >= std::chrono::milliseconds(kPollMs)) {
            impl_->hook();
            lastHook = Clock::now();
        }
    }

    if (rc == CURLE_OPERATION_TIMEDOUT) ending = Ending::TimedOut;
    if (transfer.overCap || rc == CURLE_FILESIZE_EXCEEDED)
        throw HttpError("The reply from " + url + " is larger than " +
                        std::to_string(kMaxBody / (1024 * 1024)) + " MiB");
    if (rc != CURLE_OK) {
        std::string detail = impl_->errorText[0] ? impl_->errorText : curl_easy_strerror(rc);
        throw HttpError("The request to " + url + " failed: " + detail);
    }
    ending = Ending::Reply;
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        throw HttpError("HTTP/1.1 " + std::to_string(status) + " from " + url);
    return std::move(transfer.body);
}

}  // namespace platform
