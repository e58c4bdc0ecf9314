#pragma once
// One entry of a number-write run: stamp the file's tail with the number in
// its name and set its last-write time back.
#include <chrono>
#include <string>

#include "tagquill/rules/entry_plan.h"

namespace tagquill {

struct EntryOutcome {
    std::string line;      // the result line
    bool touched = false;  // the file was written (the window then processes events)
    bool written = false;  // all 9 bytes were written
};

// Raises platform::FileOpenError when the file cannot be opened for the write
// or its time cannot be set back; the run ends there.
EntryOutcome WriteEntry(const std::string& entry, EntryPlanner& planner,
                        std::chrono::system_clock::time_point now);

}  // namespace tagquill
