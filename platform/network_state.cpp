/*
 * Decides whether the machine is online from the kernel's IPv4 and IPv6 route tables read as text.
 * Each table yields the interfaces of its usable default routes, and the machine counts as online
 * when any of them is not loopback. IsMachineOnline only reads the two files and hands them to
 * HasOnlineDefaultRoute, which can also be given texts directly. A file that cannot be read gives
 * empty text and so no routes.
 */
#include "platform/network_state.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr unsigned long kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned long kRouteReject = 0x0200;  // RTF_REJECT

std::vector<std::string> Fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    std::string field;
    while (in >> field) fields.push_back(field);
    return fields;
}

// Empty text is not all zero, so a blank field never passes as a default destination or mask.
bool AllZero(const std::string& hex) {
    return !hex.empty() && hex.find_first_not_of('0') == std::string::npos;
}

// Parses a hexadecimal field; false when it is not one.
bool Hex(const std::string& text, unsigned long& value) {
    // At most 8 hex digits fit the 32 bits an unsigned long holds at least, so stoul cannot
    // overflow and throw.
    if (text.empty() || text.size() > 8 ||
        text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    value = std::stoul(text, nullptr, 16);
    return true;
}

bool Usable(unsigned long flags) { return (flags & kRouteUp) && !(flags & kRouteReject); }

template <typename Fn>
void EachLine(std::string_view table, Fn fn) {
    std::istringstream in{std::string(table)};
    std::string line;
    while (std::getline(in, line)) fn(Fields(line));
}

// Asks the kernel for the interface's flags; when no socket opens or the name is unknown, only the
// name "lo" counts as loopback.
bool IsLoopback(const std::string& name) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd >= 0) {
        ifreq request{};
        // The request is zeroed and at most IFNAMSIZ - 1 bytes are copied, so the name stays
        // terminated.
        std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
        bool known = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
        close(fd);
        if (known) return (request.ifr_flags & IFF_LOOPBACK) != 0;
    }
    return name == "lo";
}

std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> DefaultRouteInterfacesV4(std::string_view routeTable) {
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    std::vector<std::string> result;
    EachLine(routeTable, [&](const std::vector<std::string>& f) {
        unsigned long flags = 0;
        // The header fails here because "Flags" is not hex. Example: "eth0 00000000 00000000 0003
        // 0 0 0 00000000" has zero destination and mask and flags 3, which is up and not reject,
        // so eth0 is kept.
        if (f.size() < 8 || !Hex(f[3], flags)) return;  // the header and broken lines
        if (AllZero(f[1]) && AllZero(f[7]) && Usable(flags)) result.push_back(f[0]);
    });
    return result;
}

std::vector<std::string> DefaultRouteInterfacesV6(std::string_view routeTable) {
    // dest prefix src srcprefix nexthop metric refcnt use flags iface
    std::vector<std::string> result;
    EachLine(routeTable, [&](const std::vector<std::string>& f) {
        unsigned long flags = 0;
        // A real destination is 32 hex digits; with prefix length "00" the route is ::/0.
        if (f.size() < 10 || f[0].size() != 32 || !Hex(f[8], flags)) return;
        if (AllZero(f[0]) && AllZero(f[1]) && Usable(flags)) result.push_back(f[9]);
    });
    return result;
}

}  // namespace

bool HasOnlineDefaultRoute(std::string_view ipv4Table, std::string_view ipv6Table) {
    auto names = DefaultRouteInterfacesV4(ipv4Table);
    for (auto& name : DefaultRouteInterfacesV6(ipv6Table)) names.push_back(name);
    for (const auto& name : names)
        if (!IsLoopback(name)) return true;
    return false;
}

bool IsMachineOnline() {
    return HasOnlineDefaultRoute(ReadAll("/proc/net/route"), ReadAll("/proc/net/ipv6_route"));
}

}  // namespace platform
