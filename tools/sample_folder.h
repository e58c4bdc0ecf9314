#pragma once
// The sample folder for trying the import tool: <folder>/songs with a few
// stamped song files, <folder>/data.mdb (a local song database that knows
// most of them, each song with its own data), <folder>/target.mdb (a jukebox
// database with two rows) and <folder>/config.ini naming the song folder and
// the local database.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/text.h"
#include "support/song_databases.h"

namespace sample {

namespace fs = std::filesystem;

struct Sample {
    const char* file;
    int number;  // 0: not stamped
    bool known;
    // The song's own data in the local database.
    const char* title;
    const char* pinyin;  // initials of the title
    const char* singer;
    const char* language;
    const char* theme;
    const char* length;
    const char* size;
    const char* tracks;
    const char* shooting;
};

const Sample kSamples[] = {
    {"月亮代表我的心.mpg", 20101, true, "月亮代表我的心", "YLDBWDX", "邓丽君", "国语", "怀旧",
     "3:29", "31457280", "2", "MTV"},
    {"甜蜜蜜.mpg", 20102, true, "甜蜜蜜", "TMM", "邓丽君", "国语", "影视", "3:32", "29360128",
     "2", "演唱会"},
    {"Happy Birthday.mp3", 20103, true, "Happy Birthday", "HB", "群星^佚名", "英语", "儿歌",
     "1:05", "1048576", "1", "人物"},
    {"新歌未入库.vob", 20104, false, "", "", "", "", "", "", "", "", ""},
    {"未编号.mpg", 0, false, "", "", "", "", "", "", "", "", ""},
};

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Fills the folder, which must be empty or missing. Raises on failure.
inline void MakeSampleFolder(const fs::path& folder) {
    const fs::path songs = folder / "songs";
    fs::create_directories(songs);

    const std::string local = (folder / "data.mdb").string();
    const std::string target = (folder / "target.mdb").string();
    testing_support::CreateLocalDatabase(local, /*indexOnFno=*/true);
    testing_support::CreateTargetDatabase(target);
    testing_support::Exec(target, "insert into song (bh, gm) values ('1000', '旧歌一')");
    testing_support::Exec(target, "insert into song (bh, gm) values ('1001', '旧歌二')");

    for (const Sample& s : kSamples) {
        char tail[16];
        std::snprintf(tail, sizeof tail, "%09d", s.number);
        WriteBytes(songs / s.file, std::string("sample song media ") + s.file + tail);
        if (!s.known) continue;
        testing_support::InsertSongdata(
            local, {{"id", std::to_string(s.number)},
                    {"fno", std::to_string(s.number)},
                    {"fname", s.file},
                    {"fsize", s.size},
                    {"fmusicname", s.title},
                    {"fmusiclength", s.length},
                    {"fmusicpy", s.pinyin},
                    {"fsinger", s.singer},
                    {"flanguage", s.language},
                    {"ftracksnum", s.tracks},
                    {"fmtvorvcd", "1"},
                    {"fdvdorvcd", "dvd"},
                    {"fvolpos", "50"},
                    {"fmusicvol", "60"},
                    {"fshooting", s.shooting},
                    {"ftheme", s.theme}});
    }

    const std::string config = "[System]\r\nLastPath=" + songs.string() + "\r\nDBPath=" + local +
                               "\r\n";
    WriteBytes(folder / "config.ini", platform::Utf8ToCp936(config));
}

}  // namespace sample
