#include "tagquill/rules/entry_write.h"

#include "common/song_number_tail.h"
#include "platform/files.h"
#include "tagquill/rules/name_rule.h"
#include "tagquill/rules/run_lines.h"
#include "tagquill/rules/time_text.h"

namespace tagquill {

EntryOutcome WriteEntry(const std::string& entry, const RunMode& mode,
                        std::chrono::system_clock::time_point now) {
    EntryPlan plan = PlanEntry(entry, mode);
    std::string number = NumberTextFromName(plan.name);
    std::string status = kWriteFailed;
    EntryOutcome out;
    if (!plan.file.empty() && FitsSongNumberTail(number) && platform::FileExists(plan.file)) {
        platform::FileTime saved = platform::GetLastWriteTime(plan.file);
        std::string timeText = FileTimeText(saved, now);
        common::TailWriteResult result = common::WriteSongNumberTail(plan.file, number);
        number = result.written;
        platform::SetLastWriteTime(plan.file, saved);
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
