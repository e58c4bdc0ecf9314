/*
 * Reads an ELF program file's section header table to find the version section, and turns its four
 * 16-bit numbers into "a.b.c.d" text. ElfReader checks the identification bytes, learns the file's
 * width (32 or 64 bit) and byte order, then reads numbers at absolute offsets. Open must succeed
 * first, because every later read depends on that width and order. GetFileVersionText reads the
 * table fields from the file header, loads the section-name table, then walks the headers through
 * ReadSection, comparing names. Any failed read or check gives an empty string.
 */
#include "platform/file_version.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace platform {
namespace {

constexpr uint32_t kNoBits = 8;               // SHT_NOBITS: no bytes in the file
constexpr uint64_t kMaxNameTable = 1u << 20;  // a corrupt header must not make us allocate wildly

// Reads numbers of the file's width and byte order at absolute offsets.
class ElfReader {
  public:
    explicit ElfReader(const std::string& path) : in_(path, std::ios::binary) {}

    bool Open() {
        unsigned char ident[16];
        // ident[4] is the ELF class (1 for 32-bit, 2 for 64-bit) and ident[5] the data encoding (1
        // little-endian, 2 big-endian); any other value is refused.
        if (!Bytes(0, ident, sizeof ident)) return false;
        if (std::memcmp(ident,
                        "\x7f"
                        "ELF",
                        4) != 0)
            return false;
        if (ident[4] != 1 && ident[4] != 2) return false;
        if (ident[5] != 1 && ident[5] != 2) return false;
        wide_ = ident[4] == 2;
        bigEndian_ = ident[5] == 2;
        return true;
    }

    bool wide() const { return wide_; }

    bool Bytes(uint64_t offset, void* out, size_t size) {
        // Clears the eof or fail state left by an earlier short read; without this every later
        // seek and read would fail.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
        return in_.good() && static_cast<size_t>(in_.gcount()) == size;
    }

    // size must not exceed 8, the length of raw; callers pass 2, 4 or 8.
    bool Number(uint64_t offset, size_t size, uint64_t& value) {
        unsigned char raw[8];
        if (!Bytes(offset, raw, size)) return false;
        value = Decode(raw, size);
        return true;
    }

    uint64_t Decode(const unsigned char* raw, size_t size) const {
        uint64_t value = 0;
        for (size_t i = 0; i < size; ++i) {
            // Example: little-endian bytes {0x34, 0x12} with size 2 take index 1 and then 0,
            // giving 0x12 and then 0x1234.
            size_t at = bigEndian_ ? i : size - 1 - i;
            value = (value << 8) | raw[at];
        }
        return value;
    }

  private:
    std::ifstream in_;
    bool wide_ = false;
    bool bigEndian_ = false;
};

struct Section {
    uint32_t name = 0;
    uint32_t type = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
};

bool ReadSection(ElfReader& elf, uint64_t at, Section& s) {
    uint64_t name, type, offset, size;
    // Name and type are 4 bytes in both widths; offset and size are a word wide, at 0x10 and 0x14
    // in 32-bit headers and at 0x18 and 0x20 in 64-bit ones.
    size_t word = elf.wide() ? 8 : 4;
    uint64_t offsetAt = elf.wide() ? 0x18 : 0x10;
    uint64_t sizeAt = elf.wide() ? 0x20 : 0x14;
    if (!elf.Number(at, 4, name) || !elf.Number(at + 4, 4, type) ||
        !elf.Number(at + offsetAt, word, offset) || !elf.Number(at + sizeAt, word, size))
        return false;
    s = {static_cast<uint32_t>(name), static_cast<uint32_t>(type), offset, size};
    return true;
}

}  // namespace

std::string GetFileVersionText(const std::string& fileName) {
    ElfReader elf(fileName);
    if (!elf.Open()) return {};

    uint64_t tableAt, entrySize, count, namesIndex;
    bool wide = elf.wide();
    // Reads the ELF header fields: the section table's file offset, then the 2-byte entry size,
    // entry count and index of the name-table section.
    if (!elf.Number(wide ? 0x28 : 0x20, wide ? 8 : 4, tableAt) ||
        !elf.Number(wide ? 0x3A : 0x2E, 2, entrySize) ||
        !elf.Number(wide ? 0x3C : 0x30, 2, count) || !elf.Number(wide ? 0x3E : 0x32, 2, namesIndex))
        return {};
    // The entry size must reach the end of the size field that ReadSection reads: 0x20+8 = 0x28
    // for 64-bit headers and 0x14+4 = 0x18 for 32-bit ones.
    if (tableAt == 0 || count == 0 || namesIndex >= count || entrySize < (wide ? 0x28u : 0x18u))
        return {};

    Section names;
    if (!ReadSection(elf, tableAt + namesIndex * entrySize, names) || names.type == kNoBits ||
        names.size == 0 || names.size > kMaxNameTable)
        return {};
    std::vector<char> nameTable(names.size);
    if (!elf.Bytes(names.offset, nameTable.data(), nameTable.size())) return {};
    // Forces a terminator, so strcmp from any in-range name offset stops inside the table.
    nameTable.back() = '\0';

    for (uint64_t i = 0; i < count; ++i) {
        Section s;
        if (!ReadSection(elf, tableAt + i * entrySize, s)) return {};
        if (s.name >= nameTable.size() ||
            std::strcmp(nameTable.data() + s.name, kVersionSectionName) != 0)
            continue;
        // The first section with the version name decides the result; no later section of that
        // name is tried.
        if (s.type == kNoBits || s.size < sizeof(VersionRecord)) return {};
        unsigned char raw[sizeof(VersionRecord)];
        if (!elf.Bytes(s.offset, raw, sizeof raw)) return {};
        if (std::memcmp(raw, kVersionSignature, sizeof kVersionSignature) != 0) return {};
        std::string text;
        for (int n = 0; n < 4; ++n) {
            if (n) text += '.';
            // The numbers begin at byte 8, two bytes each in the file's order; little-endian bytes
            // 02 00 there give a major number of 2.
            text += std::to_string(elf.Decode(raw + 8 + 2 * n, 2));
        }
        return text;
    }
    return {};
}

}  // namespace platform
