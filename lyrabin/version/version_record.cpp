// The program's file version, written into its own section of the executable
// so that the update check can read it back from the file.
#include <string_view>

#include "platform/file_version.h"

#define LYRABIN_VERSION_SECTION ".lyrabin_version"
static_assert(std::string_view(LYRABIN_VERSION_SECTION) == platform::kVersionSectionName);

namespace {

constexpr platform::VersionRecord MakeRecord() {
    platform::VersionRecord record{};
    for (int i = 0; i < 8; ++i) record.signature[i] = platform::kVersionSignature[i];
    record.numbers[0] = LYRABIN_VERSION_MAJOR;
    record.numbers[1] = LYRABIN_VERSION_MINOR;
    record.numbers[2] = LYRABIN_VERSION_PATCH;
    record.numbers[3] = LYRABIN_VERSION_TWEAK;
    return record;
}

__attribute__((section(LYRABIN_VERSION_SECTION), used)) const platform::VersionRecord kRecord =
    MakeRecord();

}  // namespace
