/*
 * Reads the update page as code page 936 bytes, finding the announced version and the download
 * link. It also holds the rules that compare the announced version with the program's and check a
 * link's host. EvaluateUpdatePage first narrows the page to a fixed-size window starting at the
 * title. It then reads the version after its marker, and the link near the download marker up to
 * the next double quote. ShortVersion, IsNewerVersion and IsAcceptedDownloadLink work on what it
 * returns and on the program's own file version.
 */
#include "lyrabin/rules/update_page.h"

#include <algorithm>

#include "platform/text.h"

namespace lyrabin {
namespace {

// The page's markers, in the page's code page.
const std::string& Title() {
    // The function-local static converts the marker once, on the first call; the markers must be
    // in the page's code page because the search compares raw bytes.
    static const std::string text = platform::Utf8ToCp936("DorvikQuellan智能入库工具");
    return text;
}
const std::string& VersionMarker() {
    static const std::string text = platform::Utf8ToCp936("版本：");
    return text;
}
const std::string& DownloadMarker() {
    static const std::string text = platform::Utf8ToCp936("下载地址");
    return text;
}

// n bytes from pos, fewer when the text ends first.
std::string_view Slice(std::string_view text, size_t pos, size_t n) {
    // substr throws std::out_of_range when pos is past the end, so a marker found at the window's
    // very end gives an empty slice instead.
    if (pos >= text.size()) return {};
    return text.substr(pos, n);
}

std::string_view Before(std::string_view text, char end) {
    // find gives npos when end is absent, and min then keeps the whole text.
    return text.substr(0, std::min(text.find(end), text.size()));
}

bool Blank(unsigned char c) { return c <= 32; }

// 1 to 65535, in at most 5 digits.
bool IsPort(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) return false;
    unsigned value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value >= 1 && value <= 65535;
}

}  // namespace

UpdatePageFindings EvaluateUpdatePage(std::string_view page, std::string_view downloadPrefix) {
    size_t title = page.find(Title());
    // Without the title the window starts at byte 0, so the markers are still sought, in the
    // page's first 365 bytes.
    std::string_view window =
        Slice(page, title == std::string_view::npos ? 0 : title, kUpdatePageWindow);

    UpdatePageFindings found;
    size_t version = window.find(VersionMarker());
    if (version != std::string_view::npos) {
        // The version is at most 4 bytes and stops at a space: "1.21 beta" gives "1.21", "1.2 x"
        // gives "1.2".
        std::string_view v = Slice(window, version + VersionMarker().size(), kVersionLength);
        found.newestVersion = std::string(Before(v, ' '));
    }

    size_t download = window.find(DownloadMarker());
    if (download != std::string_view::npos) {
        std::string_view s = Slice(window, download, kDownloadWindow);
        // An empty prefix would match at 0, so it is treated as not found; the link is then cut
        // from the marker itself.
        size_t prefix = downloadPrefix.empty() ? std::string_view::npos : s.find(downloadPrefix);
        if (prefix != std::string_view::npos) s = s.substr(prefix);
        size_t quote = s.find('"');
        // No quote within the 254-byte slice gives an empty link.
        found.downloadUrl =
            quote == std::string_view::npos ? std::string() : std::string(s.substr(0, quote));
    }
    return found;
}

std::string ShortVersion(std::string_view fileVersion) {
    std::string result(fileVersion.substr(0, 3));
    if (fileVersion.size() >= 5) result += fileVersion[4];
    return result;
}

bool IsNewerVersion(std::string_view announced, std::string_view shortVersion) {
    while (!announced.empty() && Blank(announced.front())) announced.remove_prefix(1);
    while (!announced.empty() && Blank(announced.back())) announced.remove_suffix(1);
    if (announced.empty()) return false;
    auto unsignedLess = [](char a, char b) {
        return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    };
    // This is a strict byte comparison, so equal versions are not newer. "1.10" against "1.11" is
    // newer, and against "1.2" it is newer at byte 2. An announced version that merely extends the
    // short form, such as "1.10a", also counts as newer.
    return std::lexicographical_compare(shortVersion.begin(), shortVersion.end(), announced.begin(),
                                        announced.end(), unsignedLess);
}

bool IsAcceptedDownloadLink(std::string_view url, std::string_view downloadPrefix) {
    if (downloadPrefix.substr(0, 7) != "http://" || downloadPrefix.size() <= 7) return false;
    if (url.substr(0, downloadPrefix.size()) != downloadPrefix) return false;
    std::string_view rest = url.substr(downloadPrefix.size());
    // The link may end right after the host, or go on with a path or a query.
    if (rest.empty() || rest.front() == '/' || rest.front() == '?') return true;
    if (rest.front() != ':') return false;
    // A port: digits up to the end of the authority. Anything else there
    // ("@", letters) would let the browser reach another host, and a port out
    // of range makes the address unreadable to the browser.
    rest.remove_prefix(1);
    size_t end = std::min(rest.find_first_of("/?"), rest.size());
    // "h:8080/x" leaves "8080/x"; the end is at byte 4, so "8080" is checked. "h:80@x" has no '/'
    // or '?', so "80@x" fails the digit test.
    return IsPort(rest.substr(0, end));
}

}  // namespace lyrabin
