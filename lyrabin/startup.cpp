// Start-up and close: the settings in "config.ini" and the folder used last.
#include <QLabel>
#include <QLineEdit>

#include "common/media_mask.h"
#include "lyrabin/form.h"
#include "platform/files.h"
#include "platform/gui/click_label.h"
#include "platform/gui/file_list_box.h"
#include "platform/profile.h"

namespace lyrabin {
namespace {

// Blanks and control characters removed at both ends.
std::string TrimControls(const std::string& s) {
    size_t begin = 0, end = s.size();
    while (begin < end && static_cast<unsigned char>(s[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(s[end - 1]) <= ' ') --end;
    return s.substr(begin, end - begin);
}

}  // namespace

void TForm1::FormCreate() {
    MediaMask = common::kMediaMask;
    FileListBox1->SetMask(MediaMask);

    const platform::Profile config(services_.programFolder + "config.ini");
    UpdatePageUrl = config.ReadString("Update", "upLink", "");
    ShowUpdatePrompt = config.ReadBool("Update", "ShowUp", true);
    LocalDataPath = TrimControls(config.ReadString("System", "DBPath", ""));
    const std::string lastPath = config.ReadString("System", "LastPath", "");

    SiteHost = services_.siteHost;
    lbl2->setText(QString::fromStdString("Tessavine  " + SiteHost));
    lbl2->adjustSize();

    // The folder used last is listed flat, as stored; no count is shown yet.
    // A folder that exists but cannot be listed is reported, and the start-up
    // goes on: the steps after it are what makes the window usable.
    if (!lastPath.empty() && platform::DirectoryExists(lastPath)) {
        E1->setText(QString::fromStdString(lastPath));
        if (Guarded([&] { FileListBox1->ApplyFilePath(lastPath); })) FileListBox1->show();
    }

    if (LocalDataPath.empty()) LocalDataPath = services_.programFolder + "data.mdb";

    Panel1->move(87, Panel1->y());

    CheckForUpdate();
    SetSongFieldNames(SongFields);
}

bool TForm1::FormClose() {
    if (busy_) return false;
    platform::Profile config(services_.programFolder + "config.ini");
    config.WriteString("System", "LastPath", E1->text().toStdString());
    return true;
}

}  // namespace lyrabin
