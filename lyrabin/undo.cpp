// The undo of the last import: moves each renumbered file back to its former
// name, then deletes each row the run added, as the two rollback files say.
#include <QAbstractButton>
#include <QLineEdit>
#include <optional>
#include <string>

#include "lyrabin/form.h"
#include "lyrabin/queries_closed.h"
#include "lyrabin/rules/rollback.h"
#include "platform/files.h"
#include "platform/gui/busy_guard.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/memo.h"

namespace lyrabin {

void TForm1::SpeedButton1Click() {
    if (busy_) return;
    gui::BusyGuard busy(busy_, {bb2, SpeedButton1, BB1, E1});
    const std::string database = E2->text().toStdString();
    if (database.empty()) {
        services_.dialogs->MessageBox(this, "请选择Quellan数据库！", gui::MsgIcon::Error,
                                      gui::MsgButtons::Ok);
        return;
    }
    QueriesClosed closed(AQ1, AQ2);

    const std::string renameLog = services_.programFolder + "rollback_ren.txt";
    const std::string rowLog = services_.programFolder + "rollback_db.txt";
    if (platform::FileExists(renameLog) && platform::FileExists(rowLog)) {
        MemoHis->LoadFromFile(renameLog);
        MemoDB->LoadFromFile(rowLog);
        // Closed first, so that another database than the run's can be named.
        AQ2.Close();
        AQ2.SetConnectionString(platform::SongDatabaseConnectionString(database));
        int renames = 0;
        int records = 0;

        for (const std::string& raw : MemoHis->Lines()) {
            const std::string line = TrimRollbackLine(raw);
            if (line.empty()) {
                Memo1->Add("");
                continue;
            }
            auto back = SplitRenameLine(line);
            if (!back) {
                Memo1->Add(kUndoRenameFormatError);
            } else if (platform::RenameNoReplace(back->left, back->right)) {
                ++renames;
                Memo1->Add(UndoRenameDoneLine(*back));
            } else {
                Memo1->Add(UndoRenameFailedLine(*back));
            }
        }

        for (const std::string& raw : MemoDB->Lines()) {
            const std::string line = TrimRollbackLine(raw);
            std::optional<std::string> value;
            if (IsDeleteLine(line, value)) {
                AQ2.Execute("delete from song where bh=?", {*value});
                ++records;
                Memo1->Add(UndoDeleteDoneLine(*value));
            } else {
                Memo1->Add(UndoDeleteFormatErrorLine(value.value_or("")));
            }
        }

        Memo1->Add(UndoSummaryLine(renames, records));
    }

    FileListBox1->ApplyFilePath(E1->text().toStdString());
    FileListBox1->Update();
    AQ1.Close();
    AQ2.Close();
    services_.dialogs->MessageBox(this, kUndoFinished, gui::MsgIcon::Information,
                                  gui::MsgButtons::Ok);
}

}  // namespace lyrabin
