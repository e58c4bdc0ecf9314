/*
 * Cuts the host out of an address to make the site link's caption.
 */
#include "tagquill/rules/site_link.h"

namespace tagquill {

std::string HostOfUrl(const std::string& url) {
    std::string rest = url;
    if (auto scheme = rest.find("://"); scheme != std::string::npos) rest = rest.substr(scheme + 3);
    return rest.substr(0, rest.find_first_of("/:?#"));
}

std::string SiteLinkCaption(const std::string& url) { return "Tessavine  " + HostOfUrl(url); }

}  // namespace tagquill
