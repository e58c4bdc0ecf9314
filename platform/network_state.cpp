// Placeholder until this concern is built.
#include "platform/network_state.h"
namespace platform {
bool IsMachineOnline() { return false; }
}  // namespace platform
