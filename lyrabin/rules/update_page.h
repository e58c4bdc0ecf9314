#pragma once
// The update page as the start-up check reads it, and the version rules.
// Every text here is code page 936 bytes; positions and sizes count bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace lyrabin {

inline constexpr size_t kUpdatePageWindow = 365;
inline constexpr size_t kVersionLength = 4;
inline constexpr size_t kDownloadWindow = 254;

struct UpdatePageFindings {
    std::string newestVersion;  // at most 4 bytes, empty when none was found
    std::string downloadUrl;    // empty when none was found
};

// Reads the announced version and the download link from the page's bytes.
// downloadPrefix is "http://" followed by the download host.
UpdatePageFindings EvaluateUpdatePage(std::string_view page, std::string_view downloadPrefix);

// Characters 1 to 3 and the 5th of a file version: "1.1.0.0" gives "1.10".
std::string ShortVersion(std::string_view fileVersion);

// Whether the announced version, trimmed of bytes 0 to 32 at both ends, is
// greater than the short form by unsigned byte order. An empty one never is.
bool IsNewerVersion(std::string_view announced, std::string_view shortVersion);

// Whether the link names exactly the download host: it starts with the
// prefix and the host ends there (end, a path, a query, or a port of 1 to
// 65535).
bool IsAcceptedDownloadLink(std::string_view url, std::string_view downloadPrefix);

}  // namespace lyrabin
