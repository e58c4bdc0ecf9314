#pragma once
// The 44 song fields of the import: names are the columns of table songdata
// and the element names of the song service's reply.
#include <array>
#include <string>
#include <string_view>

namespace lyrabin {

constexpr size_t kSongFieldCount = 44;

inline constexpr std::array<const char*, kSongFieldCount> kSongFieldNames = {
    "id",           "fname",        "fno",        "fsize",          "format",
    "fmusicname",   "fmusiclength", "fmusicpy",   "fsinger",        "fsingerlength",
    "flanguage",    "fserver",      "fsingcom",   "fstyle",         "ftracksnum",
    "fisoldsinger", "fdvdorvcd",    "fsingerpy",  "fsingerpyfirst", "fhide",
    "fdim",         "fcoderath",    "fremark",    "fpic",           "fagainst",
    "fsupport",     "ffava",        "fvolpos",    "fmusicvol",      "fmtvorvcd",
    "ftag",         "istg",         "flocal",     "flevel",         "fnote",
    "fshooting",    "ftheme",       "fproducers", "popular",        "spyshort",
    "spy",          "area",         "spic",       "catename"};

struct SongField {
    std::string name;
    std::string value;  // UTF-8
};

using SongFieldTable = std::array<SongField, kSongFieldCount>;

// Gives the 44 pairs their names, in table order.
void SetSongFieldNames(SongFieldTable& fields);

// The value of the named pair; raises std::out_of_range for an unknown name.
std::string& FieldValue(SongFieldTable& fields, std::string_view name);
const std::string& FieldValue(const SongFieldTable& fields, std::string_view name);

}  // namespace lyrabin
