#pragma once
// "opdetail.txt" written as the run goes: its lines are appended to a new
// file beside the old one, which is flushed and renamed over it at the end,
// so the end of a long run has little left to write and the old log stays
// whole until then.
#include <string>
#include <vector>

namespace lyrabin {

class RunLog {
public:
    explicit RunLog(std::string path);
    ~RunLog();  // a log never put in place is removed
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // UTF-8 lines, written in code page 936 with CR LF after each.
    void Add(const std::vector<std::string>& lines);
    // Flushes the new file and puts it in place; raises the log's message
    // naming the file when any write failed.
    void Finish();

private:
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace lyrabin
