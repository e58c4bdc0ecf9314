#include <QCheckBox>
#include <QLineEdit>

#include "common/browse_for_folder.h"
#include "common/find_song_files.h"
#include "platform/gui/busy_guard.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/listing_pump.h"
#include "platform/gui/status_bar.h"
#include "platform/paths.h"
#include "tagquill/form.h"

namespace tagquill {

void TForm1::BB1Click() {
    if (busy_) return;
    // The list shows before the dialog opens, also when it is then cancelled.
    FileListBox1->show();
    std::string folder;
    if (common::BrowseForFolder(*services_.dialogs, "请选择歌曲所在目录", "我的电脑", folder,
                                this)) {
        if (chk2->isChecked()) {
            E1->setText(QString::fromStdString(platform::IncludeTrailingPathDelimiter(folder)));
            ListWithSubFolders();
        } else {
            E1->setText(QString::fromStdString(folder));
            // No re-read: choosing the folder the list already holds keeps its
            // entries, whatever they are.
            FileListBox1->ApplyFilePath(folder);
            gui::ListingPump pump(busy_, {BB1, bb2, E1});
            FileListBox1->ReadNow(pump.Function());
        }
    }
    ShowSongCount();
}

void TForm1::E1KeyPress(QObject* /*sender*/, char& key) {
    FileListBox1->show();
    if (key != 13 || busy_) return;
    std::string text = E1->text().toStdString();
    if (text.empty()) return;
    if (chk2->isChecked()) {
        if (!platform::HasTrailingPathDelimiter(text)) {
            text += platform::PathDelim;
            E1->setText(QString::fromStdString(text));
        }
        ListWithSubFolders();
        ShowSongCount();
    } else {
        // The path operation and the re-read after it read the folder once.
        FileListBox1->ApplyFilePath(text);
        FileListBox1->Update();
        gui::ListingPump pump(busy_, {BB1, bb2, E1});
        FileListBox1->ReadNow(pump.Function());
        FileListBox1->show();
    }
}

void TForm1::ListWithSubFolders() {
    // The search lets the window process events: no second listing, no run,
    // no closing until it is done.
    gui::BusyGuard guard(busy_, {BB1, bb2, E1});
    FileListBox1->ClearEntries();
    FileListBox1->show();
    const std::string text = E1->text().toStdString();
    SearchRoot root = MakeSearchRoot(text);
    std::vector<std::string> found = common::FindSongFiles(text, MediaMask, [this] { pump_(); });
    FileListBox1->SetEntries(std::move(found), [this] { pump_(); });
    searchRoot_ = std::move(root);
}

void TForm1::ShowSongCount() {
    sbar1->SetPanelText(0, "  歌曲数：" + std::to_string(FileListBox1->Count()));
}

}  // namespace tagquill
