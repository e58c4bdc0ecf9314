// The number writer's essential work per file, shared by its time and memory
// floors: one open refusing a link, with a lock, a stat of the open file, the
// 9-byte tail read and written (read first, so the write never waits for the
// disk), the last-write time set back on the same descriptor and a close;
// then one log line in code page 936, appended to a new log beside the old
// one as it goes, flushed and renamed over the old one at the end.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

namespace bench {

class WriterFloor {
public:
    // Song files are named song-NNNNNN.mpg in `folder`; the log goes to
    // `logPath`.
    WriterFloor(const std::string& folder, std::string logPath)
        : logPath_(std::move(logPath)), newPath_(logPath_ + ".new"), path_(folder + "/") {
        log_ = ::open(newPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (log_ < 0) std::abort();
        time_t now = time(nullptr);
        std::tm here{};
        localtime_r(&now, &here);
        offset_ = here.tm_gmtoff;
        base_ = path_.size();
    }
    WriterFloor(const WriterFloor&) = delete;
    WriterFloor& operator=(const WriterFloor&) = delete;
    ~WriterFloor() {
        if (log_ >= 0) ::close(log_);
    }

    void Write(const std::string& name) {
        path_.resize(base_);
        path_ += name;
        int fd = ::open(path_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) std::abort();
        const std::string number = "000" + name.substr(5, 6);
        char old[9];
        if (::pread(fd, old, 9, st.st_size - 9) != 9) std::abort();
        if (::pwrite(fd, number.data(), 9, st.st_size - 9) != 9) std::abort();
        struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        if (::futimens(fd, times) != 0) std::abort();
        ::close(fd);
        // The line as the log file holds it: the local time of the kept write time.
        std::tm t{};
        time_t local = st.st_mtim.tv_sec + offset_;
        gmtime_r(&local, &t);
        char when[64];
        std::snprintf(when, sizeof when, "%04d/%02d/%02d,%02d:%02d:%02d", t.tm_year + 1900,
                      t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
        pending_ += name + "   ID:" + number + "  " + kWritten + when + "\r\n";
        if (pending_.size() >= 65536) Flush();
    }

    // The log flushed and renamed over the old one.
    void Finish() {
        Flush();
        if (::fdatasync(log_) != 0 || ::close(log_) != 0 ||
            std::rename(newPath_.c_str(), logPath_.c_str()) != 0)
            std::abort();
        log_ = -1;
    }

private:
    // "写入成功！" in code page 936.
    static constexpr const char* kWritten = "\xd0\xb4\xc8\xeb\xb3\xc9\xb9\xa6\xa3\xa1";

    void Flush() {
        if (::write(log_, pending_.data(), pending_.size()) !=
            static_cast<ssize_t>(pending_.size()))
            std::abort();
        pending_.clear();
    }

    std::string logPath_, newPath_, path_, pending_;
    size_t base_ = 0;
    long offset_ = 0;
    int log_ = -1;
};

}  // namespace bench
