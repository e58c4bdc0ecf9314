#pragma once
// The site link's address and caption.
#include <string>

namespace tagquill {

// The built-in address the site link opens.
inline constexpr const char* kWriterSiteUrl = TAGQUILL_WRITER_SITE_URL;

// The host name of an address: after "://" (when present), up to the first
// "/", ":", "?" or "#".
std::string HostOfUrl(const std::string& url);

// "Tessavine  " (the site's title and two blanks) followed by the host name.
std::string SiteLinkCaption(const std::string& url);

}  // namespace tagquill
