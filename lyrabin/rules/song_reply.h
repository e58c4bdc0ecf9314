#pragma once
// The web song service's reply: 10 leading bytes, then Base64 of a code page
// 936 record of elements "<name>value</name>". All texts here are code page
// 936 bytes, before any conversion.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lyrabin {

// Bytes the service puts in front of the Base64 text.
constexpr size_t kReplyLeadBytes = 10;
// A decoded reply shorter than this means the service does not know the song.
constexpr size_t kMinRecordBytes = 31;

// The text up to its first NUL byte, as a text buffer holds it.
std::string_view CutAtNul(std::string_view text);

// Base64 with the standard alphabet; every byte outside it and "=" is
// skipped. A group of four gives 3 bytes, 2 when it ends in "=", 1 when it
// ends in "=="; a last group of 2 or 3 characters gives 1 or 2 bytes.
std::string DecodeBase64(std::string_view text);

// What the reply buffer holds after a reply: the body up to its first NUL,
// its bytes after the first 10 decoded, and that cut at its first NUL.
std::string DecodeSongReply(std::string_view body);

inline bool IsSongRecord(std::string_view decoded) { return decoded.size() >= kMinRecordBytes; }

// The text between the first "<name>" and the first "</name>" after it,
// whole; empty when either tag is missing.
std::string ExtractTagValue(std::string_view replyText, std::string_view name);

// The elements of one reply that bear the given names, found in one pass
// over it, so that the 44 fields of a song need not each search the reply
// from its start. Value gives what ExtractTagValue gives, for any name. The
// reply's bytes and the names must outlive it.
class ReplyElements {
  public:
    ReplyElements(std::string_view replyText, const std::vector<std::string_view>& names);
    std::string Value(std::string_view name) const;

    // Longer names are sought in the whole reply instead.
    static constexpr size_t kLongestName = 64;

  private:
    struct Opening {
        std::string_view name;
        size_t valueAt;  // just after the ">" of its first "<name>"; npos: none
    };
    static bool ByName(const Opening& o, std::string_view name) { return o.name < name; }

    std::string_view reply_;
    std::vector<Opening> openings_;  // sorted by name
};

// Whether the text holds the element whole: "<name>" and a "</name>" after it.
bool HoldsElement(std::string_view replyText, std::string_view name);

// "http://" + host + "/ktv.aspx?no=" + the number in decimal.
std::string SongServiceAddress(const std::string& host, int32_t number);

}  // namespace lyrabin
