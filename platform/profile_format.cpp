#include "platform/profile_format.h"

#include <vector>

namespace platform {
namespace {

// One line as raw bytes; `end` is its line break ("" on a last line without
// one). Lines a write does not change go back out untouched.
struct Line {
    std::string_view body;
    std::string_view end;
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

// Lines end at CR LF, a lone CR or a lone LF.
std::vector<Line> SplitLines(std::string_view bytes) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t brk = bytes.find_first_of("\r\n", start);
        if (brk == std::string_view::npos) {
            lines.push_back({bytes.substr(start), {}});
            break;
        }
        size_t endLength =
            bytes[brk] == '\r' && brk + 1 < bytes.size() && bytes[brk + 1] == '\n' ? 2 : 1;
        lines.push_back({bytes.substr(start, brk - start), bytes.substr(brk, endLength)});
        start = brk + endLength;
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

// The line's bytes up to its "=" and the blanks after it: the key as the
// file spells it, with the file's own spacing.
std::string_view UpToValue(std::string_view body) {
    size_t at = body.find('=') + 1;
    while (at < body.size() && IsBlank(body[at])) ++at;
    return body.substr(0, at);
}

constexpr std::string_view kCrLf = "\r\n";

}  // namespace

std::optional<std::string> ProfileValue(std::string_view file, std::string_view section,
                                        std::string_view key) {
    std::vector<Line> lines = SplitLines(file);
    auto span = FindSection(lines, section);
    if (!span) return std::nullopt;
    auto at = FindKey(lines, *span, key);
    if (!at) return std::nullopt;
    return std::string(CleanValue(ParseKeyLine(lines[*at].body)->value));
}

std::string_view StorableValue(std::string_view value) {
    return value.substr(0, std::min(value.find_first_of("\r\n"), value.size()));
}

std::string ProfileWithValue(std::string_view file, std::string_view section, std::string_view key,
                             std::string_view value) {
    section = StorableValue(section);
    key = StorableValue(key);
    value = StorableValue(value);
    std::vector<Line> lines = SplitLines(file);

    // The new line's bytes live here while `lines` points at them.
    std::string header = "[" + std::string(section) + "]";
    std::string keyLine = std::string(key) + "=" + std::string(value);

    auto span = FindSection(lines, section);
    if (!span) {
        if (!lines.empty() && lines.back().end.empty()) lines.back().end = kCrLf;
        lines.push_back({header, kCrLf});
        lines.push_back({keyLine, kCrLf});
    } else if (auto at = FindKey(lines, *span, key)) {
        keyLine = std::string(UpToValue(lines[*at].body)) + std::string(value);
        lines[*at].body = keyLine;
        if (lines[*at].end.empty()) lines[*at].end = kCrLf;
    } else {
        size_t pos = span->contentEnd;
        if (lines[pos - 1].end.empty()) lines[pos - 1].end = kCrLf;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pos), Line{keyLine, kCrLf});
    }

    std::string out;
    out.reserve(file.size() + keyLine.size() + header.size() + 4);
    for (const Line& l : lines) {
        out += l.body;
        out += l.end;
    }
    return out;
}

}  // namespace platform
