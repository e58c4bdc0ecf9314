/*
 * Takes a non-blocking exclusive flock on the lock file in the program folder and keeps its
 * descriptor for the object's lifetime. When another handle holds the lock, the constructor closes
 * its file and Held() stays false rather than raising. The destructor's close releases the lock.
 */
#include "lyrabin/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"
#include "platform/files.h"

namespace lyrabin {

RunLock::RunLock(const std::string& programFolder) {
    const std::string path = programFolder + kFile;
    // Never waits at the open, and never follows a link to somewhere else.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) throw platform::Error(platform::FileOpenMessage(path, errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A failed fstat reports its own errno, and a lock path that is not a regular file reports
        // EINVAL.
        const int err = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(fd);
        throw platform::Error(platform::FileOpenMessage(path, err));
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        fd_ = fd;
        return;
    }
    const int err = errno;
    ::close(fd);
    // EWOULDBLOCK means the lock is busy: fd_ stays -1 and nothing is thrown.
    if (err != EWOULDBLOCK) throw platform::Error(platform::FileOpenMessage(path, err));
}

RunLock::~RunLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace lyrabin
