#pragma once
// One import run or undo at a time per program folder: both change the song
// files, table song and the logs of that folder, so a second window's run or
// undo must not interleave with them. The lock is an exclusive flock on a
// file in the program folder; a window that only lists never takes it.
#include <string>

namespace lyrabin {

class RunLock {
  public:
    // Tries the lock without waiting. Raises platform::Error when the lock
    // file cannot be opened at all.
    explicit RunLock(const std::string& programFolder);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // False: another handle holds it.
    bool Held() const { return fd_ >= 0; }

    static constexpr const char* kFile = "lyrabin.lock";
    static constexpr const char* kBusyMessage = "另一个窗口正在加歌或撤消，请等它完成后再试！";

  private:
    int fd_ = -1;
};

}  // namespace lyrabin
