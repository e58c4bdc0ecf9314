#pragma once
// A loopback stand-in for the web song service on 127.0.0.1: answers
// "/ktv.aspx?no=N" from a table of records, each sent as 10 leading bytes and
// the Base64 text of its code page 936 bytes, with line breaks. Knobs make it
// fail: a status code, a reply that never comes, comes late or trickles in,
// a body of any size.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Elements in reply order: name and UTF-8 value.
using SongElements = std::vector<std::pair<std::string, std::string>>;

// A complete song: the 44 song fields in their order, fno the number, the
// other values made from the name and the number ("fmusicname" is "歌曲<n>",
// "fsinger" "歌手甲^歌手乙", "fsize" "10485760").
SongElements SampleSong(int number);

// "<name>value</name>" for each element, as code page 936 bytes.
std::string SongRecordBytes(const SongElements& elements);

// Base64 of the bytes, a CR LF after every lineLength characters.
std::string Base64Lines(const std::string& bytes, size_t lineLength = 76);

// The reply body: lead (10 bytes) followed by Base64Lines(record).
std::string SongReplyBody(const std::string& recordBytes, const std::string& lead = "OK01234567");

struct SeenRequest {
    std::string target;  // path and query
    std::multimap<std::string, std::string> headers;
    int remotePort = 0;
};

class SongService {
  public:
    SongService();  // listening when it returns
    ~SongService();
    SongService(const SongService&) = delete;
    SongService& operator=(const SongService&) = delete;

    // "127.0.0.1:<port>", the host part of the service's address.
    std::string host() const;
    std::string url(const std::string& target) const { return "http://" + host() + target; }

    // The song the service knows under the number (decoded record bytes).
    void SetRecord(int number, const std::string& recordBytes);
    // The exact reply body for the number.
    void SetBody(int number, const std::string& body);
    // Every reply from now on gets this status (200 again to stop).
    void SetStatus(int status);
    // Accepts and never answers: replies are held back until Stop() or
    // SetHang(false).
    void SetHang(bool hang);
    // Every reply from now on is sent this long after its request came
    // (zero to stop); Stop() cuts the wait short.
    void SetDelay(std::chrono::milliseconds delay);
    // Every reply from now on sends its headers at once, then one byte of its
    // body every interval (zero to stop), never faster than that.
    void SetTrickle(std::chrono::milliseconds interval);
    // Requests that have come but whose reply is not sent yet.
    int waiting() const;
    // Every reply's body is this many bytes.
    void SetBodySize(size_t bytes);
    // A handler for another path, for tests of the client itself.
    using Handler = std::function<void(const SeenRequest&, std::string& body, int& status,
                                       std::multimap<std::string, std::string>& headers)>;
    void On(const std::string& path, Handler handler);

    std::vector<SeenRequest> requests() const;
    // Distinct client connections seen so far.
    size_t connectionCount() const;

    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testing_support
