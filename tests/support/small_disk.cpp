/*
 * Mounts a 256 KiB tmpfs on a folder for full-disk tests, keeps the error text when mounting
 * fails, and detaches the mount on destruction. LeaveFree fills the disk with 4096-byte blocks
 * until a write falls short, then truncates away the requested number of pages.
 */
#include "support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace testing_support {

SmallDisk::SmallDisk(std::string folder) : folder_(std::move(folder)) {
    // Mounting needs privilege. On failure, errno's text is kept for error().
    if (mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k") == 0)
        mounted_ = true;
    else
        error_ = std::strerror(errno);
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH unmounts even while files under the folder are still open.
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
}

bool SmallDisk::LeaveFree(long pages) const {
    const std::string filler = folder_ + "/filler";
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string block(kPage, 'f');
    off_t size = 0;
    while (::write(fd, block.data(), block.size()) == kPage) size += kPage;
    // For example, 60 full pages and a request for 2 leaves a 58-page file. Asking for more pages
    // than were written truncates to 0.
    const bool cut = ftruncate(fd, std::max<off_t>(0, size - pages * kPage)) == 0;
    return ::close(fd) == 0 && cut;
}

}  // namespace testing_support
