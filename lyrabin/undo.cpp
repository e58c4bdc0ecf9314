// The undo of the last import: moves each renumbered file back to its former
// name, then deletes each row the run added, as the two rollback files say.
#include <sys/stat.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <unordered_map>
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
#include "platform/query.h"

namespace lyrabin {

namespace {

// A line that the file ends inside of was cut by a kill or a full disk
// while it was written: it is not taken, whatever it holds.
bool IsCut(const platform::FileLines& file, size_t index) {
    return !file.lastLineEnded && index + 1 == file.lines.size();
}

// Lets the window repaint now and then, at most every 20 ms; the operator's
// input waits for the end of the undo.
class Repaint {
  public:
    void operator()() {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(20)) return;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        last_ = std::chrono::steady_clock::now();
    }

  private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The delete pass. All its deletes stand or none does: they run in one
// transaction, and no statement runs outside it. Its lines reach the log
// only once the transaction has committed, so no line reads "done" for a
// row that is still there.
class RowUndo {
  public:
    RowUndo(platform::Query& target, std::optional<int64_t> floor, Repaint& repaint)
        : q_(target), floor_(floor), repaint_(repaint) {}

    // Runs the pass; returns the record count. On a failure nothing of the
    // pass stands, none of its lines is added, and the failure is raised.
    int Run(const platform::FileLines& file, gui::Memo& log) {
        std::vector<std::string> lines;
        std::vector<std::string> values;
        for (size_t i = 0; i < file.lines.size(); ++i) {
            const std::string line = TrimRollbackLine(file.lines[i]);
            std::optional<std::string> value;
            if (IsDeleteLine(line, value) && !IsCut(file, i)) {
                lines.push_back(UndoDeleteDoneLine(*value));
                values.push_back(std::move(*value));
            } else {
                lines.push_back(UndoDeleteFormatErrorLine(value.value_or("")));
            }
        }
        if (!values.empty()) {
            try {
                DeleteAll(values);
            } catch (const std::exception& e) {
                throw platform::DatabaseError(UndoDeleteFailedMessage(e.what()));
            }
        }
        for (const std::string& line : lines) log.Add(line);
        return static_cast<int>(values.size());
    }

  private:
    // The database is first opened here, by the transaction's begin. It
    // takes the write lock at once: a program writing to the database is
    // waited for then, where a lock asked for after reading would be
    // refused at once.
    void DeleteAll(const std::vector<std::string>& values) {
        q_.Execute("begin immediate");
        try {
            InTransaction(kUndoValuesDrop);
            InTransaction(kUndoValuesCreate);
            InTransaction(kUndoValuesIndex);
            InBatches(values, InsertUndoValuesSql);
            const std::vector<std::string> spared = Spared();
            if (!spared.empty()) {
                InTransaction(kUndoSparedDrop);
                InTransaction(kUndoSparedCreate);
                InBatches(spared, InsertUndoSparedSql);
            }
            InTransaction(DeleteMatchedRowsSql(floor_.has_value(), !spared.empty()), FloorParams());
            if (!spared.empty()) InTransaction(kUndoSparedDrop);
            InTransaction(kUndoValuesDrop);
            Ended();
            q_.Execute("commit");
        } catch (...) {
            // SQLite may have ended the transaction by itself already.
            if (q_.InTransaction()) {
                try {
                    q_.Execute("rollback");
                } catch (...) {
                    // Closing the connection rolls back as well.
                }
            }
            throw;
        }
    }

    // Rows equal to a value beyond the count of lines that name it, the
    // first added of their group: they stood before the run, or the run
    // added more of them than its lines name.
    std::vector<std::string> Spared() {
        Ended();
        q_.SetSql(MatchedRowsSql(floor_.has_value()), FloorParams());
        q_.Open();
        struct Match {
            int64_t rowid, group, lines;
        };
        std::vector<Match> rows;
        for (; !q_.Eof(); q_.Next())
            rows.push_back({q_.FieldAsInteger("r"), q_.FieldAsInteger("g"), q_.FieldAsInteger("k")});
        q_.Close();
        repaint_();
        std::unordered_map<int64_t, int64_t> left;  // per group: lines not yet given a row
        std::vector<std::string> spared;
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            int64_t& lines = left.try_emplace(row->group, row->lines).first->second;
            if (lines > 0)
                --lines;
            else
                spared.push_back(std::to_string(row->rowid));
        }
        return spared;
    }

    std::vector<std::string> FloorParams() const {
        if (!floor_) return {};
        return {std::to_string(*floor_)};
    }

    void InBatches(const std::vector<std::string>& values, std::string (*sql)(size_t)) {
        std::vector<std::string> batch;
        for (size_t from = 0; from < values.size(); from += kUndoValuesBatch) {
            const size_t count = std::min(kUndoValuesBatch, values.size() - from);
            batch.assign(values.begin() + static_cast<std::ptrdiff_t>(from),
                         values.begin() + static_cast<std::ptrdiff_t>(from + count));
            InTransaction(sql(count), batch);
            repaint_();
        }
    }

    // A statement of the pass; never one outside its transaction, where each
    // would stand on its own.
    void InTransaction(const std::string& sql, const std::vector<std::string>& params = {}) {
        Ended();
        q_.Execute(sql, params);
    }

    void Ended() const {
        if (!q_.InTransaction())
            throw platform::DatabaseError("the database ended the transaction by itself");
    }

    platform::Query& q_;
    std::optional<int64_t> floor_;
    Repaint& repaint_;
};

int UndoRenames(const platform::FileLines& file, gui::Memo& log, Repaint& repaint) {
    int renames = 0;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        repaint();
        const std::string line = TrimRollbackLine(file.lines[i]);
        if (IsCut(file, i)) {
            log.Add(kUndoRenameFormatError);
            continue;
        }
        if (line.empty()) {
            log.Add("");
            continue;
        }
        // Only a file is moved, and only within its folder: a forged or
        // damaged line moves nothing.
        auto back = SplitRenameLine(line);
        if (!back || !IsRunRenameLine(*back) || HoldsNoFileToMove(back->left)) {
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

// Whether anything stands at the path: a folder or a pipe in place of a
// rollback file is no missing file, and its reading fails.
bool Present(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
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
    const std::string renameLog = folder + kRollbackRenameFile;
    const std::string rowLog = folder + kRollbackRowFile;
    if (Present(renameLog) && Present(rowLog)) {
        // Rows of the run's database must not be looked for in another one;
        // and only rows the run added, above the largest rowid before it.
        const std::string targetLog = folder + kRollbackTargetFile;
        std::optional<int64_t> floor;
        if (Present(targetLog)) {
            const platform::FileLines record = platform::LoadFileLines(targetLog);
            const std::string recorded =
                record.lines.empty() || IsCut(record, 0) ? std::string() : record.lines[0];
            if (!SameDatabaseFile(recorded, database)) {
                services_.dialogs->MessageBox(this, UndoOtherDatabaseMessage(recorded, database),
                                              gui::MsgIcon::Error, gui::MsgButtons::Ok);
                return;
            }
            if (record.lines.size() > 1 && !IsCut(record, 1)) floor = RowidFloor(record.lines[1]);
        }
        // The lines come straight from the files' bytes: a text document
        // would break lines at characters of its own.
        const platform::FileLines renames = platform::LoadFileLines(renameLog);
        const platform::FileLines rows = platform::LoadFileLines(rowLog);
        // Closed first, so that another database than the run's can be named.
        AQ2.Close();
        AQ2.SetConnectionString(platform::SongDatabaseConnectionString(database));

        Repaint repaint;
        const int renamed = UndoRenames(renames, *Memo1, repaint);
        const int records = RowUndo(AQ2, floor, repaint).Run(rows, *Memo1);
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
