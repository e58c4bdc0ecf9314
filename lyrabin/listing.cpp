// Song folder and target database choice: the song file list and its count.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>

#include "common/browse_for_folder.h"
#include "common/find_song_files.h"
#include "lyrabin/form.h"
#include "platform/gui/busy_guard.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/listing_pump.h"
#include "platform/gui/status_bar.h"
#include "platform/paths.h"

namespace lyrabin {
namespace {

std::string CountText(int count) { return "  歌曲数：" + std::to_string(count); }

// The path operation and the re-read after it: one read of the folder, whose
// sort lets the window process events when it is long.
void ListFlat(gui::FileListBox& list, const std::string& path, gui::ListingPump& pump) {
    list.ApplyFilePath(path);
    list.Update();
    list.ReadNow(pump.Function());
}

}  // namespace

// The search lets the window process events, so nothing else may start
// meanwhile: the commands are disabled and closing is refused.
void TForm1::ListWithSubFolders(const std::string& folder) {
    FileListBox1->ClearEntries();
    FileListBox1->show();
    gui::BusyGuard guard(busy_, {BB1, bb2, SpeedButton1});
    std::vector<std::string> files = common::FindSongFiles(folder, MediaMask, [this] { pump_(); });
    FileListBox1->SetEntries(std::move(files), [this] { pump_(); });
}

void TForm1::BB1Click() {
    if (busy_) return;
    FileListBox1->show();
    std::string folder;
    if (!common::BrowseForFolder(*services_.dialogs, "请选择歌曲所在目录", "我的电脑", folder,
                                 this))
        return;
    if (chk2->isChecked()) {
        if (!platform::HasTrailingPathDelimiter(folder)) folder += platform::PathDelim;
        E1->setText(QString::fromStdString(folder));
        ListWithSubFolders(folder);
    } else {
        E1->setText(QString::fromStdString(folder));
        gui::ListingPump pump(busy_, {BB1, bb2, SpeedButton1});
        ListFlat(*FileListBox1, folder, pump);
    }
    SBar1->SetPanelText(0, CountText(FileListBox1->Count()));
}

void TForm1::E1KeyPress(QObject*, char& key) {
    if (key != '\r' || busy_) return;
    std::string text = E1->text().toStdString();
    if (text.empty()) return;
    if (chk2->isChecked()) {
        if (!platform::HasTrailingPathDelimiter(text)) {
            text += platform::PathDelim;
            E1->setText(QString::fromStdString(text));
        }
        ListWithSubFolders(text);
        SBar1->SetPanelText(0, CountText(FileListBox1->Count()));
    } else {
        gui::ListingPump pump(busy_, {BB1, bb2, SpeedButton1});
        ListFlat(*FileListBox1, text, pump);
        FileListBox1->show();
    }
}

void TForm1::BitBtn1Click() {
    if (OD1.Execute(*services_.dialogs, this)) E2->setText(QString::fromStdString(OD1.FileName()));
}

}  // namespace lyrabin
