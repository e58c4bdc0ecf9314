#pragma once
// The number writer's main window. Members carry the designer names, methods
// the handler names; the handlers are defined across the files of their
// concern (form.cpp, listing.cpp, number_write_run.cpp).
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/event_pump.h"
#include "platform/gui/services.h"
#include "tagquill/rules/entry_plan.h"

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace gui {
class ClickLabel;
class FileListBox;
class Memo;
class StatusBar;
}  // namespace gui

namespace tagquill {

class WriterLog;

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    // Builds every control with its design values, then runs FormCreate.
    explicit TForm1(gui::Services services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls, in the declared order.
    QGroupBox* grp1 = nullptr;
    QLabel* lbl1 = nullptr;
    QCheckBox* chk2 = nullptr;
    QLineEdit* E1 = nullptr;
    QAbstractButton* BB1 = nullptr;
    QLabel* Label1 = nullptr;
    gui::Memo* Memo1 = nullptr;
    gui::FileListBox* FileListBox1 = nullptr;
    QAbstractButton* bb2 = nullptr;
    gui::ClickLabel* lbl2 = nullptr;
    gui::StatusBar* sbar1 = nullptr;

    // Window module state.
    std::string MediaMask;

    // Handlers.
    void FormCreate();
    void lbl2Click();
    void BB1Click();
    void E1KeyPress(QObject* sender, char& key);
    void bb2Click();

    const gui::Services& services() const { return services_; }
    bool busy() const { return busy_; }
    // The folder the last listing with sub-folders searched.
    const SearchRoot& searchRoot() const { return searchRoot_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateComponents();
    // Runs a handler at the window's edge: a failure shows the error box.
    bool Guarded(const std::function<void()>& body);
    // Clears the list, searches E1's folder with its sub-folders and lists what it found.
    void ListWithSubFolders();
    void ShowSongCount();

    gui::Services services_;
    bool busy_ = false;
    bool centred_ = false;
    gui::EventPump pump_;
    SearchRoot searchRoot_;
    // "qvo.txt", kept from the first run on.
    std::unique_ptr<WriterLog> log_;
};

}  // namespace tagquill
