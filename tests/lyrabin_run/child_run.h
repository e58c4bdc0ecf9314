#pragma once
// The import tool's window in a child process (this test program started
// again): it runs one import on the folders the parent names, and can be
// killed or paused at a named step of the run.
#include <sys/types.h>

#include <string>

namespace testing_support {

struct ChildRunSpec {
    std::string program;  // the program folder, with its separator
    std::string target;
    std::string folder;  // the song folder, listed flat
    std::string step;    // a step of lyrabin::stepHook; empty: none
    int stepAt = 1;      // at its n-th time
    bool pause = false;  // pause there until Resume, else kill itself
};

class ChildRun {
  public:
    explicit ChildRun(const ChildRunSpec& spec);
    ~ChildRun();  // a child still going is killed
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    pid_t pid() const { return pid_; }
    // Waits (up to a minute) until the child pauses at its step; false when
    // it ended before.
    bool WaitPaused();
    void Resume();
    // Whether it ended (status then set), without waiting.
    bool Ended(int& status);
    // Waits for its end; its wait status.
    int Wait();

  private:
    pid_t pid_ = -1;
    int ready_ = -1;  // the child writes a byte here at its step
    int go_ = -1;     // and waits for one here
    bool reaped_ = false;
    int status_ = 0;
};

}  // namespace testing_support
