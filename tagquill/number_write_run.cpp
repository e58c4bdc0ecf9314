#include <QCheckBox>
#include <QLineEdit>

#include "platform/gui/busy_guard.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/memo.h"
#include "tagquill/form.h"
#include "tagquill/rules/entry_write.h"
#include "tagquill/rules/run_lines.h"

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

    EntryPlanner planner(mode);
    const std::vector<std::string> entries = FileListBox1->Entries();
    const int total = static_cast<int>(entries.size());
    int written = 0;
    for (const std::string& entry : entries) {
        EntryOutcome out = WriteEntry(entry, planner, services_.now());
        if (out.written) ++written;
        if (out.touched) pump_();
        Memo1->Add(out.line);
    }
    Memo1->Add("");
    Memo1->Add(SummaryLine(total, written));
    Memo1->SaveToFile(services_.writerLogPath);
    services_.dialogs->ShowMessage(this, kAppTitle, ClosingMessage(total, written));
}

}  // namespace tagquill
