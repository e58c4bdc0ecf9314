#pragma once
// The song's fields turned into the jukebox's song row: 28 columns in a
// fixed order, each written as text or as an integer. Texts are UTF-8; the
// rules compare and change ASCII bytes only, which never occur inside a
// multi-byte character.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lyrabin/rules/song_fields.h"
#include "platform/query.h"

namespace lyrabin {

struct SongRowColumn {
    std::string_view name;  // a name known when compiling
    bool isInteger = false;
    std::string text;
    int64_t integer = 0;
};
using SongRow = std::vector<SongRowColumn>;

// bc and yc from the track count and the vocal-track flag.
std::pair<std::string, std::string> ChannelColumns(std::string_view ftracksnum,
                                                   std::string_view fmtvorvcd);
// qz and zht from the song's theme.
std::string GenreQz(std::string_view ftheme);
std::string GenreZht(std::string_view ftheme);

// The singers with "^" written as "/", and how many there are.
std::string SingerText(std::string_view fsinger);
int64_t SingerCount(std::string_view singerText);

// The length with leading and trailing bytes of 0x20 or less removed.
std::string TrimmedLength(std::string_view fmusiclength);
// bb: a live recording is listed as a concert.
std::string RecordingKind(std::string_view fshooting);
// wjgs: the disc format upper-cased, DVD and VCD named by their MPEG kind.
std::string FileFormat(std::string_view fdvdorvcd);
// wjdx: the size in MiB, rounded half to even; 0 when the text is no integer.
int64_t SizeInMiB(std::string_view fsize);
// wjm: separator, bh, ".", extension.
std::string SongFileName(std::string_view bh, std::string_view extension);

// The 28 columns, in the order they are set. fno carries the row's bh.
SongRow BuildSongRow(const SongFieldTable& fields, const std::string& folderText,
                     const std::string& extension, const std::string& dateText);

// Appends the row BuildSongRow would give through a query open on
// "select * from song", setting each column as it is worked out, and posts
// it; a missing column fails at its turn and nothing is stored.
void PostSongRow(platform::Query& target, const SongFieldTable& fields,
                 const std::string& folderText, const std::string& extension,
                 const std::string& dateText);

}  // namespace lyrabin
