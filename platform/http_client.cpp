#include "platform/http_client.h"

#include <curl/curl.h>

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
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    long connectMs = 10000;
    long totalMs = 30000;
    char errorText[CURL_ERROR_SIZE] = {};
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    GlobalInitOnce();
    impl_->curl = curl_easy_init();
    if (!impl_->curl) throw HttpError("The HTTP client cannot start");
    // Curl would add its own "Accept: */*"; these replace it. The component
    // sends its request content type with every request, a GET included.
    impl_->headers = curl_slist_append(impl_->headers, "Accept: text/html, */*");
    impl_->headers = curl_slist_append(impl_->headers, "Content-Type: text/html");
    // Cookie engine on, in memory only. Set once: each setting adds to a list
    // of cookie files that the handle walks again at every request.
    curl_easy_setopt(impl_->curl, CURLOPT_COOKIEFILE, "");
}

HttpClient::~HttpClient() {
    if (impl_->curl) curl_easy_cleanup(impl_->curl);
    curl_slist_free_all(impl_->headers);
}

void HttpClient::SetTimeouts(long connectMs, long totalMs) {
    impl_->connectMs = connectMs;
    impl_->totalMs = totalMs;
}

std::string HttpClient::Get(const std::string& url) {
    return Get(url, impl_->connectMs, impl_->totalMs);
}

std::string HttpClient::Get(const std::string& url, long connectMs, long totalMs) {
    CURL* c = impl_->curl;
    Transfer transfer;
    // Options are set anew on each request; the handle keeps its connection
    // cache and its cookies between requests.
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, impl_->headers);
    curl_easy_setopt(c, CURLOPT_PROXY, "");       // ignore proxy variables of the environment
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, totalMs);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBody));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, impl_->errorText);
    impl_->errorText[0] = '\0';

    CURLcode rc = curl_easy_perform(c);
    if (transfer.overCap || rc == CURLE_FILESIZE_EXCEEDED)
        throw HttpError("The reply from " + url + " is larger than " +
                        std::to_string(kMaxBody / (1024 * 1024)) + " MiB");
    if (rc != CURLE_OK) {
        std::string detail = impl_->errorText[0] ? impl_->errorText : curl_easy_strerror(rc);
        throw HttpError("The request to " + url + " failed: " + detail);
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        throw HttpError("HTTP/1.1 " + std::to_string(status) + " from " + url);
    return std::move(transfer.body);
}

}  // namespace platform
