// The settings file: after any write of any value into any file, the
// written key reads back as a reader sees the value (never more lines),
// every other key reads as before, and every other line is still there.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

// The names the programs use, in other letter cases too.
const char* const kSections[] = {"System", "Update", "system", "UPDATE", "Other"};
const char* const kKeys[] = {"LastPath", "DBPath", "upLink", "ShowUp", "Showup", "ShowVer", "lastpath"};
constexpr const char* kAbsent = "\x01" "absent";

const std::string& FilePath() {
    static const std::string path = [] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string dir = std::string(base) + "/profile-fuzz-XXXXXX";
        FUZZ_CHECK(mkdtemp(dir.data()) != nullptr);
        return dir + "/config.ini";
    }();
    return path;
}


std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The file's lines, without their line ends: CR LF, a lone CR or a lone LF.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// Section and key names that the file's lines could give, in UTF-8.
std::vector<std::pair<std::string, std::string>> Names(const std::vector<std::string>& lines) {
    std::vector<std::string> sections, keys;
    for (const std::string& line : lines) {
        std::string_view t = Trim(line);
        if (!t.empty() && t.front() == '[' && t.find(']') != std::string_view::npos)
            sections.emplace_back(Trim(t.substr(1, t.find(']') - 1)));
        else if (size_t eq = t.find('='); eq != std::string_view::npos)
            keys.emplace_back(Trim(t.substr(0, eq)));
    }
    std::vector<std::pair<std::string, std::string>> names;
    for (size_t s = 0; s < sections.size() && s < 8; ++s)
        for (size_t k = 0; k < keys.size() && k < 16; ++k)
            names.emplace_back(platform::Cp936ToUtf8(sections[s]), platform::Cp936ToUtf8(keys[k]));
    return names;
}

// What a reader gets back for a written value: its code page 936 bytes up
// to the first CR or LF, trimmed of blanks and one pair of quotes.
std::string ReadBack(const std::string& bytes) {
    std::string_view t = Trim(std::string_view(bytes).substr(0, bytes.find_first_of("\r\n")));
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front())
        t = t.substr(1, t.size() - 2);
    return platform::Cp936ToUtf8(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::string section = in.PickValueInArray(kSections);
    std::string key = in.PickValueInArray(kKeys);
    bool asBytes = in.ConsumeBool();
    std::string value = in.ConsumeRandomLengthString(64);
    std::string file = in.ConsumeRemainingBytesAsString();

    const std::string& path = FilePath();
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << file;
    }
    std::vector<std::string> before = Lines(file);
    auto names = Names(before);
    platform::Profile profile(path);
    std::vector<std::string> values;
    for (const auto& [s, k] : names) values.push_back(profile.ReadString(s, k, kAbsent));

    if (asBytes)
        profile.WriteBytes(section, key, value);
    else
        profile.WriteString(section, key, value);
    std::string stored = asBytes ? value : platform::Utf8ToCp936(value);
    FUZZ_CHECK(profile.ReadString(section, key, kAbsent) == ReadBack(stored));
    for (size_t i = 0; i < names.size(); ++i) {
        const auto& [s, k] = names[i];
        if (SameName(s, section) && SameName(k, key)) continue;
        FUZZ_CHECK(profile.ReadString(s, k, kAbsent) == values[i]);
    }

    // The old lines stand as they were around one place, where the write
    // replaced one line or added its key, or a new section with its key.
    std::vector<std::string> after = Lines(ReadFile(path));
    size_t same = 0;
    while (same < before.size() && same < after.size() && before[same] == after[same]) ++same;
    size_t tail = 0;
    while (tail < before.size() - same && tail < after.size() - same &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    FUZZ_CHECK(before.size() - same - tail <= 1);
    FUZZ_CHECK(after.size() - same - tail <= 2);
    std::remove(path.c_str());
    return 0;
}
