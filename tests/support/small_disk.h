#pragma once
// A small tmpfs mounted on a folder, for the tests of a full disk, and taken
// off again at the end. Mounting needs root; a test without it skips.
#include <string>

namespace testing_support {

class SmallDisk {
  public:
    static constexpr long kPage = 4096;

    // Mounts a 256 KiB tmpfs on folder, which must exist.
    explicit SmallDisk(std::string folder);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // Why the mount failed.
    const std::string& error() const { return error_; }

    // Fills the disk with a filler file, then frees that many pages of it.
    bool LeaveFree(long pages) const;

  private:
    std::string folder_;
    std::string error_;
    bool mounted_ = false;
};

}  // namespace testing_support
