// The import run: each listed song file's number from its tail, the song's
// data from the chosen source, a new number name with auto-numbering, one row
// in table song, and the three logs that the undo reads.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#ifdef __GLIBC__
#include <malloc.h>
#endif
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
#include "lyrabin/run_leftovers.h"
#include "lyrabin/run_lock.h"
#include "lyrabin/run_log.h"
#include "lyrabin/run_records.h"
#include "platform/files.h"
#include "platform/lines_file.h"
#include "platform/gui/busy_guard.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/list_order.h"
#include "platform/gui/memo.h"
#include "platform/paths.h"

namespace lyrabin {

namespace {

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

// Memory freed in the middle of the heap stays with the process until the
// allocator is told to give its free pages back.
void ReturnFreedPages() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

template <class F>
struct AtExit {
    F f;
    ~AtExit() { f(); }
};

}  // namespace

class ImportRun {
public:
    explicit ImportRun(TForm1& form)
        : f_(form),
          records_(form.services().programFolder, Text(form.E2)),
          log_(form.services().programFolder + "opdetail.txt") {}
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
    void LoseGroup();
    void EndGroup();
    void ReleaseCaches();
    void BeginLocalRead();
    void EndLocalRead();
    void BeginRecords();
    void Beside(const std::function<void()>& work);
    void Message(const std::string& text, gui::MsgIcon icon) {
        f_.services().dialogs->MessageBox(&f_, text, icon, gui::MsgButtons::Ok);
    }

    TForm1& f_;
    RunRecords records_;
    RunLog log_;
    std::string folderField_;
    bool autoNumbering_ = false;  // as at the start; switched on later it waits for the next run
    int64_t next_ = 0;
    size_t width_ = 0;
    std::string bareFolder_;
    std::optional<std::string> rowFolder_;  // for column 路径1 when E1 names no folder
    RunCounters counters_;
    std::string* fno_ = nullptr;  // the fno field's value, found once

    // A file renamed whose row is not posted yet; its paths are moved here.
    struct Renamed {
        RunRecords::Line record;
        std::string newPath;
        std::string formerPath;
    };
    std::optional<Renamed> unposted_;

    // Rows are committed in groups: at least every 500 ms or every
    // kGroupFiles files, whichever comes first (so a fast disk does not make
    // a group's lists long), at the end of the file loop and before a
    // failure is shown. A group whose commit fails has
    // its result lines rewritten, so no line tells of a row the database did
    // not take.
    // Its paths stand in groupPaths_, one after the other, so a long group
    // holds no string of its own per file.
    struct Added {
        RunRecords::Line row;
        RunRecords::Line renameRecord;  // when renamed
        size_t pathAt = 0;           // the song's former (or only) path, then its new one
        uint32_t pathSize = 0;
        uint32_t newPathSize = 0;
        uint32_t groupIndex = 0;     // in groupLines_; in Memo1 it follows the run's earlier lines
        bool renamed = false;
    };
    static constexpr size_t kGroupFiles = 4096;
    bool inGroup_ = false;
    bool localRead_ = false;  // the group's transaction on the local song database
    bool localReadTried_ = false;
    bool localOpened_ = false;  // the local song database was opened by the run
    std::chrono::steady_clock::time_point groupStart_{};
    std::vector<Added> groupAdded_;
    std::string groupPaths_;
    std::vector<std::string> groupLines_;  // for the log, written with the commit
    // Result lines of this run in Memo1, one per entry: the memo is never
    // read back, as a name may hold what a text view takes for a break.
    size_t linesAdded_ = 0;
};

void TForm1::bb2Click() {
    if (busy_) return;
    gui::BusyGuard busy(busy_, {bb2, SpeedButton1, BB1, E1, E2, BitBtn1});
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
// table is never held in memory; bh may be a text or a number column. The
// window is let through now and then, as a large table takes a while.
void ImportRun::FindStartNumber() {
    platform::Query& q = f_.AQ2;
    q.SetSql("select bh from song");
    q.Open();
    LargestIntegerText largest;
    unsigned rows = 0;
    for (; !q.Eof(); q.Next()) {
        switch (q.FieldKind("bh")) {
            case platform::Query::FieldType::Integer:
            case platform::Query::FieldType::Real: largest.OfferNumber(q.FieldAsReal("bh")); break;
            default: largest.Offer(q.FieldAsText("bh")); break;
        }
        if (++rows % 256 == 0) f_.pump_();
    }
    q.Close();
    const int64_t start = largest.StartNumber();
    const std::string text = std::to_string(start);
    f_.edt1->setText(QString::fromStdString(text));
    next_ = start;
    width_ = NumberWidth(text);
}

void ImportRun::Execute() {
    if (!StartChecks()) return;
    // Held to the end of the run: another window's run or undo is refused
    // rather than interleaved with this one.
    const RunLock lock(f_.services().programFolder);
    if (!lock.Held()) {
        Message(RunLock::kBusyMessage, gui::MsgIcon::Error);
        return;
    }
    ClearRunLeftovers(f_.services().programFolder);
    // A silent song service shortens the waits of one run, not of the next.
    if (f_.IdHTTP1) f_.IdHTTP1->ForgetTimeOuts();
    f_.holdReply_ = true;
    AtExit showReply{[this] {
        f_.holdReply_ = false;
        f_.ShowHeldReply();
    }};
    QueriesClosed closed(f_.AQ1, f_.AQ2);
    f_.AQ1.SetConnectionString(platform::SongDatabaseConnectionString(f_.LocalDataPath));
    f_.AQ2.SetConnectionString(platform::SongDatabaseConnectionString(Text(f_.E2)));

    autoNumbering_ = f_.chk3->isChecked();
    if (autoNumbering_) FindStartNumber();
    // Rows at or below this mark stood before the run; the undo keeps them.
    f_.AQ2.SetSql("select max(rowid) as mark from song");
    f_.AQ2.Open();
    records_.SetRowMark(f_.AQ2.FieldAsInteger("mark"));
    f_.AQ2.Close();

    // The hidden memos stay empty: the rollback files come from the run's
    // own records.
    f_.MemoHis->Clear();
    f_.Memo1->Clear();
    f_.MemoDB->Clear();
    f_.FileListBox1->hide();

    f_.AQ2.SetSql("select * from  song");
    f_.AQ2.Open();

    // A field naming a file or a folder with a wildcard is no folder to join
    // bare names to; the list's own folder is.
    if (platform::DirectoryExists(folderField_)) {
        bareFolder_ = platform::IncludeTrailingPathDelimiter(folderField_);
    } else {
        bareFolder_ = f_.FileListBox1->Directory();
        rowFolder_ = bareFolder_;
    }

    fno_ = &FieldValue(f_.SongFields, "fno");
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
    ReleaseCaches();

    const std::vector<std::string> end = {"", SummaryLine(counters_)};
    for (const auto& line : end) f_.Memo1->Add(line);
    log_.Add(end);
    SaveLogs();
    f_.pump_();
    f_.FileListBox1->ApplyFilePath(folderField_);
    f_.pump_();
    f_.FileListBox1->Update();
    // Read here, inside the run's guard, so a long sort lets events through.
    f_.FileListBox1->ReadNow([this] { f_.pump_(); });
    f_.AQ1.Close();
    f_.AQ2.Close();
    f_.holdReply_ = false;
    f_.ShowHeldReply();
    Message("处理完成！！", gui::MsgIcon::Information);
}

void ImportRun::ProcessEntry(int index) {
    f_.pump_();
    RunEntry entry = SplitRunEntry(f_.FileListBox1->Entry(index), bareFolder_);
    std::string& fno = *fno_;

    FileOutcome outcome = FileOutcome::SongAdded;
    std::string bh;
    std::string newPath;
    const int32_t number = common::ReadSongNumberTail(entry.songPath);
    if (number == 0) {
        outcome = FileOutcome::NoNumber;
    } else {
        BeginLocalRead();
        const LookupOutcome found = f_.LookUpSong(number);
        if (found == LookupOutcome::NoWebRecord) outcome = FileOutcome::NoWebRecord;
        if (found == LookupOutcome::NoLocalRecord) outcome = FileOutcome::NoLocalRecord;
    }
    if (outcome == FileOutcome::SongAdded) {
        const bool numbering = autoNumbering_ && f_.chk3->isChecked();
        std::string numberText;
        if (numbering) {
            numberText = NewNumberText(next_, width_);
            newPath = NewSongPath(entry, numberText);
        }
        // A path the logs would not give back as it is could not be undone.
        // Without a rename to refuse, the song is not added and the line
        // says why.
        if (!RoundTripsThroughLogs(entry.songPath)) {
            outcome = numbering ? FileOutcome::RenameFailed : FileOutcome::PathNotRecordable;
        } else if (numbering && !RenameRoundTrips(newPath, entry.songPath)) {
            outcome = FileOutcome::RenameFailed;
        } else if (numbering) {
            BeginRecords();
            RunRecords::Line record = records_.AddRename(newPath, entry.songPath);
            if (platform::RenameNoReplace(entry.songPath, newPath)) {
                bh = std::move(numberText);
                ++next_;
                unposted_ = Renamed{record, std::move(newPath), std::move(entry.songPath)};
            } else {
                records_.Drop(record);
                outcome = FileOutcome::RenameFailed;
            }
        } else {
            bh = std::move(entry.base);
        }
    }

    if (outcome == FileOutcome::SongAdded) {
        fno = bh;
        BeginRecords();
        f_.AppendSongRow(entry.extension, rowFolder_);
        // Written with the group's commit, right before it: the group is
        // taken back whole when the row lines cannot be written.
        const RunRecords::Line row = records_.AddRow(bh);
        Added& added = groupAdded_.emplace_back();
        added.row = row;
        added.groupIndex = static_cast<uint32_t>(groupLines_.size());
        added.pathAt = groupPaths_.size();
        if (unposted_) {
            added.renamed = true;
            added.renameRecord = unposted_->record;
            added.pathSize = static_cast<uint32_t>(unposted_->formerPath.size());
            added.newPathSize = static_cast<uint32_t>(unposted_->newPath.size());
            groupPaths_ += unposted_->formerPath;
            groupPaths_ += unposted_->newPath;
            unposted_.reset();
        } else {
            added.pathSize = static_cast<uint32_t>(entry.songPath.size());
            groupPaths_ += entry.songPath;
        }
    } else {
        fno = entry.songPath;
    }
    counters_.Count(outcome);
    if (outcome == FileOutcome::SongAdded) {
        // Without auto-numbering bh is the base name, shown as a path is.
        groupLines_.push_back(ResultLine(outcome, ShownInLog(bh)));
    } else {
        const std::string shown = ShownInLog(entry.songPath);
        groupLines_.push_back(ResultLine(outcome, shown, shown, ShownInLog(newPath)));
    }
    f_.Memo1->Add(groupLines_.back());
    ++linesAdded_;
}

// One transaction on the local song database per group, taken at the
// group's first lookup: local data reads in it, and web data adds its cache
// rows in it, so they reach the disk with the group rather than each alone.
// A cache row lost to a kill is only fetched again.
void ImportRun::BeginLocalRead() {
    if (localRead_ || localReadTried_) return;
    localReadTried_ = true;
    try {
        f_.AQ1.Execute("begin");
        localRead_ = true;
        localOpened_ = true;
    } catch (const platform::DatabaseError&) {
        // Shared with the target's transaction, or not to be opened: the
        // lookup goes on without, and reports what is wrong.
    }
}

// The group's transaction ends the append cursor, so it is opened again.
void ImportRun::BeginGroup() {
    f_.AQ2.Execute("begin");
    inGroup_ = true;
    groupStart_ = std::chrono::steady_clock::now();
    f_.AQ2.Open();
}

// Work that waits for the disk runs beside the window, which meanwhile goes
// on processing events under the run's guard: no command that reaches the
// records or the two databases can start then, so the work has them to
// itself.
void ImportRun::Beside(const std::function<void()>& work) {
    gui::RunBeside(work, [this] { f_.pump_(); });
}

// The first change of the run puts the rollback files in place, each on disk.
void ImportRun::BeginRecords() {
    if (!records_.Begun()) Beside([this] { records_.Begin(); });
}

// The records reach the disk before the rows do. A commit that fails takes
// the group back: its files go back to their former names.
void ImportRun::CommitGroup() {
    if (!inGroup_) return;
    inGroup_ = false;
    try {
        if (records_.Broken()) throw platform::Error("undo records incomplete");
        Beside([this] {
            if (records_.Begun()) records_.Sync();
            f_.AQ2.Execute("commit");
            EndLocalRead();
        });
    } catch (...) {
        LoseGroup();
        EndGroup();
        throw;
    }
    EndGroup();
}

void ImportRun::LoseGroup() {
    try {
        f_.AQ2.Execute("rollback");
    } catch (const platform::DatabaseError&) {
        // SQLite may have rolled the transaction back itself.
    }
    // Each entry of the group added one line, the group's last line the
    // memo's last.
    const size_t firstLine = linesAdded_ - groupLines_.size();
    for (auto it = groupAdded_.rbegin(); it != groupAdded_.rend(); ++it) {
        records_.Drop(it->row);
        LostRowFile file = LostRowFile::NotRenamed;
        const std::string songPath = groupPaths_.substr(it->pathAt, it->pathSize);
        std::string newPath;
        if (it->renamed) {
            newPath = groupPaths_.substr(it->pathAt + it->pathSize, it->newPathSize);
            if (platform::RenameNoReplace(newPath, songPath)) {
                records_.Drop(it->renameRecord);
                file = LostRowFile::MovedBack;
            } else {
                file = LostRowFile::StillRenamed;
            }
        }
        std::string& line = groupLines_[it->groupIndex];
        line = CommitFailedLine(ShownInLog(songPath), it->renamed ? ShownInLog(newPath) : "", file);
        f_.Memo1->SetLine(static_cast<int>(firstLine + it->groupIndex), line);
        --counters_.added;
    }
}

// Its commit may wait for the disk too (web data adds cache rows in it).
void ImportRun::EndLocalRead() {
    localReadTried_ = false;
    if (!localRead_) return;
    localRead_ = false;
    try {
        f_.AQ1.Execute("commit");
    } catch (const platform::DatabaseError&) {
        // Only reads and cache rows; the next lookup reports a database fault.
    }
}

// A group's lists are let go whole: a long group's room is not held for
// the rest of the run.
void ImportRun::EndGroup() {
    EndLocalRead();
    std::vector<Added>().swap(groupAdded_);
    std::string().swap(groupPaths_);
    log_.Add(groupLines_);
    std::vector<std::string>().swap(groupLines_);
}

// The databases' page caches are of no use once the files are done; they
// are let go before the folder is listed again.
void ImportRun::ReleaseCaches() {
    for (platform::Query* q : {&f_.AQ1, &f_.AQ2}) {
        if (q == &f_.AQ1 && !localOpened_) continue;
        try {
            q->Execute("PRAGMA shrink_memory");
        } catch (const platform::DatabaseError&) {
            // Only memory.
        }
    }
    ReturnFreedPages();
}

void ImportRun::CommitGroupWhenDue() {
    if (groupLines_.size() < kGroupFiles &&
        std::chrono::steady_clock::now() - groupStart_ < std::chrono::milliseconds(500))
        return;
    CommitGroup();
    BeginGroup();
}

// Each log is tried even when one before it fails: the rollback files must
// describe this run, not the run before it.
void ImportRun::SaveLogs() {
    std::exception_ptr first;
    // Every step waits for the disk, so all of it runs beside the window.
    Beside([this, &first] {
        // A run that changed nothing puts the logs before it aside only now,
        // before "opdetail.txt" is replaced.
        records_.Begin();
        try {
            log_.Finish();
        } catch (...) {
            first = std::current_exception();
        }
        try {
            records_.WriteFinal();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    });
    if (first) std::rethrow_exception(first);
}

// A run that fails midway: a file renamed for a row that did not come is
// moved back (or, when that fails too, left recorded), the group is committed
// or taken back, and when anything of it stands the logs are written so that
// the undo can reverse it. The failure itself is shown by the caller.
void ImportRun::KeepWhatWasDone() {
    if (unposted_) {
        if (platform::RenameNoReplace(unposted_->newPath, unposted_->formerPath))
            records_.Drop(unposted_->record);
        unposted_.reset();
    }
    try {
        CommitGroup();
    } catch (...) {
        // The group was taken back; the run's own failure is the one to show.
    }
    log_.Add(groupLines_);
    groupLines_.clear();
    if (!records_.Begun()) return;
    // Nothing of the run stands: the last complete run's logs stay its own,
    // so it can still be undone.
    if (!records_.Stands()) {
        try {
            records_.PutBack();
        } catch (...) {
            // The next run or undo puts them back.
        }
        return;
    }
    try {
        SaveLogs();
    } catch (...) {
        // The run's own failure is the one to show.
    }
}

}  // namespace lyrabin
