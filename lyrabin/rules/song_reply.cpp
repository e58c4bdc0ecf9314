/*
 * Decodes and reads the web song service's reply. DecodeSongReply cuts the body at its first NUL,
 * skips the lead bytes and Base64-decodes the rest. ExtractTagValue and HoldsElement search the
 * whole text once per name. ReplyElements scans once over every "<" and records where each wanted
 * name's first opening tag ends, falling back to ExtractTagValue for names it did not index.
 * SongServiceAddress builds the request address for a number.
 */
#include "lyrabin/rules/song_reply.h"

#include <algorithm>
#include <cstdint>

namespace lyrabin {
namespace {

int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == '=') return 0;  // the pad stands for zero bits
    return -1;
}

// Appends the bytes of one group of up to four characters.
void DecodeGroup(const char* group, size_t size, std::string& out) {
    size_t bytes;
    if (size == 4) {
        // Only the last two characters decide the count: "xy==" gives 1 byte, "xyz=" gives 2 and
        // "wxyz" gives 3.
        bytes = group[3] != '=' ? 3 : group[2] != '=' ? 2 : 1;
    } else {
        // A short last group: 3 characters give 2 bytes, 2 give 1, pads aside.
        size_t chars = size;
        while (chars > 0 && group[chars - 1] == '=') --chars;
        // Three characters give 2 bytes. A lone character gives 0, since its 6 bits cannot fill a
        // byte.
        bytes = chars >= 2 ? chars - 1 : 0;
    }
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i)
        bits = (bits << 6) | static_cast<uint32_t>(i < size ? Base64Value(group[i]) : 0);
    // Byte i is taken from bits 16-8i upward, so the first byte is the top 8 of the 24 bits.
    for (size_t i = 0; i < bytes; ++i) out += static_cast<char>((bits >> (16 - 8 * i)) & 0xFF);
}

}  // namespace

std::string_view CutAtNul(std::string_view text) {
    size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

std::string DecodeBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 4);
    char group[4];
    size_t n = 0;
    for (unsigned char c : text) {
        // Bytes outside the alphabet, such as line breaks, are dropped without taking a place in
        // the group.
        if (Base64Value(c) < 0) continue;
        group[n++] = static_cast<char>(c);
        if (n == 4) {
            DecodeGroup(group, 4, out);
            n = 0;
        }
    }
    if (n > 0) DecodeGroup(group, n, out);
    return out;
}

std::string DecodeSongReply(std::string_view body) {
    std::string_view held = CutAtNul(body);
    // A body of 10 bytes or fewer has nothing after the lead, so it decodes to empty.
    if (held.size() <= kReplyLeadBytes) return {};
    std::string decoded = DecodeBase64(held.substr(kReplyLeadBytes));
    decoded.resize(CutAtNul(decoded).size());
    return decoded;
}

namespace {

// The value that begins at start: the text up to the first "</name>" from
// there, empty when there is none.
std::string ValueFrom(std::string_view replyText, size_t start, std::string_view name) {
    // The closing tag is searched only from start, so a "</name>" before the value is ignored.
    const size_t end = replyText.find("</" + std::string(name) + ">", start);
    if (end == std::string_view::npos) return {};
    return std::string(replyText.substr(start, end - start));
}

}  // namespace

std::string ExtractTagValue(std::string_view replyText, std::string_view name) {
    const std::string open = "<" + std::string(name) + ">";
    const size_t start = replyText.find(open);
    if (start == std::string_view::npos) return {};
    return ValueFrom(replyText, start + open.size(), name);
}

ReplyElements::ReplyElements(std::string_view replyText, const std::vector<std::string_view>& names)
    : reply_(replyText) {
    // A name longer than kLongestName, or one holding ">", could never match a candidate, so it is
    // left unindexed.
    for (std::string_view name : names)
        if (name.size() <= kLongestName && name.find('>') == std::string_view::npos)
            openings_.push_back({name, std::string_view::npos});
    std::sort(openings_.begin(), openings_.end(),
              [](const Opening& a, const Opening& b) { return a.name < b.name; });
    // Every "<" opens a candidate name that runs to the first ">" after it:
    // "<name>" stands at a position exactly when its candidate is the name.
    for (size_t at = reply_.find('<'); at != std::string_view::npos; at = reply_.find('<', at + 1)) {
        // The window is kLongestName + 1 bytes, so a longer candidate finds no ">" and is skipped.
        // For "<fno>" at 10, rest starts "fno>", end is 3, and valueAt is 10 + 3 + 2 = 15, just
        // past ">".
        const std::string_view rest = reply_.substr(at + 1, kLongestName + 1);
        const size_t end = rest.find('>');
        if (end == std::string_view::npos) continue;
        const std::string_view candidate = rest.substr(0, end);
        auto it = std::lower_bound(openings_.begin(), openings_.end(), candidate, ByName);
        // Only the first opening is kept, matching ExtractTagValue's first find.
        if (it != openings_.end() && it->name == candidate && it->valueAt == std::string_view::npos)
            it->valueAt = at + end + 2;
    }
}

std::string ReplyElements::Value(std::string_view name) const {
    auto it = std::lower_bound(openings_.begin(), openings_.end(), name, ByName);
    // A name that was never indexed falls back to a full search, so Value agrees with
    // ExtractTagValue for any name.
    if (it == openings_.end() || it->name != name) return ExtractTagValue(reply_, name);
    // The name was indexed but its opening tag never appeared.
    if (it->valueAt == std::string_view::npos) return {};
    return ValueFrom(reply_, it->valueAt, name);
}

bool HoldsElement(std::string_view replyText, std::string_view name) {
    std::string open = "<" + std::string(name) + ">";
    size_t start = replyText.find(open);
    if (start == std::string_view::npos) return false;
    return replyText.find("</" + std::string(name) + ">", start + open.size()) !=
           std::string_view::npos;
}

std::string SongServiceAddress(const std::string& host, int32_t number) {
    // The host is inserted as given.
    return "http://" + host + "/ktv.aspx?no=" + std::to_string(number);
}

}  // namespace lyrabin
