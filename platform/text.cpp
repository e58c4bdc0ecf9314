#include "platform/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace platform {
namespace {

class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts what decodes to the end of out; for input that does not,
    // onBad appends its stand-in and gives how many bytes it stands for.
    template <typename OnBad>
    void Run(std::string_view in, std::string& out, OnBad onBad) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.reserve(out.size() + in.size() * 3 / 2 + 16);
        char buf[4096];
        char* src = const_cast<char*>(in.data());
        size_t left = in.size();
        while (left > 0) {
            char* dst = buf;
            size_t room = sizeof buf;
            size_t r = iconv(cd_, &src, &left, &dst, &room);
            out.append(buf, dst - buf);
            if (r == static_cast<size_t>(-1)) {
                if (errno == E2BIG) continue;
                // EILSEQ or EINVAL (truncated sequence at the end): skip one byte.
                size_t skip = std::min(onBad(out, std::string_view(src, left)), left);
                src += skip;
                left -= skip;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        char* dst = buf;
        size_t room = sizeof buf;
        iconv(cd_, nullptr, nullptr, &dst, &room);
        out.append(buf, dst - buf);
    }

  private:
    iconv_t cd_;
};

// Length of the well-formed UTF-8 character at the start of s, or 1.
size_t Utf8CharLength(std::string_view s) {
    auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    size_t n = b(0) >= 0xC2 && b(0) <= 0xDF ? 2 : b(0) >= 0xE0 && b(0) <= 0xEF ? 3
             : b(0) >= 0xF0 && b(0) <= 0xF4 ? 4 : 1;
    if (n > s.size()) return 1;
    for (size_t i = 1; i < n; ++i)
        if ((b(i) & 0xC0) != 0x80) return 1;
    if ((b(0) == 0xE0 && b(1) < 0xA0) || (b(0) == 0xED && b(1) >= 0xA0) ||
        (b(0) == 0xF0 && b(1) < 0x90) || (b(0) == 0xF4 && b(1) >= 0x90))
        return 1;
    return n;
}

}  // namespace

bool IsAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

void AppendCp936(std::string& out, std::string_view utf8) {
    if (IsAscii(utf8)) {
        out += utf8;
        return;
    }
    thread_local Converter conv("GB18030", "UTF-8");
    // A malformed byte, or a character the C library's GB18030 cannot encode
    // (24 private-use ones), becomes one replacement character.
    conv.Run(utf8, out, [](std::string& to, std::string_view rest) {
        to += "\x84\x31\xA4\x37";
        return Utf8CharLength(rest);
    });
}

std::string Utf8ToCp936(std::string_view utf8) {
    std::string out;
    AppendCp936(out, utf8);
    return out;
}

std::string Cp936ToUtf8(std::string_view bytes) {
    if (IsAscii(bytes)) return std::string(bytes);
    thread_local Converter conv("UTF-8", "GB18030");
    std::string out;
    conv.Run(bytes, out, [](std::string& to, std::string_view) {
        to += "\xEF\xBF\xBD";
        return size_t{1};
    });
    return out;
}

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string AsciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace platform
