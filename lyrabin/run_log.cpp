#include "lyrabin/run_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lyrabin/rules/run_entry.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace lyrabin {

RunLog::RunLog(std::string path) : path_(std::move(path)) {}

RunLog::~RunLog() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void RunLog::Add(const std::vector<std::string>& lines) {
    if (error_) return;
    if (fd_ < 0) {
        static unsigned counter = 0;
        for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
            temp_ = path_ + ".tmp" + std::to_string(getpid()) + "_l" + std::to_string(++counter);
            fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) {
            error_ = errno;
            temp_.clear();
            return;
        }
    }
    std::string bytes;
    for (const auto& line : lines) {
        bytes += platform::Utf8ToCp936(line);
        bytes += "\r\n";
    }
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n == 0 ? ENOSPC : errno;
            return;
        }
        done += static_cast<size_t>(n);
    }
}

void RunLog::Finish() {
    if (fd_ < 0 && !error_) Add({});
    if (!error_ && fdatasync(fd_) != 0) error_ = errno;
    if (fd_ >= 0 && ::close(fd_) != 0 && !error_) error_ = errno;
    fd_ = -1;
    if (!error_ && std::rename(temp_.c_str(), path_.c_str()) != 0) error_ = errno;
    if (!error_) {
        temp_.clear();
        const size_t slash = path_.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash + 1);
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            ::close(dir);
        }
        return;
    }
    throw platform::Error(LogWriteFailedMessage(path_, std::strerror(error_)));
}

}  // namespace lyrabin
