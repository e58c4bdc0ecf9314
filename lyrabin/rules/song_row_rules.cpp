#include "lyrabin/rules/song_row_rules.h"

#include <cmath>

#include "common/integer_text.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace lyrabin {
namespace {

using platform::AsciiLower;
using platform::AsciiUpper;

struct Genre {
    const char* theme;
    const char* qz;  // nullptr: the default "通俗"
    const char* zht;
};

// Rows tried top to bottom; "disco" compares lower-cased.
constexpr Genre kGenres[] = {
    {"戏曲", "戏剧", "戏剧"},      {"disco", "慢摇", "迪曲"},     {"革命", "革命歌曲", "革命歌曲"},
    {"民歌", "民族", "民族歌曲"},  {"军歌", "革命歌曲", "军歌"},  {"儿歌", nullptr, "儿童歌曲"},
    {"合唱", nullptr, "对唱"},     {"怀旧", nullptr, "经典老歌"}, {"喜庆", nullptr, "祝福歌"},
    {"影视", nullptr, "影视插曲"}, {"网络", nullptr, "网络歌曲"},
};

const Genre* FindGenre(std::string_view ftheme) {
    for (const auto& g : kGenres) {
        std::string_view theme = g.theme;
        if (theme == "disco" ? AsciiLower(ftheme) == theme : ftheme == theme) return &g;
    }
    return nullptr;
}

SongRowColumn Text(const char* name, std::string value) {
    return {name, false, std::move(value), 0};
}

SongRowColumn Integer(const char* name, int64_t value) { return {name, true, {}, value}; }

}  // namespace

std::pair<std::string, std::string> ChannelColumns(std::string_view ftracksnum,
                                                   std::string_view fmtvorvcd) {
    bool vocalFirst = fmtvorvcd == "0";
    if (ftracksnum == "2") return vocalFirst ? std::pair{"3", "2"} : std::pair{"2", "3"};
    return vocalFirst ? std::pair<std::string, std::string>{"左", "右"}
                      : std::pair<std::string, std::string>{"右", "左"};
}

std::string GenreQz(std::string_view ftheme) {
    const Genre* g = FindGenre(ftheme);
    return g && g->qz ? g->qz : "通俗";
}

std::string GenreZht(std::string_view ftheme) {
    const Genre* g = FindGenre(ftheme);
    return g ? std::string(g->zht) : std::string(ftheme);
}

std::string SingerText(std::string_view fsinger) {
    std::string out(fsinger);
    for (char& c : out)
        if (c == '^') c = '/';
    return out;
}

int64_t SingerCount(std::string_view singerText) {
    int64_t n = 1;
    for (char c : singerText)
        if (c == '/') ++n;
    return n;
}

std::string TrimmedLength(std::string_view s) {
    auto low = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!s.empty() && low(s.front())) s.remove_prefix(1);
    while (!s.empty() && low(s.back())) s.remove_suffix(1);
    return std::string(s);
}

std::string RecordingKind(std::string_view fshooting) {
    return fshooting == "现场版" ? std::string("演唱会") : std::string(fshooting);
}

std::string FileFormat(std::string_view fdvdorvcd) {
    std::string upper = AsciiUpper(fdvdorvcd);
    if (upper == "DVD") return "MPG2";
    if (upper == "VCD") return "MPG1";
    return upper;
}

int64_t SizeInMiB(std::string_view fsize) {
    double mib = common::IntegerTextValue(fsize) / 1024.0 / 1024.0;
    return static_cast<int64_t>(std::nearbyint(mib));  // default rounding: half to even
}

std::string SongFileName(std::string_view bh, std::string_view extension) {
    return std::string(1, platform::PathDelim) + std::string(bh) + "." + std::string(extension);
}

SongRow BuildSongRow(const SongFieldTable& f, const std::string& folderText,
                     const std::string& extension, const std::string& dateText) {
    auto v = [&](std::string_view name) -> const std::string& { return FieldValue(f, name); };
    auto [bc, yc] = ChannelColumns(v("ftracksnum"), v("fmtvorvcd"));
    std::string singer = SingerText(v("fsinger"));
    const std::string& bh = v("fno");
    return {
        Text("bc", bc),
        Text("yc", yc),
        Text("gm",
             v("fmusicname") + "(" + v("flanguage") + ")(" + singer + ")(" + v("fshooting") + ")"),
        Text("yl", v("fvolpos")),
        Text("ycyl", v("fmusicvol")),
        Text("yz", v("flanguage")),
        Text("qz", GenreQz(v("ftheme"))),
        Text("zs", TrimmedLength(v("fmusiclength"))),
        Integer("rs", SingerCount(singer)),
        Text("gx", singer),
        Text("zt", v("fmusicpy")),
        Integer("cs", 0),
        Text("bb", RecordingKind(v("fshooting"))),
        Integer("ok", 1),
        Text("gl", "常唱"),
        Text("wjgs", FileFormat(v("fdvdorvcd"))),
        Text("ml", "2.5"),
        Text("zht", GenreZht(v("ftheme"))),
        Text("bh", bh),
        Integer("bihua", 0),
        Integer("zzzt", 0),
        Text("路径1", folderText),
        Text("wjm", SongFileName(bh, extension)),
        Integer("wjdx", SizeInMiB(v("fsize"))),
        Integer("bhd", 600),
        Integer("ld", 550),
        Integer("dbd", 700),
        Text("xg", dateText),
    };
}

void PostSongRow(platform::Query& target, const SongRow& row) {
    target.Append();
    for (const auto& column : row) {
        if (column.isInteger)
            target.SetFieldInteger(column.name, column.integer);
        else
            target.SetFieldText(column.name, column.text);
    }
    target.Post();
}

}  // namespace lyrabin
