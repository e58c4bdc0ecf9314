#pragma once
// "config.ini" in the Windows profile format: code page 936, CR LF lines;
// section and key names compared without regard to letter case.
#include <string>

namespace platform {

class Profile {
public:
    explicit Profile(std::string path) : path_(std::move(path)) {}

    // A missing file, section or key gives the default. The value is trimmed
    // of blanks and freed of one pair of enclosing quotes.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    // A decimal number is true when not zero; "true"/"false" in any case;
    // any other text gives the default.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    // Creates the file, section or key when missing, replaces an existing
    // value and leaves every other line as it was. Raises ProfileWriteError
    // "Unable to write to <path>" on failure.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteBool(const std::string& section, const std::string& key, bool value);  // "1"/"0"

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace platform
