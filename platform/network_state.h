#pragma once
#include <string_view>

namespace platform {
// True when the system has a default route (IPv4 or IPv6) over an interface
// other than loopback.
bool IsMachineOnline();

// The same decision on the given texts of /proc/net/route (IPv4) and
// /proc/net/ipv6_route (IPv6). Routes that are down or that reject traffic
// do not count.
bool HasOnlineDefaultRoute(std::string_view ipv4Table, std::string_view ipv6Table);
}  // namespace platform
