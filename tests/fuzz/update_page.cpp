// The update page against the page rules read step by step, the version
// order against a plain byte comparison, and the download link check: an
// accepted link always names the download host, with a port of 1 to 65535.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check.h"
#include "lyrabin/rules/update_page.h"

namespace {

// The markers in code page 936.
const std::string kTitle = "DorvikQuellan\xD6\xC7\xC4\xDC\xC8\xEB\xBF\xE2\xB9\xA4\xBE\xDF";
const std::string kVersion = "\xB0\xE6\xB1\xBE\xA3\xBA";
const std::string kDownload = "\xCF\xC2\xD4\xD8\xB5\xD8\xD6\xB7";
const std::string kPrefix = "http://download.lyrabin.example";

// n bytes from pos, fewer when the text ends first.
std::string_view Window(std::string_view s, size_t pos, size_t n) {
    return pos >= s.size() ? std::string_view() : s.substr(pos, n);
}

lyrabin::UpdatePageFindings Reference(std::string_view page, std::string_view prefix) {
    size_t p = page.find(kTitle);
    std::string_view w = Window(page, p == std::string_view::npos ? 0 : p, 365);
    lyrabin::UpdatePageFindings f;
    if (size_t q = w.find(kVersion); q != std::string_view::npos) {
        std::string_view v = Window(w, q + kVersion.size(), 4);
        f.newestVersion = std::string(v.substr(0, v.find(' ')));
    }
    if (size_t d = w.find(kDownload); d != std::string_view::npos) {
        std::string_view s = Window(w, d, 254);
        if (size_t at = s.find(prefix); !prefix.empty() && at != std::string_view::npos)
            s = s.substr(at);
        size_t quote = s.find('"');
        if (quote != std::string_view::npos) f.downloadUrl = std::string(s.substr(0, quote));
    }
    return f;
}

bool Newer(std::string_view a, std::string_view shortVersion) {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!a.empty() && blank(a.front())) a.remove_prefix(1);
    while (!a.empty() && blank(a.back())) a.remove_suffix(1);
    if (a.empty()) return false;
    for (size_t i = 0; i < a.size() && i < shortVersion.size(); ++i)
        if (a[i] != shortVersion[i])
            return static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(shortVersion[i]);
    return a.size() > shortVersion.size();
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::string fileVersion = in.ConsumeRandomLengthString(12);
    std::string link = in.ConsumeRandomLengthString(80);
    std::string page = in.ConsumeRemainingBytesAsString();

    lyrabin::UpdatePageFindings found = lyrabin::EvaluateUpdatePage(page, kPrefix);
    lyrabin::UpdatePageFindings expected = Reference(page, kPrefix);
    FUZZ_CHECK(found.newestVersion == expected.newestVersion);
    FUZZ_CHECK(found.downloadUrl == expected.downloadUrl);

    std::string shortVersion = lyrabin::ShortVersion(fileVersion);
    FUZZ_CHECK(shortVersion.size() <= 4 && fileVersion.compare(0, 3, shortVersion, 0, 3) == 0);
    FUZZ_CHECK(lyrabin::IsNewerVersion(found.newestVersion, shortVersion) ==
          Newer(found.newestVersion, shortVersion));

    // Links from the page and made up: an accepted one is the prefix, then
    // nothing, a path, a query or a port of digits.
    for (const std::string& url : {found.downloadUrl, link, kPrefix + link}) {
        if (!lyrabin::IsAcceptedDownloadLink(url, kPrefix)) continue;
        FUZZ_CHECK(url.compare(0, kPrefix.size(), kPrefix) == 0);
        std::string_view rest = std::string_view(url).substr(kPrefix.size());
        if (rest.empty() || rest[0] == '/' || rest[0] == '?') continue;
        FUZZ_CHECK(rest[0] == ':');
        std::string_view port = rest.substr(1, rest.find_first_of("/?") - 1);
        FUZZ_CHECK(!port.empty() && port.find_first_not_of("0123456789") == std::string_view::npos);
        size_t digits = port.find_first_not_of('0');
        FUZZ_CHECK(digits != std::string_view::npos && port.size() - digits <= 5);
        FUZZ_CHECK(std::stoul(std::string(port.substr(digits))) <= 65535);
    }
    return 0;
}
