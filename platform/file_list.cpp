#include "platform/file_list.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/errors.h"

namespace platform {
namespace {

char32_t FoldAscii(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Code points of a UTF-8 text; a byte that begins no valid sequence stands alone.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k)
            ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (!ok) {
            out.push_back(0xDC00 + c);  // stands for itself only
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(FoldAscii(cp));
        i += len;
    }
    return out;
}

std::string CurrentFolder() {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return "";
    std::string f = buf;
    if (f.empty() || f.back() != '/') f += '/';
    return f;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

[[noreturn]] void ThrowIo(int err) { throw Error(IoErrorText(err)); }

}  // namespace

std::string IoErrorText(int err) {
    switch (err) {
        case ENOENT:
            return "File not found";
        case ENOTDIR:
        case EINVAL:
            return "Invalid filename";
        case EACCES:
        case EPERM:
            return "File access denied";
        default:
            return "I/O error " + std::to_string(err);
    }
}

bool MatchesWildcard(const std::string& name, const std::string& pattern) {
    const std::u32string n = Decode(name), p = Decode(pattern);
    size_t i = 0, j = 0, star = std::u32string::npos, mark = 0;
    while (i < n.size()) {
        if (j < p.size() && (p[j] == U'?' || p[j] == n[i])) {
            ++i;
            ++j;
        } else if (j < p.size() && p[j] == U'*') {
            star = j++;
            mark = i;
        } else if (star != std::u32string::npos) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (j < p.size() && p[j] == U'*') ++j;
    return j == p.size();
}

bool MatchesMask(const std::string& name, const std::string& mask) {
    size_t start = 0;
    while (start <= mask.size()) {
        size_t end = mask.find(';', start);
        if (end == std::string::npos) end = mask.size();
        std::string pattern = mask.substr(start, end - start);
        if (!pattern.empty() && MatchesWildcard(name, pattern)) return true;
        start = end + 1;
    }
    return false;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = fold(static_cast<unsigned char>(a[i])),
            cb = fold(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}

FileList::FileList() : folder_(CurrentFolder()) {}

void FileList::SetMask(const std::string& mask) {
    mask_ = mask;
    Update();
}

std::vector<std::string> FileList::Read(const std::string& folder, const std::string& mask) const {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        // Hidden files are not listed; on this platform that is a leading ".".
        if (name.empty() || name[0] == '.') continue;
        if (!MatchesMask(name, mask)) continue;
        // The entry's own type answers without a stat, but for a link (whose
        // target counts) and a file system that does not tell.
        if (e->d_type != DT_REG) {
            struct stat st {};
            if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
            if (::stat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        }
        names.push_back(name);
    }
    ::closedir(dir);
    std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

void FileList::ApplyFilePath(const std::string& path) {
    if (path.empty()) return;
    const std::string before = CurrentFolder();
    std::string lastPart;
    if (IsFolder(path)) {
        if (::chdir(path.c_str()) != 0) ThrowIo(errno);
    } else {
        size_t cut = path.rfind('/');
        std::string dirPart = cut == std::string::npos ? "" : path.substr(0, cut + 1);
        lastPart = cut == std::string::npos ? path : path.substr(cut + 1);
        if (!dirPart.empty() && ::chdir(dirPart.c_str()) != 0) ThrowIo(errno);
        if (!lastPart.empty() && lastPart.find_first_of("*?") == std::string::npos &&
            !IsFile(lastPart)) {
            // Neither a mask nor a file: it must be a folder to enter.
            int err = ::chdir(lastPart.c_str()) == 0 ? 0 : errno;
            if (err == 0) err = ENOTDIR;        // raced into existence; treat as unusable
            if (::chdir(before.c_str()) != 0) { /* the old folder is gone */
            }
            ThrowIo(err);
        }
    }

    const std::string folder = CurrentFolder();
    std::string mask = mask_;
    std::string select;
    std::vector<std::string> entries;
    if (lastPart.empty()) {
        // The folder it already shows is not read again; that is the re-read's job.
        entries = folder == folder_ ? entries_ : Read(folder, mask);
    } else if (lastPart.find_first_of("*?") != std::string::npos) {
        mask = lastPart;
        entries = Read(folder, mask);
    } else {
        entries = Read(folder, mask);
        if (std::find(entries.begin(), entries.end(), lastPart) == entries.end()) {
            mask = lastPart;
            entries = Read(folder, mask);
        }
        if (std::find(entries.begin(), entries.end(), lastPart) == entries.end()) {
            if (::chdir(before.c_str()) != 0) { /* the old folder is gone */
            }
            throw Error("Invalid file name - " + path);
        }
        select = lastPart;
    }
    folder_ = folder;
    mask_ = mask;
    entries_ = std::move(entries);
    itemIndex_ = -1;
    if (!select.empty()) Select(select);
}

void FileList::Update() {
    const std::string selected = FileName();
    entries_ = Read(folder_, mask_);
    itemIndex_ = -1;
    if (!selected.empty()) Select(selected);
}

void FileList::SetEntries(std::vector<std::string> entries) {
    std::stable_sort(entries.begin(), entries.end(), LessIgnoringCase);
    entries_ = std::move(entries);
    itemIndex_ = -1;
}

void FileList::Clear() {
    entries_.clear();
    itemIndex_ = -1;
}

void FileList::SetItemIndex(int index) {
    itemIndex_ = (index >= 0 && index < Count()) ? index : -1;
}

std::string FileList::FileName() const {
    return itemIndex_ >= 0 ? entries_[itemIndex_] : std::string();
}

void FileList::Select(const std::string& name) {
    auto it = std::find(entries_.begin(), entries_.end(), name);
    itemIndex_ = it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
}

}  // namespace platform
