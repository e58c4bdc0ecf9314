#pragma once
// "config.ini" in the profile (INI) format (platform/profile_format.h):
// code page 936, lines ended by CR LF, a lone CR or a lone LF.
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
    // value and leaves every other line as it was. A value is stored up to
    // its first CR or LF. The file is written where it is (through a link, to
    // the file the link names), keeping its mode and owner. Raises
    // ProfileWriteError "Unable to write to <path>" when the file has no write
    // permission bits, cannot be opened for writing, or the write fails; a
    // failed write leaves the file as it was.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteBool(const std::string& section, const std::string& key, bool value);  // "1"/"0"
    // The value's code page 936 bytes, stored as they are (not through UTF-8).
    void WriteBytes(const std::string& section, const std::string& key, const std::string& bytes);

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace platform
