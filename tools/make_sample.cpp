// Prepares a scratch folder for trying the import tool at once:
//   tool_make_sample <folder>
// (what it holds: sample_folder.h). Started from a copy in <folder>, the
// import tool then offers the songs; choose target.mdb, switch to local data
// and press "4.开始加歌".
#include <filesystem>
#include <iostream>

#include "sample_folder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tool_make_sample <folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
        if (std::filesystem::exists(folder) && !std::filesystem::is_empty(folder)) {
            std::cerr << folder.string() << " is not empty; nothing done\n";
            return 1;
        }
        sample::MakeSampleFolder(folder);
        std::cout << "sample prepared in " << folder.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
