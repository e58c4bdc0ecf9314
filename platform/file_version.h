#pragma once
#include <string>
namespace platform {
// The file version of the named program file as "a.b.c.d", or empty when the
// file carries no version record or cannot be read.
std::string GetFileVersionText(const std::string& fileName);
}  // namespace platform
