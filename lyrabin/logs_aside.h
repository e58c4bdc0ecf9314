#pragma once
// The four logs of the last complete run, kept aside while a run has changed
// nothing yet: moved aside right before its first change, put back when it
// ends with nothing of it standing, dropped once its own logs are written.
// A marker file lists what was moved, so that after a kill the next run or
// undo (holding the run lock) can tell what to do with them.
#include <string>
#include <vector>

namespace lyrabin {

class LogsAside {
  public:
    explicit LogsAside(std::string programFolder);

    // Moves the logs aside; on a failure what was moved is put back first.
    void Move();
    // The logs made since are removed and the old ones put back. Every step
    // is tried; the first failure is raised, the marker then left for the
    // next run or undo.
    void PutBack();
    // The old logs are removed: the run's own stand.
    void Drop();

    // What a killed run left aside, dealt with: put back when nothing of
    // that run can stand (or it was killed while they were moved or put
    // back), else dropped.
    static void Recover(const std::string& programFolder);

    // "opdetail.txt" and the three rollback files.
    static const std::vector<std::string>& Logs();
    static constexpr const char* kMarker = "lyrabin.aside";
    static constexpr const char* kSuffix = ".aside";

  private:
    std::string folder_;
    std::vector<std::string> moved_;  // names of the logs moved aside
};

}  // namespace lyrabin
