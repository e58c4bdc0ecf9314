#include "tagquill/rules/entry_write.h"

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
    if (!plan.file.empty() && plan.isFile && FitsSongNumberTail(number)) {
        // One open and one lock for the write and the time set-back, so no
        // other handle comes between them.
        platform::ExclusiveFile file(plan.openPath, platform::ExclusiveFile::Mode::ReadWrite,
                                     {.noFollow = true, .shownPath = plan.file});
        const platform::FileTime saved = file.lastWriteTime();
        std::string timeText = FileTimeText(saved, now);
        common::TailWriteResult result = common::WriteSongNumberTail(file, number);
        number = result.written;
        file.SetLastWriteTime(saved);
        out.touched = true;
        if (result.allWritten) {
            status = WriteSucceeded(timeText);
            out.written = true;
        }
    }
    out.line = ResultLine(plan.name, number, status);
    return out;
}

}  // namespace tagquill
