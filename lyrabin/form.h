#pragma once
// The import tool's main window. Members carry the designer names, methods
// the handler names; the handlers are defined across the files of their
// concern (startup.cpp, listing.cpp, song_lookup.cpp, song_row.cpp,
// import_run.cpp, undo.cpp, update_check.cpp).
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "lyrabin/rules/song_fields.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/open_dialog.h"
#include "platform/gui/services.h"
#include "platform/query.h"

class QAbstractButton;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace gui {
class ClickLabel;
class FileListBox;
class Memo;
class StatusBar;
}  // namespace gui

namespace lyrabin {

enum class LookupOutcome { Found, NoWebRecord, NoLocalRecord };

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Builds every component with its design values, then runs FormCreate.
    explicit TForm1(gui::Services services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Components, in the declared order.
    QGroupBox* grp1 = nullptr;
    QLabel* lbl1 = nullptr;
    QLineEdit* E1 = nullptr;
    QAbstractButton* BB1 = nullptr;
    QCheckBox* chk2 = nullptr;
    gui::Memo* Memo1 = nullptr;
    gui::StatusBar* SBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QAbstractButton* bb2 = nullptr;
    QGroupBox* grp2 = nullptr;
    gui::FileListBox* FileListBox1 = nullptr;
    QRadioButton* rb1 = nullptr;
    QRadioButton* rb2 = nullptr;
    platform::HttpClient* IdHTTP1 = nullptr;  // the services' client
    gui::Memo* DeMemo = nullptr;
    platform::Query AQ1;
    QCheckBox* chk3 = nullptr;
    QLineEdit* edt1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* E2 = nullptr;
    QAbstractButton* BitBtn1 = nullptr;
    gui::OpenDialog OD1{"*.mdb|*.mdb|*.*|*.*"};
    QAbstractButton* SpeedButton1 = nullptr;
    QAbstractButton* SpeedButton2 = nullptr;
    platform::Query AQ2;
    gui::ClickLabel* lbl2 = nullptr;
    gui::Memo* MemoHis = nullptr;
    gui::Memo* MemoDB = nullptr;
    QFrame* Panel1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* CurVer = nullptr;
    QLabel* NewVer = nullptr;
    QAbstractButton* BitBtn2 = nullptr;
    QAbstractButton* BitBtn3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    gui::ClickLabel* Label9 = nullptr;
    QAbstractButton* SpeedButton3 = nullptr;

    // Module state shared by the handlers (UTF-8 texts).
    std::string MediaMask;
    std::string ReplyText;  // code page 936 bytes of the last decoded reply
    std::string LocalDataPath;
    SongFieldTable SongFields;
    std::string SiteHost;
    std::string UpdatePageUrl;
    std::string NewestVersion;  // code page 936 bytes as found on the page
    std::string DownloadUrl;    // code page 936 bytes as found on the page
    bool ShowUpdatePrompt = false;

    // Handlers.
    void FormCreate();
    // Returns false when the close must not go on (busy, or the write failed).
    bool FormClose();
    void E1KeyPress(QObject* sender, char& key);
    void BB1Click();
    void BitBtn1Click();
    void rb1Click();
    void rb2Click();
    void SpeedButton3Click();
    void bb2Click();
    void SpeedButton1Click();
    void lbl2Click();
    void SpeedButton2Click();
    void Label9Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void chk3Click() {}
    void SBar1Click() {}

    // Steps the handlers share.
    void CheckForUpdate();
    LookupOutcome LookUpSong(int32_t number);
    // Column 路径1 takes E1's text, or pathText when the run gives one (E1
    // naming a file or a wildcard rather than a folder).
    void AppendSongRow(const std::string& extension,
                       const std::optional<std::string>& pathText = std::nullopt);

    const gui::Services& services() const { return services_; }
    bool busy() const { return busy_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateComponents();
    // Lists folder and its sub-folders into the file list, busy meanwhile.
    void ListWithSubFolders(const std::string& folder);
    // Runs a handler at the window's edge: a failure shows the error box.
    bool Guarded(const std::function<void()>& body);

    gui::Services services_;
    bool busy_ = false;
    gui::EventPump pump_;
    // While a run holds it, the last decoded reply waits here instead of in
    // the hidden DeMemo, which nothing reads before the run ends.
    bool holdReply_ = false;
    std::optional<std::string> heldReply_;
    void ShowHeldReply();
    friend class ImportRun;
};

}  // namespace lyrabin
