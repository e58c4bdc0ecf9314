/*
 * Feeds HasOnlineDefaultRoute hand-built IPv4 and IPv6 route table texts and checks whether it
 * reports an online default route. The helpers build rows in the kernel's text layouts, and only a
 * few fields vary from row to row. Each RouteCase pairs one IPv4 table and one IPv6 table with the
 * expected answer. The parameterised suite runs DecidesOnline once per case and names each run
 * after its case. The cases cover empty and header-only tables, down, rejected, loopback and
 * non-default rows, a malformed row, and a default route in either table alone.
 */
#include "platform/network_state.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// First line of the IPv4 table, naming the columns that each V4 row fills in order.
const std::string kV4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Builds one tab-separated IPv4 row. Only the interface, destination, flags and mask vary between
// cases; the gateway, counters and metric stay fixed.
std::string V4(const std::string& iface, const std::string& dest, const std::string& flags,
               const std::string& mask) {
    return iface + "\t" + dest + "\t010200C0\t" + flags + "\t0\t0\t0\t" + mask + "\t0\t0\t0\n";
}

// Builds one space-separated IPv6 row that ends in the interface. The destination, prefix length,
// flags and interface vary; the source, next hop and counters stay fixed.
std::string V6(const std::string& dest, const std::string& prefix, const std::string& flags,
               const std::string& iface) {
    return dest + " " + prefix + " 00000000000000000000000000000000 00 " +
           "fd000000000000000000000000000001 00000400 00000002 00000000 " + flags + "     " +
           iface + "\n";
}

// Thirty-two zero digits, used as the destination of every default-route row in the IPv6 cases.
const std::string kZero6(32, '0');
const std::string kSubnet6 = "fd000000000000000000000000000000";
// The kernel's "unreachable" default route, present on hosts without IPv6.
const std::string kLoopbackReject6 = V6(kZero6, "00", "00200200", "lo");

struct RouteCase {
    const char* name;
    std::string ipv4;
    std::string ipv6;
    bool online;
};
// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class DefaultRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(DefaultRoute, DecidesOnline) {
    const RouteCase& c = GetParam();
    EXPECT_EQ(HasOnlineDefaultRoute(c.ipv4, c.ipv6), c.online);
}

// "wlan7" stands for an interface that may not exist on the test machine:
// it must still count as not loopback.
INSTANTIATE_TEST_SUITE_P(
    Tables, DefaultRoute,
    ::testing::Values(
        RouteCase{"NoTables", "", "", false}, RouteCase{"HeaderOnly", kV4Header, "", false},
        RouteCase{"V4Default",
                  kV4Header + V4("wlan7", "00000000", "0003", "00000000") +
                      V4("wlan7", "000200C0", "0001", "00FFFFFF"),
                  kLoopbackReject6, true},
        RouteCase{"V4SubnetOnly", kV4Header + V4("wlan7", "000200C0", "0001", "00FFFFFF"),
                  kLoopbackReject6, false},
        RouteCase{"V4DefaultDown", kV4Header + V4("wlan7", "00000000", "0002", "00000000"), "",
                  false},
        RouteCase{"V4DefaultRejected", kV4Header + V4("wlan7", "00000000", "0201", "00000000"), "",
                  false},
        RouteCase{"V4DefaultOverLoopback", kV4Header + V4("lo", "00000000", "0003", "00000000"), "",
                  false},
        RouteCase{"V4HostRouteNotDefault", kV4Header + V4("wlan7", "00000000", "0003", "FFFFFFFF"),
                  "", false},
        RouteCase{"V4BrokenLine", kV4Header + "wlan7\t00000000\tzz\n", "", false},
        RouteCase{"V6Default", kV4Header,
                  V6(kSubnet6, "40", "00000001", "wlan7") + V6(kZero6, "00", "00000003", "wlan7") +
                      kLoopbackReject6,
                  true},
        RouteCase{"V6SubnetOnly", kV4Header, V6(kSubnet6, "40", "00000001", "wlan7"), false},
        RouteCase{"V6LoopbackRejectOnly", kV4Header, kLoopbackReject6, false},
        RouteCase{"V6DefaultRejected", "", V6(kZero6, "00", "00000201", "wlan7"), false},
        RouteCase{"V6DefaultOverLoopback", "", V6(kZero6, "00", "00000003", "lo"), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
