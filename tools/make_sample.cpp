// Prepares a scratch folder for trying the import tool at once:
//   tool_make_sample <folder>
// It makes <folder>/songs with a few stamped song files, <folder>/data.mdb (a
// local song database that knows most of them), <folder>/target.mdb (a
// jukebox database with two rows) and <folder>/config.ini naming the song
// folder and the local database. Started from a copy in <folder>, the
// import tool then offers the songs; choose target.mdb, switch to local data
// and press "4.开始加歌".
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "platform/text.h"
#include "support/song_databases.h"

namespace {

namespace fs = std::filesystem;

struct Sample {
    const char* file;
    int number;  // 0: not stamped
    bool known;
    const char* title;
    const char* singer;
    const char* theme;
};

const Sample kSamples[] = {
    {"月亮代表我的心.mpg", 20101, true, "月亮代表我的心", "邓丽君", "怀旧"},
    {"甜蜜蜜.mpg", 20102, true, "甜蜜蜜", "邓丽君", "影视"},
    {"Happy Birthday.mp3", 20103, true, "Happy Birthday", "群星^佚名", "儿歌"},
    {"新歌未入库.vob", 20104, false, "", "", ""},
    {"未编号.mpg", 0, false, "", "", ""},
};

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tool_make_sample <folder>\n";
        return 2;
    }
    try {
        const fs::path folder = fs::absolute(argv[1]);
        if (fs::exists(folder) && !fs::is_empty(folder)) {
            std::cerr << folder.string() << " is not empty; nothing done\n";
            return 1;
        }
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
                        {"fsize", "31457280"},
                        {"fmusicname", s.title},
                        {"fmusiclength", "4:05"},
                        {"fmusicpy", "YLDBWDX"},
                        {"fsinger", s.singer},
                        {"flanguage", "国语"},
                        {"ftracksnum", "2"},
                        {"fmtvorvcd", "1"},
                        {"fdvdorvcd", "dvd"},
                        {"fvolpos", "50"},
                        {"fmusicvol", "60"},
                        {"fshooting", "MTV"},
                        {"ftheme", s.theme}});
        }

        const std::string config = "[System]\r\nLastPath=" + songs.string() + "\r\nDBPath=" + local +
                                   "\r\n";
        WriteBytes(folder / "config.ini", platform::Utf8ToCp936(config));
        std::cout << "sample prepared in " << folder.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
