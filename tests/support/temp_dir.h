#pragma once
// A temporary folder removed with everything in it at the end of a test.
#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, with a trailing separator.
    const std::string& path() const { return path_; }
    // path() + relative
    std::string file(const std::string& relative) const { return path_ + relative; }

    // Writes bytes to path() + relative, creating folders on the way; returns the full path.
    std::string write(const std::string& relative, const std::string& bytes) const;
    // Reads all bytes of a file (empty when missing).
    static std::string read(const std::string& fullPath);
    std::string mkdir(const std::string& relative) const;

private:
    std::string path_;
};

}  // namespace testing_support
