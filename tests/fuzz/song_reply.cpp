// The song service's reply: decoding never reads past the body, Base64 that
// an encoder made decodes to its bytes whatever junk lies between, and the
// tag values are the text between the tags, found alike by one pass over
// the reply.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "lyrabin/rules/song_fields.h"
#include "lyrabin/rules/song_reply.h"

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Encode(std::string_view bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

bool InAlphabet(char c) { return c == '=' || kAlphabet.find(c) != std::string_view::npos; }


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::string bytes = in.ConsumeRandomLengthString(512);
    std::string junk = in.ConsumeRandomLengthString(16);
    std::string body = in.ConsumeRemainingBytesAsString();

    // Any body: what is held stops at the first NUL; ten bytes go unread.
    std::string decoded = lyrabin::DecodeSongReply(body);
    FUZZ_CHECK(decoded.find('\0') == std::string::npos);
    std::string_view held = lyrabin::CutAtNul(body);
    FUZZ_CHECK(held.size() > lyrabin::kReplyLeadBytes || decoded.empty());
    if (held.size() > lyrabin::kReplyLeadBytes)
        FUZZ_CHECK(decoded.size() <= (held.size() - lyrabin::kReplyLeadBytes) * 3 / 4 + 2);
    FUZZ_CHECK(lyrabin::IsSongRecord(decoded) == (decoded.size() >= lyrabin::kMinRecordBytes));

    // Every tag value is found where the tags say.
    for (const char* name : lyrabin::kSongFieldNames) {
        std::string value = lyrabin::ExtractTagValue(decoded, name);
        if (value.empty()) continue;
        std::string open = "<" + std::string(name) + ">", close = "</" + std::string(name) + ">";
        size_t at = decoded.find(open);
        FUZZ_CHECK(at != std::string::npos);
        FUZZ_CHECK(decoded.compare(at + open.size(), value.size(), value) == 0);
        FUZZ_CHECK(decoded.compare(at + open.size() + value.size(), close.size(), close) == 0);
        FUZZ_CHECK(value.find(close) == std::string::npos);
    }
    // One pass over a reply gives what one search per name gives, for the
    // field names and names of any bytes, also one the text itself holds.
    for (const std::string& text : {decoded, bytes}) {
        std::vector<std::string> names(std::begin(lyrabin::kSongFieldNames),
                                       std::end(lyrabin::kSongFieldNames));
        names.push_back(junk);
        if (size_t open = text.find('<'); open != std::string::npos)
            names.push_back(text.substr(open + 1, text.find('>', open) - open - 1));
        const std::vector<std::string_view> wanted(names.begin(), names.end());
        const lyrabin::ReplyElements elements(text, wanted);
        for (const std::string& name : names)
            FUZZ_CHECK(elements.Value(name) == lyrabin::ExtractTagValue(text, name));
        FUZZ_CHECK(lyrabin::ReplyElements(text, {}).Value(junk) ==
                   lyrabin::ExtractTagValue(text, junk));
    }
    // An element is held whole exactly when its closing tag follows the first opening one.
    for (const char* name : lyrabin::kSongFieldNames) {
        std::string open = "<" + std::string(name) + ">", close = "</" + std::string(name) + ">";
        size_t at = decoded.find(open);
        bool whole = at != std::string::npos && decoded.find(close, at + open.size()) != std::string::npos;
        FUZZ_CHECK(lyrabin::HoldsElement(decoded, name) == whole);
        FUZZ_CHECK(whole || lyrabin::ExtractTagValue(decoded, name).empty());
    }

    // Encoded bytes come back, also with bytes outside the alphabet spread in.
    std::string encoded = Encode(bytes);
    FUZZ_CHECK(lyrabin::DecodeBase64(encoded) == bytes);
    std::string noise;
    for (char c : junk)
        if (!InAlphabet(c)) noise += c;
    if (!noise.empty()) {
        std::string spread;
        for (size_t i = 0; i < encoded.size(); ++i) {
            spread += encoded[i];
            spread += noise[i % noise.size()];
        }
        FUZZ_CHECK(lyrabin::DecodeBase64(spread) == bytes);
    }
    // And so does a record sent as the service sends it, up to its first NUL.
    std::string reply = lyrabin::DecodeSongReply("0123456789" + encoded);
    FUZZ_CHECK(reply == std::string(lyrabin::CutAtNul(bytes)));
    return 0;
}
