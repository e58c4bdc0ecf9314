/*
 * Runs an httplib server on a loopback port in its own thread and answers each GET from state the
 * test thread sets through SongService's setters, all of it in Impl behind one mutex. Each request
 * is recorded, may be held by the hang and delay knobs on the condition variable, then answered by
 * a path handler, by the song table for "/ktv.aspx", or with 404. Trickling replies stream one
 * byte per interval. Stop wakes every wait before stopping the server, so held requests and
 * streams end and the listen thread can be joined.
 */
#include "support/song_service.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/text.h"
#include "support/song_databases.h"

namespace testing_support {

// Each column in kSongdataColumns gets "<name>-<n>" unless overridden below. For number 7, "fno"
// is "7" and "id" is the string "1" followed by the number, so "17" (and "112" for 12).
SongElements SampleSong(int number) {
    std::string n = std::to_string(number);
    SongElements song;
    for (const auto& name : kSongdataColumns) {
        std::string value = name + "-" + n;
        if (name == "fno") value = n;
        if (name == "id") value = "1" + n;
        if (name == "fmusicname") value = "歌曲" + n;
        if (name == "fsinger") value = "歌手甲^歌手乙";
        if (name == "fsize") value = "10485760";
        if (name == "flanguage") value = "国语";
        if (name == "ftracksnum") value = "2";
        if (name == "fmtvorvcd") value = "0";
        if (name == "fdvdorvcd") value = "dvd";
        if (name == "ftheme") value = "怀旧";
        if (name == "fshooting") value = "现场版";
        if (name == "fmusiclength") value = " 3:45 ";
        song.emplace_back(name, value);
    }
    return song;
}

// The elements are joined with no separator, then the whole UTF-8 text is converted to code page
// 936 at once, so the Chinese values become double-byte sequences.
std::string SongRecordBytes(const SongElements& elements) {
    std::string text;
    for (const auto& [name, value] : elements) text += "<" + name + ">" + value + "</" + name + ">";
    return platform::Utf8ToCp936(text);
}

std::string Base64Lines(const std::string& bytes, size_t lineLength) {
    static const char* kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string plain;
    // Every three bytes become four characters, and a short last group is padded with '='. For
    // example, "Ma" gives 0x4D6100, whose sextets 19, 22 and 4 produce "TWE=".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        plain += kAlphabet[(n >> 18) & 63];
        plain += kAlphabet[(n >> 12) & 63];
        plain += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        plain += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    std::string out;
    // Breaks go only between chunks, none after the last. 100 characters with lineLength 76 give
    // 76 characters, CR LF, then 24.
    for (size_t i = 0; i < plain.size(); i += lineLength) {
        out += plain.substr(i, lineLength);
        if (i + lineLength < plain.size()) out += "\r\n";
    }
    return out;
}

std::string SongReplyBody(const std::string& recordBytes, const std::string& lead) {
    return lead + Base64Lines(recordBytes);
}

// Shared by the server's worker threads and the test thread; every field from mutex down is
// touched only with mutex held.
struct SongService::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::map<int, std::string> bodies;
    std::map<std::string, Handler> handlers;
    int status = 200;
    bool hang = false;
    bool stopping = false;
    std::chrono::milliseconds delay{0};
    std::chrono::milliseconds trickle{0};
    int waiting = 0;
    size_t bodySize = 0;
    bool sized = false;
    std::vector<SeenRequest> seen;
    std::set<int> ports;

    void Serve(const httplib::Request& req, httplib::Response& res) {
        SeenRequest request;
        request.target = req.target;
        request.remotePort = req.remote_port;
        for (const auto& [k, v] : req.headers) request.headers.emplace(k, v);

        std::unique_lock lock(mutex);
        seen.push_back(request);
        ports.insert(req.remote_port);
        ++waiting;
        // The delay of the moment the request came, so that releasing held
        // requests does not make them late as well.
        const auto late = std::chrono::steady_clock::now() + delay;
        // Held back at most a minute, so a forgotten knob cannot hang a test run.
        wake.wait_for(lock, std::chrono::seconds(60), [&] { return !hang || stopping; });
        // This uses the deadline fixed at arrival, so a request that hang held longer than the
        // delay goes out at once when released. Stopping ends the wait early.
        if (delay.count() > 0) wake.wait_until(lock, late, [&] { return stopping; });
        --waiting;

        std::string body;
        int code = status;
        std::multimap<std::string, std::string> headers;
        // A handler registered with On takes precedence, even for "/ktv.aspx". It starts with an
        // empty body and the current status, may change both and may add headers.
        if (auto h = handlers.find(req.path); h != handlers.end()) {
            h->second(request, body, code, headers);
        } else if (req.path == "/ktv.aspx") {
            int number = 0;
            try {
                // A missing or non-numeric "no" leaves number 0, so such a request gets the body
                // stored under 0 or the unknown-song reply.
                number = std::stoi(req.get_param_value("no"));
            } catch (const std::exception&) {
            }
            auto known = bodies.find(number);
            // An unknown song: a reply whose record is too short to be one.
            body = known != bodies.end() ? known->second : SongReplyBody("<none/>");
        } else {
            code = 404;
        }
        // Once SetBodySize has been called it stays on, and every later body, 404 and handler
        // replies included, becomes that many 'A' bytes.
        if (sized) body.assign(bodySize, 'A');
        const auto interval = trickle;
        // Everything the reply needs is copied first, so the network writes below run without the
        // mutex and a slow client does not block the setters.
        lock.unlock();

        res.status = code;
        for (const auto& [k, v] : headers) res.set_header(k, v);
        if (interval.count() > 0 && !body.empty()) {
            Trickle(res, std::move(body), interval);
            return;
        }
        res.set_content(body, "text/html");
    }

    void Trickle(httplib::Response& res, std::string body, std::chrono::milliseconds interval) {
        // Shared so the body lives as long as the provider closure, which httplib keeps after
        // Serve returns.
        auto text = std::make_shared<std::string>(std::move(body));
        res.set_content_provider(
            text->size(), "text/html",
            [this, text, interval](size_t offset, size_t, httplib::DataSink& sink) {
                {
                    std::unique_lock lock(mutex);
                    // Returns false, ending the stream, when stopping is set during the wait.
                    // Otherwise each call writes one byte at the given offset, so a 10-byte body
                    // takes ten intervals.
                    if (wake.wait_for(lock, interval, [&] { return stopping; })) return false;
                }
                return sink.write(text->data() + offset, 1);
            });
    }
};

SongService::SongService() : impl_(std::make_unique<Impl>()) {
    auto* impl = impl_.get();
    // A high limit keeps one client connection open across many requests; connectionCount tells
    // connections apart by remote port.
    impl->server.set_keep_alive_max_count(1000000);
    // Short, because stopping waits for an idle kept-alive connection to time out.
    impl->server.set_keep_alive_timeout(1);
    // Headers and body go out in separate writes; without this a reused
    // connection waits for the delayed acknowledgement on every reply.
    impl->server.set_tcp_nodelay(true);
    // impl is a raw pointer, valid because Stop joins the listen thread before Impl is destroyed.
    impl->server.Get(".*", [impl](const httplib::Request& req, httplib::Response& res) {
        impl->Serve(req, res);
    });
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    if (impl->port <= 0) throw std::runtime_error("the song service cannot bind to 127.0.0.1");
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    while (!impl->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

SongService::~SongService() { Stop(); }

std::string SongService::host() const { return "127.0.0.1:" + std::to_string(impl_->port); }

void SongService::SetRecord(int number, const std::string& recordBytes) {
    SetBody(number, SongReplyBody(recordBytes));
}

void SongService::SetBody(int number, const std::string& body) {
    std::lock_guard lock(impl_->mutex);
    impl_->bodies[number] = body;
}

void SongService::SetStatus(int status) {
    std::lock_guard lock(impl_->mutex);
    impl_->status = status;
}

// Notifies after the lock is released; every held request rechecks hang, so setting false releases
// them all at once.
void SongService::SetHang(bool hang) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->hang = hang;
    }
    impl_->wake.notify_all();
}

void SongService::SetDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(impl_->mutex);
    impl_->delay = delay;
}

void SongService::SetTrickle(std::chrono::milliseconds interval) {
    std::lock_guard lock(impl_->mutex);
    impl_->trickle = interval;
}

int SongService::waiting() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->waiting;
}

void SongService::SetBodySize(size_t bytes) {
    std::lock_guard lock(impl_->mutex);
    impl_->bodySize = bytes;
    impl_->sized = true;
}

void SongService::On(const std::string& path, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->handlers[path] = std::move(handler);
}

std::vector<SeenRequest> SongService::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->seen;
}

size_t SongService::connectionCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->ports.size();
}

// The order is needed: first stopping is set and the waiters are woken so held requests and
// trickling streams return, then the server stops and its listen thread is joined.
void SongService::Stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace testing_support
