#pragma once
#include <cstdint>
#include <string>
namespace platform {
// The file version of the named program file as "a.b.c.d", or empty when the
// file carries no version record or cannot be read.
std::string GetFileVersionText(const std::string& fileName);

// The version record as the build places it in the program file: an ELF
// section of this name holding the signature, then the four numbers
// (major, minor, release, build) in the file's byte order.
inline constexpr char kVersionSectionName[] = ".lyrabin_version";
inline constexpr char kVersionSignature[8] = {'L', 'y', 'r', 'V', 'e', 'r', '\x01', '\0'};
struct VersionRecord {
    char signature[8];
    uint16_t numbers[4];
};
static_assert(sizeof(VersionRecord) == 16);
}  // namespace platform
