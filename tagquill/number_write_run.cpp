#include <QCheckBox>
#include <QLineEdit>

#include "platform/gui/busy_guard.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/list_order.h"
#include "platform/gui/memo.h"
#include "tagquill/form.h"
#include "tagquill/rules/entry_write.h"
#include "tagquill/rules/run_lines.h"
#include "tagquill/rules/writer_log.h"

namespace tagquill {

void TForm1::bb2Click() {
    if (busy_) return;
    // The run processes events after each written file: no listing, no
    // second run and no closing until it ends.
    gui::BusyGuard guard(busy_, {BB1, bb2, E1});
    Memo1->show();
    FileListBox1->hide();

    RunMode mode;
    mode.subFolders = chk2->isChecked();
    if (!mode.subFolders) mode.flatFolder = E1->text().toStdString();
    mode.listedFolder = FileListBox1->Directory();
    mode.searchRoot = searchRoot_;

    // Each line goes to the memo and to the log file as it is made; the file
    // is never read back from the memo, whose text the operator may edit.
    if (!log_) log_ = std::make_unique<WriterLog>(services_.writerLogPath);
    log_->BeginRun();
    auto add = [this](const std::string& line) {
        Memo1->Add(line);
        log_->Add(line);
    };

    EntryPlanner planner(mode);
    // The list holds still while the run goes (the listing commands are
    // off), so its entries are taken one by one rather than copied whole.
    const int total = FileListBox1->Count();
    int written = 0;
    for (int i = 0; i < total; ++i) {
        EntryOutcome out = WriteEntry(FileListBox1->Entry(i), planner, services_.now());
        if (out.written) ++written;
        if (out.touched) pump_();
        add(out.line);
    }
    add("");
    add(SummaryLine(total, written));
    // The log's flush to disk can take long on a busy disk: it goes beside
    // the window, which keeps processing events under the run's guard; a
    // failure is raised here as if the flush had been made in place.
    gui::RunBeside([this] { log_->Finish(); }, [this] { pump_(); });
    services_.dialogs->ShowMessage(this, kAppTitle, ClosingMessage(total, written));
}

}  // namespace tagquill
