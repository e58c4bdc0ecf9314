/*
 * Maps one song's 44 fields onto the 28 columns of a song row. Small helpers each derive one
 * column, such as the channel pair, genre names, singer text and count, recording kind, file
 * format, size and file name. SongRowColumns computes every column in a fixed order and hands each
 * to a text sink or an integer sink. BuildSongRow collects them into a SongRow, while PostSongRow
 * appends a record, sets each column on the query directly and posts it.
 */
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
        // The first matching row wins. Only "disco" ignores ASCII case, so "DISCO" matches, while
        // every other theme needs an exact byte match.
        if (theme == "disco" ? AsciiLower(ftheme) == theme : ftheme == theme) return &g;
    }
    return nullptr;
}

// A field name known when compiling, with the place table order gives it.
struct KnownField {
    // consteval makes the lookup run while compiling, and an unknown name reaches the throw, which
    // no constant evaluation allows.
    consteval KnownField(const char* fieldName) : name(fieldName), index(IndexOf(name)) {}
    std::string_view name;
    size_t index;

  private:
    static consteval size_t IndexOf(std::string_view name) {
        for (size_t i = 0; i < kSongFieldCount; ++i)
            if (name == kSongFieldNames[i]) return i;
        throw "no song field of that name";  // stops the build
    }
};

// The field's value, looked for first at its place.
const std::string& ValueOf(const SongFieldTable& fields, KnownField field) {
    const SongField& at = fields[field.index];
    // The fast path trusts the slot only when its name matches, so a table whose names are out of
    // order still resolves by the full scan.
    return at.name == field.name ? at.value : FieldValue(fields, field.name);
}

}  // namespace

std::pair<std::string, std::string> ChannelColumns(std::string_view ftracksnum,
                                                   std::string_view fmtvorvcd) {
    bool vocalFirst = fmtvorvcd == "0";
    // fmtvorvcd "0" swaps the pair: ftracksnum "2" gives ("3", "2") instead of ("2", "3"). Any
    // other ftracksnum gives the two text values in the same swapped order.
    if (ftracksnum == "2") return vocalFirst ? std::pair{"3", "2"} : std::pair{"2", "3"};
    return vocalFirst ? std::pair<std::string, std::string>{"左", "右"}
                      : std::pair<std::string, std::string>{"右", "左"};
}

std::string GenreQz(std::string_view ftheme) {
    const Genre* g = FindGenre(ftheme);
    // The default applies both when no row matches and when the matching row has no qz.
    return g && g->qz ? g->qz : "通俗";
}

std::string GenreZht(std::string_view ftheme) {
    const Genre* g = FindGenre(ftheme);
    // With no matching row, the theme itself is kept.
    return g ? std::string(g->zht) : std::string(ftheme);
}

std::string SingerText(std::string_view fsinger) {
    std::string out(fsinger);
    for (char& c : out)
        if (c == '^') c = '/';
    return out;
}

int64_t SingerCount(std::string_view singerText) {
    // Counting starts at 1, so an empty text counts 1 and "A/B" counts 2. It is fed SingerText's
    // output, where "^" has become "/".
    int64_t n = 1;
    for (char c : singerText)
        if (c == '/') ++n;
    return n;
}

std::string TrimmedLength(std::string_view s) {
    // Bytes up to 0x20, including spaces, tabs and control bytes, are stripped from both ends, and
    // the text is returned.
    auto low = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!s.empty() && low(s.front())) s.remove_prefix(1);
    while (!s.empty() && low(s.back())) s.remove_suffix(1);
    return std::string(s);
}

std::string RecordingKind(std::string_view fshooting) {
    return fshooting == "现场版" ? std::string("演唱会") : std::string(fshooting);
}

std::string FileFormat(std::string_view fdvdorvcd) {
    // The value is upper-cased first, so "dvd" gives "MPG2", and any other value comes back
    // upper-cased.
    std::string upper = AsciiUpper(fdvdorvcd);
    if (upper == "DVD") return "MPG2";
    if (upper == "VCD") return "MPG1";
    return upper;
}

int64_t SizeInMiB(std::string_view fsize) {
    double mib = common::IntegerTextValue(fsize) / 1024.0 / 1024.0;
    // The size is divided by 1024 twice: 1572864 gives 1.5, which rounds to 2, and 2621440 gives
    // 2.5, which also rounds to 2.
    return static_cast<int64_t>(std::nearbyint(mib));  // default rounding: half to even
}

std::string SongFileName(std::string_view bh, std::string_view extension) {
    // A leading path delimiter comes first: bh "123" with extension "mp4" gives the delimiter
    // followed by "123.mp4".
    return std::string(1, platform::PathDelim) + std::string(bh) + "." + std::string(extension);
}

namespace {

// The 28 columns in order, each given to text(name, value) or
// integer(name, value) as it is worked out.
template <class Text, class Integer>
void SongRowColumns(const SongFieldTable& f, const std::string& folderText,
                    const std::string& extension, const std::string& dateText, Text&& text,
                    Integer&& integer) {
    // Each string literal passed to v builds a KnownField through its consteval constructor, so
    // every name below is checked while compiling.
    auto v = [&](KnownField field) -> const std::string& { return ValueOf(f, field); };
    auto [bc, yc] = ChannelColumns(v("ftracksnum"), v("fmtvorvcd"));
    // singer is computed once for gm, rs and gx.
    std::string singer = SingerText(v("fsinger"));
    const std::string& bh = v("fno");
    text("bc", std::move(bc));
    text("yc", std::move(yc));
    text("gm",
         v("fmusicname") + "(" + v("flanguage") + ")(" + singer + ")(" + v("fshooting") + ")");
    text("yl", v("fvolpos"));
    text("ycyl", v("fmusicvol"));
    text("yz", v("flanguage"));
    text("qz", GenreQz(v("ftheme")));
    text("zs", TrimmedLength(v("fmusiclength")));
    // Counting must happen before the next line moves singer out, or it would count a moved-from
    // string.
    integer("rs", SingerCount(singer));
    text("gx", std::move(singer));
    text("zt", v("fmusicpy"));
    integer("cs", 0);
    text("bb", RecordingKind(v("fshooting")));
    integer("ok", 1);
    text("gl", "常唱");
    text("wjgs", FileFormat(v("fdvdorvcd")));
    text("ml", "2.5");
    text("zht", GenreZht(v("ftheme")));
    text("bh", bh);
    integer("bihua", 0);
    integer("zzzt", 0);
    text("路径1", folderText);
    text("wjm", SongFileName(bh, extension));
    integer("wjdx", SizeInMiB(v("fsize")));
    integer("bhd", 600);
    integer("ld", 550);
    integer("dbd", 700);
    text("xg", dateText);
}

}  // namespace

SongRow BuildSongRow(const SongFieldTable& f, const std::string& folderText,
                     const std::string& extension, const std::string& dateText) {
    SongRow row;
    row.reserve(28);
    SongRowColumns(
        f, folderText, extension, dateText,
        [&row](std::string_view name, std::string value) {
            // A text column carries the false flag and an integer of 0.
            row.push_back({name, false, std::move(value), 0});
        },
        [&row](std::string_view name, int64_t value) {
            row.push_back({name, true, {}, value});
        });
    return row;
}

// Each column is set as it is worked out: no row is built first.
void PostSongRow(platform::Query& target, const SongFieldTable& fields,
                 const std::string& folderText, const std::string& extension,
                 const std::string& dateText) {
    target.Append();
    SongRowColumns(
        fields, folderText, extension, dateText,
        [&target](std::string_view name, auto&& value) {
            target.SetFieldText(name, std::forward<decltype(value)>(value));
        },
        [&target](std::string_view name, int64_t value) { target.SetFieldInteger(name, value); });
    target.Post();
}

}  // namespace lyrabin
