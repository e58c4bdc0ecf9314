#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace platform {
namespace {

// One line of the file as raw bytes; `end` is its line break ("" on a last
// line without one). Lines we do not change are written back untouched.
struct Line {
    std::string body;
    std::string end;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// Whole file, or nothing when it cannot be read. `missing` tells a file
// that is not there (which a write may create) from one that cannot be read.
std::optional<std::string> ReadAll(const std::string& path, bool* missing = nullptr) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (missing) *missing = fd < 0 && errno == ENOENT;
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    std::string out;
    char buf[8192];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return out;
}

std::vector<Line> SplitLines(const std::string& bytes) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t lf = bytes.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back({bytes.substr(start), ""});
            break;
        }
        size_t bodyEnd = (lf > start && bytes[lf - 1] == '\r') ? lf - 1 : lf;
        lines.push_back(
            {bytes.substr(start, bodyEnd - start), bytes.substr(bodyEnd, lf + 1 - bodyEnd)});
        start = lf + 1;
    }
    return lines;
}

// The section name when the line opens a section.
std::optional<std::string_view> SectionName(std::string_view body) {
    body = TrimBlanks(body);
    if (body.empty() || body.front() != '[') return std::nullopt;
    auto close = body.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return TrimBlanks(body.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

// Key and raw value when the line gives a key its value; comments never do.
std::optional<KeyLine> ParseKeyLine(std::string_view body) {
    std::string_view trimmed = TrimBlanks(body);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
    auto eq = trimmed.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return KeyLine{TrimBlanks(trimmed.substr(0, eq)), trimmed.substr(eq + 1)};
}

std::string_view CleanValue(std::string_view raw) {
    std::string_view v = TrimBlanks(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

// Where a section's lines lie: the header, and one past its last non-blank line.
struct SectionSpan {
    size_t header = 0;
    size_t contentEnd = 0;
};

std::optional<SectionSpan> FindSection(const std::vector<Line>& lines, std::string_view name) {
    for (size_t i = 0; i < lines.size(); ++i) {
        auto s = SectionName(lines[i].body);
        if (!s || !SameName(*s, name)) continue;
        SectionSpan span{i, i + 1};
        for (size_t j = i + 1; j < lines.size() && !SectionName(lines[j].body); ++j)
            if (!TrimBlanks(lines[j].body).empty()) span.contentEnd = j + 1;
        return span;
    }
    return std::nullopt;
}

std::optional<size_t> FindKey(const std::vector<Line>& lines, const SectionSpan& span,
                              std::string_view key) {
    for (size_t j = span.header + 1; j < span.contentEnd; ++j) {
        auto kv = ParseKeyLine(lines[j].body);
        if (kv && SameName(kv->key, key)) return j;
    }
    return std::nullopt;
}

// A decimal number, fraction and exponent allowed; its zeroness when it is one.
std::optional<bool> DecimalIsZero(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool digits = false;
    bool zero = true;
    auto takeDigits = [&] {
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            digits = true;
            if (s[i] != '0') zero = false;
            ++i;
        }
    };
    takeDigits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        takeDigits();
    }
    if (!digits) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expStart = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == expStart) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    return zero;
}

// Writes the whole file beside the old one and moves it into place, so a
// failed write never leaves a half-written settings file behind.
bool ReplaceFile(const std::string& path, const std::string& bytes) {
    std::string tmp = SplitAtLastDelimiter(path).folder + ".config-XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    struct stat st {};
    if (ok && stat(path.c_str(), &st) == 0)
        fchmod(fd, st.st_mode & 07777);
    else if (ok)
        fchmod(fd, 0644);
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) unlink(tmp.c_str());
    return ok;
}

}  // namespace

std::string Profile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
    auto bytes = ReadAll(path_);
    if (!bytes) return def;
    std::vector<Line> lines = SplitLines(*bytes);
    auto span = FindSection(lines, Utf8ToCp936(section));
    if (!span) return def;
    auto at = FindKey(lines, *span, Utf8ToCp936(key));
    if (!at) return def;
    return Cp936ToUtf8(CleanValue(ParseKeyLine(lines[*at].body)->value));
}

bool Profile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    std::string v = ReadString(section, key, "");
    if (auto zero = DecimalIsZero(v)) return !*zero;
    if (SameName(v, "true")) return true;
    if (SameName(v, "false")) return false;
    return def;
}

void Profile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    std::string sec = Utf8ToCp936(section);
    std::string newLine = Utf8ToCp936(key) + "=" + Utf8ToCp936(value);
    bool missing = false;
    auto bytes = ReadAll(path_, &missing);
    // Never rewrite a file whose lines we could not read: they would be lost.
    if (!bytes && !missing) throw ProfileWriteError("Unable to write to " + path_);
    std::vector<Line> lines = SplitLines(bytes.value_or(""));

    auto span = FindSection(lines, sec);
    if (!span) {
        if (!lines.empty() && lines.back().end.empty()) lines.back().end = "\r\n";
        lines.push_back({"[" + sec + "]", "\r\n"});
        lines.push_back({newLine, "\r\n"});
    } else if (auto at = FindKey(lines, *span, Utf8ToCp936(key))) {
        lines[*at].body = newLine;
        if (lines[*at].end.empty()) lines[*at].end = "\r\n";
    } else {
        size_t pos = span->contentEnd;
        if (lines[pos - 1].end.empty()) lines[pos - 1].end = "\r\n";
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pos), Line{newLine, "\r\n"});
    }

    std::string out;
    for (const Line& l : lines) out += l.body + l.end;
    if (!ReplaceFile(path_, out)) throw ProfileWriteError("Unable to write to " + path_);
}

void Profile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

}  // namespace platform
