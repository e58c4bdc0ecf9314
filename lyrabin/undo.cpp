// The undo of the last import: moves each renumbered file back to its former
// name, then deletes each row the run added, as the two rollback files say.
#include <QAbstractButton>
#include <QLineEdit>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "lyrabin/form.h"
#include "lyrabin/queries_closed.h"
#include "lyrabin/rules/rollback.h"
#include "lyrabin/run_leftovers.h"
#include "lyrabin/run_lock.h"
#include "platform/files.h"
#include "platform/gui/busy_guard.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/memo.h"
#include "platform/lines_file.h"

namespace lyrabin {

namespace {

// A line that the file ends inside of was cut by a kill or a full disk
// while it was written: it is not taken, whatever it holds.
bool IsCut(const platform::FileLines& file, size_t index) {
    return !file.lastLineEnded && index + 1 == file.lines.size();
}

// The delete pass: row lines run in batches inside one transaction. Its lines
// reach the log only once the transaction has committed, so no line reads
// "done" for a row that is still there.
class RowUndo {
  public:
    explicit RowUndo(platform::Query& target) : q_(target) {}

    // Runs the pass; returns the record count. On a failure the deletes that
    // ran before it are committed and their lines added, then it is raised.
    int Run(const platform::FileLines& file, gui::Memo& log) {
        std::exception_ptr failure;
        try {
            for (size_t i = 0; i < file.lines.size(); ++i) Take(file, i);
            RunBatch();
        } catch (...) {
            failure = std::current_exception();
        }
        Finish(failure);
        for (const std::string& line : lines_) log.Add(line);
        if (failure) std::rethrow_exception(failure);
        return records_;
    }

  private:
    void Take(const platform::FileLines& file, size_t index) {
        const std::string line = TrimRollbackLine(file.lines[index]);
        std::optional<std::string> value;
        if (IsDeleteLine(line, value) && !IsCut(file, index)) {
            batch_.push_back(*value);
            lines_.push_back(UndoDeleteDoneLine(*value));
            batchLines_.push_back(lines_.size() - 1);
            if (batch_.size() == kDeleteBatch) RunBatch();
        } else {
            lines_.push_back(UndoDeleteFormatErrorLine(value.value_or("")));
        }
    }

    void RunBatch() {
        if (batch_.empty()) return;
        // The database is first opened by the first delete.
        if (!inTransaction_) {
            try {
                q_.Execute("begin");
            } catch (...) {
                lines_.resize(batchLines_[0]);
                throw;
            }
            inTransaction_ = true;
        }
        try {
            q_.Execute(DeleteRowsSql(batch_.size()), batch_);
            records_ += static_cast<int>(batch_.size());
        } catch (...) {
            // Value by value, so that what stands is exactly the lines before
            // the one that fails.
            for (size_t i = 0; i < batch_.size(); ++i) {
                try {
                    q_.Execute(DeleteRowsSql(1), {batch_[i]});
                } catch (...) {
                    lines_.resize(batchLines_[i]);
                    throw;
                }
                ++records_;
            }
        }
        batch_.clear();
        batchLines_.clear();
    }

    // Commits what ran; when even that fails, nothing of the pass stands and
    // none of its lines is kept.
    void Finish(std::exception_ptr& failure) {
        if (!inTransaction_) return;
        try {
            q_.Execute("commit");
        } catch (...) {
            try {
                q_.Execute("rollback");
            } catch (...) {
                // Closing the connection rolls back as well.
            }
            lines_.clear();
            records_ = 0;
            if (!failure) failure = std::current_exception();
        }
        inTransaction_ = false;
    }

    platform::Query& q_;
    std::vector<std::string> lines_;  // the pass's lines for the log
    std::vector<std::string> batch_;  // values waiting for their delete
    std::vector<size_t> batchLines_;  // each value's line in lines_
    bool inTransaction_ = false;
    int records_ = 0;
};

int UndoRenames(const platform::FileLines& file, gui::Memo& log) {
    int renames = 0;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        const std::string line = TrimRollbackLine(file.lines[i]);
        if (IsCut(file, i)) {
            log.Add(kUndoRenameFormatError);
            continue;
        }
        if (line.empty()) {
            log.Add("");
            continue;
        }
        auto back = SplitRenameLine(line);
        if (!back || !KeepsItsFolder(*back)) {
            log.Add(kUndoRenameFormatError);
        } else if (platform::RenameNoReplace(back->left, back->right)) {
            ++renames;
            log.Add(UndoRenameDoneLine(*back));
        } else {
            log.Add(UndoRenameFailedLine(*back));
        }
    }
    return renames;
}

}  // namespace

void TForm1::SpeedButton1Click() {
    if (busy_) return;
    gui::BusyGuard busy(busy_, {bb2, SpeedButton1, BB1, E1, E2, BitBtn1});
    const std::string database = E2->text().toStdString();
    if (database.empty()) {
        services_.dialogs->MessageBox(this, "请选择Quellan数据库！", gui::MsgIcon::Error,
                                      gui::MsgButtons::Ok);
        return;
    }
    // Held to the end: the rollback files are read and acted on by this
    // undo alone, never while another window's run writes them.
    const RunLock lock(services_.programFolder);
    if (!lock.Held()) {
        services_.dialogs->MessageBox(this, RunLock::kBusyMessage, gui::MsgIcon::Error,
                                      gui::MsgButtons::Ok);
        return;
    }
    // A killed run's leftovers first: the logs it kept aside go back when
    // nothing of it stands, so this undo reverses the last complete run.
    ClearRunLeftovers(services_.programFolder);
    QueriesClosed closed(AQ1, AQ2);

    const std::string& folder = services_.programFolder;
    const std::string renameLog = folder + "rollback_ren.txt";
    const std::string rowLog = folder + "rollback_db.txt";
    if (platform::FileExists(renameLog) && platform::FileExists(rowLog)) {
        // Rows of the run's database must not be looked for in another one.
        const std::string targetLog = folder + kRollbackTargetFile;
        if (platform::FileExists(targetLog)) {
            const platform::FileLines record = platform::LoadFileLines(targetLog);
            const std::string recorded =
                record.lines.empty() || IsCut(record, 0) ? std::string() : record.lines[0];
            if (!SameDatabaseFile(recorded, database)) {
                services_.dialogs->MessageBox(this, UndoOtherDatabaseMessage(recorded, database),
                                              gui::MsgIcon::Error, gui::MsgButtons::Ok);
                return;
            }
        }
        // The lines come straight from the files' bytes: a text document
        // would break lines at characters of its own.
        const platform::FileLines renames = platform::LoadFileLines(renameLog);
        const platform::FileLines rows = platform::LoadFileLines(rowLog);
        // Closed first, so that another database than the run's can be named.
        AQ2.Close();
        AQ2.SetConnectionString(platform::SongDatabaseConnectionString(database));

        const int renamed = UndoRenames(renames, *Memo1);
        const int records = RowUndo(AQ2).Run(rows, *Memo1);
        Memo1->Add(UndoSummaryLine(renamed, records));
    }

    FileListBox1->ApplyFilePath(E1->text().toStdString());
    FileListBox1->Update();
    // Read here, inside the undo's guard, so a long sort lets events through.
    FileListBox1->ReadNow([this] { pump_(); });
    AQ1.Close();
    AQ2.Close();
    services_.dialogs->MessageBox(this, kUndoFinished, gui::MsgIcon::Information,
                                  gui::MsgButtons::Ok);
}

}  // namespace lyrabin
