// The rollback files as the undo reads them: any bytes split into lines
// that hold no line break, each line's text converted on its own; then
// trimming, the rename split and the row value give back pieces of the
// line that put together make it again. And the writing side: a rename line
// written from two paths that the run's check lets through gives the undo
// those two paths back, through the file as well.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "check.h"
#include "lyrabin/rules/rollback.h"
#include "lyrabin/rules/run_entry.h"
#include "platform/lines_file.h"
#include "platform/text.h"

namespace {

const std::string& FilePath() {
    static const std::string path = [] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string dir = std::string(base) + "/rollback-fuzz-XXXXXX";
        FUZZ_CHECK(mkdtemp(dir.data()) != nullptr);
        return dir + "/rollback_ren.txt";
    }();
    return path;
}

bool Trimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string Folder(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void CheckLine(std::string_view line) {
    std::string t = lyrabin::TrimRollbackLine(line);
    size_t lead = 0;
    while (lead < line.size() && Trimmed(line[lead])) ++lead;
    FUZZ_CHECK(t.empty() ? lead == line.size() : line.substr(lead, t.size()) == t);
    FUZZ_CHECK(t.empty() || (!Trimmed(t.front()) && !Trimmed(t.back())));
    FUZZ_CHECK(lyrabin::TrimRollbackLine(t) == t);

    if (auto r = lyrabin::SplitRenameLine(t)) {
        FUZZ_CHECK(r->left + " --> " + r->right == t);
        FUZZ_CHECK(r->left.find(" --> ") == std::string::npos);
        FUZZ_CHECK(lyrabin::KeepsItsFolder(*r) == (Folder(r->left) == Folder(r->right)));
    } else {
        FUZZ_CHECK(t.find(" --> ") == std::string::npos);
    }

    std::optional<std::string> value = lyrabin::QuotedBhValue(t);
    if (value) {
        size_t at = t.find("bh=\"");
        FUZZ_CHECK(at != std::string::npos);
        FUZZ_CHECK(t.substr(at + 4) == *value + "\"");
    }
    std::optional<std::string> runValue;
    bool runs = lyrabin::IsDeleteLine(t, runValue);
    FUZZ_CHECK(runValue == value);
    FUZZ_CHECK(runs == (value && t.find("delete from") != std::string::npos));
}

// The bytes up to the first NUL are the new path, the rest the former one;
// both are put in one folder when the input asks so, so that the check has
// lines to pass.
void CheckWrittenLine(const std::string& bytes) {
    const size_t nul = bytes.find('\0');
    std::string newPath = bytes.substr(0, nul);
    std::string songPath = nul == std::string::npos ? std::string() : bytes.substr(nul + 1);
    if (!newPath.empty() && newPath[0] == '+') {
        newPath = "/k/" + newPath.substr(1);
        songPath = "/k/" + songPath;
    }
    const std::string line = lyrabin::RenameRollbackLine(newPath, songPath);
    if (!lyrabin::RenameRoundTrips(newPath, songPath)) return;
    auto back = lyrabin::SplitRenameLine(lyrabin::TrimRollbackLine(line));
    FUZZ_CHECK(back && back->left == newPath && back->right == songPath);
    FUZZ_CHECK(lyrabin::IsRunRenameLine(*back));

    const std::string& path = FilePath();
    platform::SaveLines(path, {line});
    platform::FileLines file = platform::LoadFileLines(path);
    std::remove(path.c_str());
    FUZZ_CHECK(file.lines.size() == 1 && file.lastLineEnded);
    auto read = lyrabin::SplitRenameLine(lyrabin::TrimRollbackLine(file.lines[0]));
    FUZZ_CHECK(read && read->left == newPath && read->right == songPath);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckLine(bytes);
    CheckWrittenLine(bytes);

    const std::string& path = FilePath();
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << bytes;
    }
    platform::FileLines file = platform::LoadFileLines(path);
    std::remove(path.c_str());

    // As many lines as line breaks (CR LF counting once), one more for a
    // last line without its break, and that line is marked cut.
    size_t breaks = 0;
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == size || bytes[i + 1] != '\n')))
            ++breaks;
    bool ended = size == 0 || bytes.back() == '\r' || bytes.back() == '\n';
    FUZZ_CHECK(file.lastLineEnded == ended);
    FUZZ_CHECK(file.lines.size() == breaks + (ended ? 0 : 1));
    for (const std::string& line : file.lines) {
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(platform::Cp936ToUtf8(platform::Utf8ToCp936(line)) == line);
        CheckLine(line);
    }
    return 0;
}
