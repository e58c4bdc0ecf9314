// The import run: each listed song file's number from its tail, the song's
// data from the chosen source, a new number name with auto-numbering, one row
// in table song, and the three logs that the undo reads.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/song_number_tail.h"
#include "lyrabin/form.h"
#include "lyrabin/queries_closed.h"
#include "lyrabin/rules/run_entry.h"
#include "platform/files.h"
#include "platform/lines_file.h"
#include "platform/gui/busy_guard.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/memo.h"
#include "platform/paths.h"

namespace lyrabin {

namespace {

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

class ImportRun {
public:
    explicit ImportRun(TForm1& form) : f_(form) {}
    void Execute();

private:
    bool StartChecks();
    void FindStartNumber();
    void ProcessEntry(int index);
    void SaveLogs();
    void KeepWhatWasDone();
    void BeginGroup();
    void CommitGroup();
    void CommitGroupWhenDue();
    void Message(const std::string& text, gui::MsgIcon icon) {
        f_.services().dialogs->MessageBox(&f_, text, icon, gui::MsgButtons::Ok);
    }

    TForm1& f_;
    std::string folderField_;
    bool autoNumbering_ = false;  // as at the start; switched on later it waits for the next run
    int64_t next_ = 0;
    size_t width_ = 0;
    std::string bareFolder_;
    std::optional<std::string> rowFolder_;  // for column 路径1 when E1 names no folder
    RunCounters counters_;
    // The undo lines, put into the hidden memos MemoHis and MemoDB when the
    // logs are saved; nothing looks at those memos during a run.
    std::vector<std::string> renameLines_;
    std::vector<std::string> rowLines_;
    bool changedSomething_ = false;
    // A file renamed whose row is not posted yet: {new path, former path}.
    std::optional<std::pair<std::string, std::string>> unrecordedRename_;
    // Rows are committed in groups: at least every 100 ms, at the end of the
    // file loop and before a failure is shown.
    bool inGroup_ = false;
    std::chrono::steady_clock::time_point groupStart_{};
};

void TForm1::bb2Click() {
    if (busy_) return;
    gui::BusyGuard busy(busy_, {bb2, SpeedButton1, BB1, E1});
    ImportRun(*this).Execute();
}

bool ImportRun::StartChecks() {
    folderField_ = Text(f_.E1);
    if (folderField_.empty()) {
        Message("请先选择歌曲所在目录！", gui::MsgIcon::Error);
        return false;
    }
    if (Text(f_.E2).empty()) {
        Message("请选择Quellan数据库！", gui::MsgIcon::Error);
        return false;
    }
    if (f_.rb2->isChecked() && !f_.services().isOnline()) {
        auto answer = f_.services().dialogs->MessageBox(
            &f_, "检测到网络异常，请确认互联网是否连接！\r\n选择继续，将跳过升级数据库！",
            gui::MsgIcon::Question, gui::MsgButtons::OkCancel);
        if (answer != gui::MsgResult::Ok) return false;
        f_.rb1->setChecked(true);
    }
    return true;
}

// The largest bh that reads as an integer, read row by row so that a large
// table is never held in memory; bh may be a text column.
void ImportRun::FindStartNumber() {
    platform::Query& q = f_.AQ2;
    q.SetSql("select bh from song");
    q.Open();
    LargestIntegerText largest;
    for (; !q.Eof(); q.Next()) largest.Offer(q.FieldAsText("bh"));
    q.Close();
    const int64_t start = largest.StartNumber();
    const std::string text = std::to_string(start);
    f_.edt1->setText(QString::fromStdString(text));
    next_ = start;
    width_ = NumberWidth(text);
}

void ImportRun::Execute() {
    if (!StartChecks()) return;
    QueriesClosed closed(f_.AQ1, f_.AQ2);
    f_.AQ1.SetConnectionString(platform::SongDatabaseConnectionString(f_.LocalDataPath));
    f_.AQ2.SetConnectionString(platform::SongDatabaseConnectionString(Text(f_.E2)));

    autoNumbering_ = f_.chk3->isChecked();
    if (autoNumbering_) FindStartNumber();

    f_.MemoHis->Clear();
    f_.Memo1->Clear();
    f_.MemoDB->Clear();
    f_.FileListBox1->hide();

    f_.AQ2.SetSql("select * from  song");
    f_.AQ2.Open();

    // A field naming a file or a folder with a wildcard is no folder to join
    // bare names to; the list's own folder is.
    if (platform::DirectoryExists(folderField_)) {
        bareFolder_ = folderField_ + platform::PathDelim;
    } else {
        bareFolder_ = f_.FileListBox1->Directory();
        rowFolder_ = bareFolder_;
    }

    const int count = f_.FileListBox1->Count();
    try {
        BeginGroup();
        for (int i = 0; i < count; ++i) {
            ProcessEntry(i);
            CommitGroupWhenDue();
        }
        CommitGroup();
    } catch (...) {
        KeepWhatWasDone();
        throw;
    }

    f_.Memo1->Add("");
    f_.Memo1->Add(SummaryLine(counters_));
    SaveLogs();
    f_.FileListBox1->ApplyFilePath(folderField_);
    f_.FileListBox1->Update();
    f_.AQ1.Close();
    f_.AQ2.Close();
    Message("处理完成！！", gui::MsgIcon::Information);
}

void ImportRun::ProcessEntry(int index) {
    f_.pump_();
    const RunEntry entry = SplitRunEntry(f_.FileListBox1->Entry(index), bareFolder_);
    std::string& fno = FieldValue(f_.SongFields, "fno");

    FileOutcome outcome = FileOutcome::SongAdded;
    std::string bh;
    std::string newPath;
    const int32_t number = common::ReadSongNumberTail(entry.songPath);
    if (number == 0) {
        outcome = FileOutcome::NoNumber;
    } else if (auto found = f_.LookUpSong(number); found != LookupOutcome::Found) {
        outcome = found == LookupOutcome::NoWebRecord ? FileOutcome::NoWebRecord
                                                      : FileOutcome::NoLocalRecord;
    } else if (autoNumbering_ && f_.chk3->isChecked()) {
        const std::string numberText = NewNumberText(next_, width_);
        newPath = NewSongPath(entry, numberText);
        if (platform::RenameNoReplace(entry.songPath, newPath)) {
            bh = numberText;
            ++next_;
            unrecordedRename_.emplace(newPath, entry.songPath);
        } else {
            outcome = FileOutcome::RenameFailed;
        }
    } else {
        bh = entry.base;
    }

    if (outcome == FileOutcome::SongAdded) {
        fno = bh;
        f_.AppendSongRow(entry.extension, rowFolder_);
        changedSomething_ = true;
        if (unrecordedRename_) {
            renameLines_.push_back(
                RenameRollbackLine(unrecordedRename_->first, unrecordedRename_->second));
            unrecordedRename_.reset();
        }
        rowLines_.push_back(RowRollbackLine(bh));
    } else {
        fno = entry.songPath;
    }
    counters_.Count(outcome);
    f_.Memo1->Add(ResultLine(outcome, outcome == FileOutcome::SongAdded ? bh : entry.songPath,
                             entry.songPath, newPath));
}

// The group's transaction ends the append cursor, so it is opened again.
void ImportRun::BeginGroup() {
    f_.AQ2.Execute("begin");
    inGroup_ = true;
    groupStart_ = std::chrono::steady_clock::now();
    f_.AQ2.Open();
}

void ImportRun::CommitGroup() {
    if (!inGroup_) return;
    inGroup_ = false;
    f_.AQ2.Execute("commit");
}

void ImportRun::CommitGroupWhenDue() {
    if (std::chrono::steady_clock::now() - groupStart_ < std::chrono::milliseconds(100)) return;
    CommitGroup();
    BeginGroup();
}

// Each log is tried even when one before it fails: rollback files left from
// the run before would make the undo reverse that run instead of this one.
void ImportRun::SaveLogs() {
    f_.MemoHis->SetLines(renameLines_);
    f_.MemoDB->SetLines(rowLines_);
    const std::string& folder = f_.services().programFolder;
    std::exception_ptr first;
    auto save = [&first](const std::function<void()>& write) {
        try {
            write();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    };
    save([&] { f_.Memo1->SaveToFile(folder + "opdetail.txt"); });
    save([&] { platform::SaveLines(folder + "rollback_ren.txt", renameLines_); });
    save([&] { platform::SaveLines(folder + "rollback_db.txt", rowLines_); });
    if (first) std::rethrow_exception(first);
}

// A run that fails midway: a file renamed for a row that did not come is
// moved back (or, when that fails too, recorded), and when anything stands
// the logs are written so that the undo can reverse it. The failure itself is
// shown by the caller.
void ImportRun::KeepWhatWasDone() {
    try {
        CommitGroup();
    } catch (...) {
        // Rows of the group are lost; their undo lines then delete nothing.
    }
    if (unrecordedRename_) {
        const auto& [newPath, formerPath] = *unrecordedRename_;
        if (!platform::RenameNoReplace(newPath, formerPath)) {
            renameLines_.push_back(RenameRollbackLine(newPath, formerPath));
            changedSomething_ = true;
        }
        unrecordedRename_.reset();
    }
    if (!changedSomething_) return;
    try {
        SaveLogs();
    } catch (...) {
        // The run's own failure is the one to show.
    }
}

}  // namespace lyrabin
