// Placeholder until this concern is built.
#include "platform/file_version.h"
namespace platform {
std::string GetFileVersionText(const std::string&) { return {}; }
}  // namespace platform
