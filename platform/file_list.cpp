#include "platform/file_list.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "platform/errors.h"

namespace platform {
namespace {

char32_t FoldAscii(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Code points of a UTF-8 text, ASCII letters folded to small; a byte that
// begins no valid sequence stands alone and for itself only.
void Decode(std::string_view s, std::u32string& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(FoldAscii(c));
            ++i;
            continue;
        }
        size_t len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k)
            ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        char32_t cp = 0;
        if (ok) {
            cp = c & (0x7F >> len);
            for (size_t k = 1; k < len; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            // Overlong forms, surrogates and values past Unicode are no
            // characters: an overlong "." must not match a mask's ".".
            static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= kLeast[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (!ok) {
            // Past every code point, so a stray byte equals only itself.
            out.push_back(0x110000 + c);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
}

// The pattern's "*" and "?" are wildcards whatever the name holds there.
bool Match(const std::u32string& n, const std::u32string& p) {
    size_t i = 0, j = 0, star = std::u32string::npos, mark = 0;
    while (i < n.size()) {
        if (j < p.size() && p[j] == U'*') {
            star = j++;
            mark = i;
        } else if (j < p.size() && (p[j] == U'?' || p[j] == n[i])) {
            ++i;
            ++j;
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

// A mask's non-empty patterns, decoded once for a whole folder. A pattern
// that is "*" and a literal text (all of the song mask's) is a test of the
// name's end.
class CompiledMask {
  public:
    explicit CompiledMask(std::string_view mask) {
        size_t start = 0;
        while (start <= mask.size()) {
            size_t end = mask.find(';', start);
            if (end == std::string_view::npos) end = mask.size();
            if (end > start) {
                Pattern p;
                Decode(mask.substr(start, end - start), p.text);
                p.endOnly = p.text.size() > 1 && p.text[0] == U'*' &&
                            p.text.find_first_of(U"*?", 1) == std::u32string::npos;
                patterns_.push_back(std::move(p));
            }
            start = end + 1;
        }
    }
    bool Matches(std::string_view name) {
        Decode(name, name_);
        for (const Pattern& p : patterns_) {
            if (!p.endOnly) {
                if (Match(name_, p.text)) return true;
                continue;
            }
            const size_t tail = p.text.size() - 1;
            if (name_.size() >= tail &&
                std::equal(p.text.begin() + 1, p.text.end(), name_.end() - tail))
                return true;
        }
        return false;
    }

  private:
    struct Pattern {
        std::u32string text;
        bool endOnly = false;
    };
    std::vector<Pattern> patterns_;
    std::u32string name_;
};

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

// Hidden files, those whose name begins with ".", are not listed.
bool Hidden(std::string_view name) { return name.empty() || name[0] == '.'; }

// Only regular files are normal files: a pipe, socket or device is none,
// and a link counts as what it leads to.
bool RegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the list shows the file name of the current folder with mask.
bool Shows(const std::string& name, const std::string& mask) {
    return !Hidden(name) && MatchesMask(name, mask) && RegularFile(name);
}

[[noreturn]] void ThrowIo(int err) { throw Error(IoErrorText(err)); }

void BackTo(const std::string& folder) {
    if (::chdir(folder.c_str()) != 0) { /* the old folder is gone */
    }
}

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
    std::u32string n, p;
    Decode(name, n);
    Decode(pattern, p);
    return Match(n, p);
}

bool MatchesMask(const std::string& name, const std::string& mask) {
    return CompiledMask(mask).Matches(name);
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
    auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = fold(static_cast<unsigned char>(a[i])),
            cb = fold(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

NameBlock ReadFolderNames(const std::string& folder, const std::string& mask) {
    NameBlock names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    CompiledMask compiled(mask);
    std::string path = folder;
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (Hidden(name) || !compiled.Matches(name)) continue;
        // The entry's own type answers without a stat, but for a link (whose
        // target counts) and a file system that does not tell.
        if (e->d_type != DT_REG) {
            if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
            path.resize(folder.size());
            path += name;
            if (!RegularFile(path)) continue;
        }
        names.Append(name);
    }
    ::closedir(dir);
    return names;
}

NameBlock::NameBlock(const std::vector<std::string>& names) {
    size_t size = 0;
    for (const std::string& n : names) size += n.size() + 1;
    if (size > UINT32_MAX) throw std::length_error("too many names to list");
    text_.reserve(size);
    starts_.reserve(names.size());
    for (const std::string& n : names) {
        starts_.push_back(static_cast<uint32_t>(text_.size()));
        text_ += n;
        text_ += '\0';
    }
}

std::vector<std::string> NameBlock::All() const {
    std::vector<std::string> all;
    all.reserve(Size());
    for (size_t i = 0; i < Size(); ++i) all.emplace_back(At(i));
    return all;
}

void NameBlock::Append(std::string_view name) {
    if (text_.size() + name.size() + 1 > UINT32_MAX) throw std::length_error("too many names to list");
    starts_.push_back(static_cast<uint32_t>(text_.size()));
    text_ += name;
    text_ += '\0';
}

NameBlock NameBlock::Reordered(const uint32_t* order) const {
    NameBlock sorted;
    sorted.text_.reserve(text_.size());
    sorted.starts_.reserve(starts_.size());
    for (size_t i = 0; i < starts_.size(); ++i) sorted.Append(At(order[i]));
    return sorted;
}

int NameBlock::Find(std::string_view name) const {
    for (size_t i = 0; i < Size(); ++i)
        if (At(i) == name) return static_cast<int>(i);
    return -1;
}

FileList::FileList(SortEntries sort, RunListingWork run)
    : sort_(std::move(sort)), run_(std::move(run)), folder_(CurrentFolder()) {}

void FileList::SetMask(const std::string& mask) {
    mask_ = mask;
    Update();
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
            if (err == 0) err = ENOTDIR;  // raced into existence; treat as unusable
            BackTo(before);
            ThrowIo(err);
        }
    }

    const std::string folder = CurrentFolder();
    std::string mask = mask_;
    std::string select;
    if (!lastPart.empty() && lastPart.find_first_of("*?") != std::string::npos) {
        mask = lastPart;
    } else if (!lastPart.empty()) {
        // A file the mask does not show becomes the mask; one that the list
        // never shows (hidden, no regular file) cannot be selected.
        if (!Shows(lastPart, mask)) mask = lastPart;
        if (!Shows(lastPart, mask)) {
            BackTo(before);
            throw Error("Invalid file name - " + path);
        }
        select = lastPart;
    }
    // The folder it already shows is not read again; that is the re-read's job.
    const bool changed = folder != folder_ || mask != mask_ || !select.empty();
    folder_ = folder;
    mask_ = mask;
    if (!changed) return;
    entries_ = NameBlock();
    itemIndex_ = -1;
    readDue_ = true;
    selectAfterRead_ = select;
}

void FileList::Update() {
    if (!readDue_) selectAfterRead_ = FileName();
    readDue_ = true;
}

void FileList::ReadWhenDue() const {
    if (!readDue_) return;
    // Cleared first: a sort that lets events through must not start a second read.
    readDue_ = false;
    // The old entries are let go before the new ones are read: no one sees
    // them while a read is due.
    entries_ = NameBlock();
    NameBlock names;
    Run([&names, this, folder = folder_, mask = mask_] {
        names = ReadFolderNames(folder, mask);
        Sort(names);
    });
    entries_ = std::move(names);
    itemIndex_ = -1;
    if (!selectAfterRead_.empty()) Select(selectAfterRead_);
    selectAfterRead_.clear();
}

void FileList::Sort(NameBlock& entries) const {
    if (sort_) return sort_(entries);
    std::vector<uint32_t> order(entries.Size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return LessIgnoringCase(entries.At(a), entries.At(b));
    });
    entries = entries.Reordered(order.data());
}

void FileList::Run(const std::function<void()>& work) const {
    if (run_)
        run_(work);
    else
        work();
}

void FileList::SetEntries(std::vector<std::string> entries) {
    readDue_ = false;
    selectAfterRead_.clear();
    NameBlock given;
    Run([&] {
        given = NameBlock(entries);
        std::vector<std::string>().swap(entries);
        Sort(given);
    });
    entries_ = std::move(given);
    itemIndex_ = -1;
}

void FileList::Clear() {
    readDue_ = false;
    selectAfterRead_.clear();
    entries_ = NameBlock();
    itemIndex_ = -1;
}

std::vector<std::string> FileList::Entries() const {
    ReadWhenDue();
    return entries_.All();
}

std::string_view FileList::Entry(size_t index) const {
    ReadWhenDue();
    if (index >= entries_.Size()) throw std::out_of_range("no entry at that index");
    return entries_.At(index);
}

int FileList::Count() const {
    ReadWhenDue();
    return static_cast<int>(entries_.Size());
}

int FileList::ItemIndex() const {
    ReadWhenDue();
    return itemIndex_;
}

void FileList::SetItemIndex(int index) {
    itemIndex_ = (index >= 0 && index < Count()) ? index : -1;
}

std::string FileList::FileName() const {
    const int index = ItemIndex();
    return index >= 0 ? std::string(entries_.At(static_cast<size_t>(index))) : std::string();
}

void FileList::Select(const std::string& name) const {
    itemIndex_ = entries_.Find(name);
}

}  // namespace platform
