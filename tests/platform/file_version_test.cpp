/*
 * Checks GetFileVersionText, which looks in a file's bytes for kVersionSignature followed by four
 * 16-bit numbers and joins them with dots. A file that lacks a whole record, carries another
 * signature or can't be read gives empty text. Each test reads the built tool's bytes and writes
 * altered copies into its own temporary folder.
 */
#include "platform/file_version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

// The built import tool carries the record; this test program does not.
const std::string kTool = LYRABIN_EXECUTABLE;

// Offset of the record (signature and 1.1.0.0) in the tool's bytes.
size_t RecordOffset(const std::string& bytes) {
    std::string record(kVersionSignature, sizeof kVersionSignature);
    // The eight bytes after the signature hold the four numbers, in the layout the patch test
    // writes from a uint16_t array.
    record += std::string("\x01\x00\x01\x00\x00\x00\x00\x00", 8);
    size_t at = bytes.find(record);
    EXPECT_NE(at, std::string::npos) << "the tool holds no 1.1.0.0 record";
    return at;
}

class FileVersion : public ::testing::Test {
  protected:
    TempDir dir;
    std::string tool = TempDir::read(kTool);
};

TEST_F(FileVersion, BuiltToolGivesProjectVersion) {
    EXPECT_EQ(GetFileVersionText(kTool), "1.1.0.0");
}

TEST_F(FileVersion, FilesWithoutTheRecordGiveEmptyText) {
    // Ten bytes past the record's start cut the record short.
    std::string truncated = tool.substr(0, RecordOffset(tool) + 10);
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""},
        {"text", "MZ not a program"},
        {"elf_header_only", tool.substr(0, 64)},
        {"elf_cut_inside_record", truncated},
    };
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(GetFileVersionText(dir.write(name, bytes)), "") << name;
    EXPECT_EQ(GetFileVersionText("/proc/self/exe"), "");
}

TEST_F(FileVersion, UnreadablePathsGiveEmptyText) {
    EXPECT_EQ(GetFileVersionText(dir.file("missing")), "");
    EXPECT_EQ(GetFileVersionText(dir.mkdir("folder")), "");
    std::string file = dir.write("plain", "x");
    EXPECT_EQ(GetFileVersionText(file + "/below"), "");
}

TEST_F(FileVersion, ReadsEachNumberAsUnsigned16Bit) {
    size_t at = RecordOffset(tool) + sizeof kVersionSignature;
    // 65535 must come back as 65535, which shows the numbers are read unsigned.
    const uint16_t numbers[4] = {65535, 2, 300, 4};
    std::string patched = tool;
    std::memcpy(&patched[at], numbers, sizeof numbers);
    EXPECT_EQ(GetFileVersionText(dir.write("patched", patched)), "65535.2.300.4");
}

TEST_F(FileVersion, ForeignSignatureGivesEmptyText) {
    std::string patched = tool;
    patched[RecordOffset(tool)] ^= 0x20;
    EXPECT_EQ(GetFileVersionText(dir.write("foreign", patched)), "");
}

}  // namespace
}  // namespace platform
