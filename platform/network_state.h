#pragma once
namespace platform {
// True when the system has a default route (IPv4 or IPv6) over an interface
// other than loopback.
bool IsMachineOnline();
}  // namespace platform
