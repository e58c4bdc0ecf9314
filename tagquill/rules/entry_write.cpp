#include "tagquill/rules/entry_write.h"

#include <optional>

#include "common/song_number_tail.h"
#include "platform/files.h"
#include "tagquill/rules/name_rule.h"
#include "tagquill/rules/run_lines.h"
#include "tagquill/rules/time_text.h"

namespace tagquill {

EntryOutcome WriteEntry(const std::string& entry, EntryPlanner& planner,
                        std::chrono::system_clock::time_point now) {
    EntryPlan plan = planner.Plan(entry);
    std::string number = NumberTextFromName(plan.name);
    std::string status = kWriteFailed;
    EntryOutcome out;
    // One open and one lock for the write and the time set-back, so no
    // other handle comes between them.
    std::optional<platform::ExclusiveFile> file;
    if (FitsSongNumberTail(number) && planner.Open(plan, file)) {
        const platform::FileTime saved = file->lastWriteTime();
        // Nothing between the write and the set-back: a process killed there
        // leaves the file with the time of the write.
        common::TailWriteResult result = common::WriteSongNumberTail(*file, number);
        file->SetLastWriteTime(saved);
        number = std::move(result.written);
        out.touched = true;
        if (result.allWritten) {
            status = WriteSucceeded(FileTimeText(saved, now));
            out.written = true;
        }
    }
    out.line = ResultLine(ShownName(plan.name), number, status);
    return out;
}

}  // namespace tagquill
