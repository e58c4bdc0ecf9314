#pragma once
// The number writer's log file ("qvo.txt"): everything the runs logged since
// the program started, each line in code page 936 followed by CR LF. A run
// appends its lines as it goes to a new file beside the old one, which
// starts with the earlier runs' bytes; the file is flushed and renamed over
// the old one when the run ends, so the end of a long run has little left to
// do and the old file stays whole until the rename. The log is kept in the
// file last put in place, not in memory.
#include <cstdint>
#include <string>
#include <string_view>

namespace tagquill {

class WriterLog {
public:
    explicit WriterLog(std::string path);
    ~WriterLog();  // a new file never put in place is removed
    WriterLog(const WriterLog&) = delete;
    WriterLog& operator=(const WriterLog&) = delete;

    // Opens the run's new file. A run that ended without Finish (its run
    // failed) is carried on in the same file, so its lines stay in the log.
    // New files that killed runs left beside the log are removed first.
    void BeginRun();
    // One UTF-8 line of the log.
    void Add(std::string_view line);
    // Puts the run's file in place. Raises platform::FileCreateError "Cannot
    // create file "<path>". <reason>" when it could not be made or renamed,
    // platform::Error "Stream write error" when writing into it failed. The
    // lines stay in the log for the next run's file either way.
    void Finish();

private:
    void Write();
    void Fail(int err);
    void DropNewFile();

    std::string path_;
    // The log's first sourceSize_ bytes are in this file (the file last put
    // in place, or one that a failure left), the rest in pending_.
    int source_ = -1;
    int64_t sourceSize_ = 0;
    std::string pending_;
    // The run's new file and how many of the log's bytes reached it.
    std::string temp_;
    int fd_ = -1;
    int64_t filled_ = 0;
    int64_t sinceWriteBack_ = 0;
    int error_ = 0;
    bool createFailed_ = false;
};

}  // namespace tagquill
