#include "common/find_song_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/paths.h"
#include "platform/text.h"

namespace common {
namespace {

using platform::AsciiLower;

// The extension with its dot, empty when the last "." is followed by a separator.
std::string_view Extension(std::string_view path) {
    auto dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    if (path.find(platform::PathDelim, dot) != std::string_view::npos) return {};
    return path.substr(dot);
}

bool ExtensionInLowerMask(std::string_view path, std::string_view lowerMask) {
    std::string_view ext = Extension(path);
    return !ext.empty() && lowerMask.find(AsciiLower(ext)) != std::string_view::npos;
}

std::string_view TrimControlAndBlanks(std::string_view s) {
    auto low = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!s.empty() && low(s.front())) s.remove_prefix(1);
    while (!s.empty() && low(s.back())) s.remove_suffix(1);
    return s;
}

class Search {
  public:
    Search(std::string lowerMask, const std::function<void()>& processMessages,
           std::vector<std::string>& out)
        : lowerMask_(std::move(lowerMask)), processMessages_(processMessages), out_(out) {}

    // fd is the open folder (taken over); folder is its path with the separator.
    // A folder is entered however often it is reached, but never inside
    // itself: a link back to a folder on the current path is a cycle.
    void Folder(int fd, const std::string& folder) {
        struct stat st {};
        if (fstat(fd, &st) != 0) {
            close(fd);
            return;
        }
        const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
        if (std::find(ancestors_.begin(), ancestors_.end(), id) != ancestors_.end()) {
            close(fd);
            return;
        }
        DIR* dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            return;
        }
        ancestors_.push_back(id);
        std::string path = folder;
        while (dirent* e = readdir(dir)) {
            const char* name = e->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            path.resize(folder.size());
            path += name;
            Entry(dirfd(dir), e, path);
            if (processMessages_) processMessages_();
        }
        ancestors_.pop_back();
        closedir(dir);
    }

  private:
    // Only regular files are song files: a pipe, socket or device is never
    // listed, and nothing here opens one (a stat does not block).
    void Entry(int parent, const dirent* e, const std::string& path) {
        unsigned char type = e->d_type;
        // Only links and entries of unknown type need a stat; for the others
        // the directory entry tells folders from files.
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st {};
            type = fstatat(parent, e->d_name, &st, 0) != 0 ? DT_UNKNOWN
                   : S_ISDIR(st.st_mode)                   ? DT_DIR
                   : S_ISREG(st.st_mode)                   ? DT_REG
                                                           : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            int fd = openat(parent, e->d_name, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) Folder(fd, path + platform::PathDelim);
            return;
        }
        if (type == DT_REG && ExtensionInLowerMask(path, lowerMask_)) out_.push_back(path);
    }

    std::string lowerMask_;
    const std::function<void()>& processMessages_;
    std::vector<std::string>& out_;
    std::vector<std::pair<dev_t, ino_t>> ancestors_;
};

}  // namespace

bool IsSongFileByExtension(const std::string& path, const std::string& mediaMask) {
    return ExtensionInLowerMask(path, AsciiLower(mediaMask));
}

std::vector<std::string> FindSongFiles(const std::string& folder, const std::string& mediaMask,
                                       const std::function<void()>& processMessages) {
    std::vector<std::string> result;
    // An empty text becomes the separator alone: the root folder.
    std::string top = platform::IncludeTrailingPathDelimiter(TrimControlAndBlanks(folder));
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return result;  // missing, not a folder, or unreadable
    Search search(AsciiLower(mediaMask), processMessages, result);
    search.Folder(fd, top);
    return result;
}

}  // namespace common
