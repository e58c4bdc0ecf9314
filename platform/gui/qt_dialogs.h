#pragma once
// The real modal dialogs: message boxes with their titles and buttons, the
// folder dialog and the open dialog.
#include <QString>
#include <QStringList>

#include "platform/gui/dialogs.h"

namespace gui {

class QtDialogs : public Dialogs {
public:
    MsgResult MessageBox(QWidget* owner, const std::string& text, MsgIcon icon,
                         MsgButtons buttons) override;
    void ShowMessage(QWidget* owner, const std::string& title, const std::string& text) override;
    void ShowError(QWidget* owner, const std::string& title, const std::string& text) override;
    bool BrowseForFolder(QWidget* owner, const std::string& title, const std::string& root,
                         std::string& folder) override;
    bool OpenFile(QWidget* owner, const std::string& filter, std::string& fileName) override;
};

// "desc|pattern|desc|pattern" as Qt name filters ("desc (pattern)"); the
// all-files pattern "*.*" becomes "*", which also matches names without a dot.
// The open dialog shows the descriptions alone.
QStringList NameFiltersFrom(const std::string& filter);

// The least width of a message box whose title bar shows this title whole.
int BoxWidthForTitle(const QString& title);

// The title a message box with this icon carries.
QString TitleForIcon(MsgIcon icon);

// A CR, or CR LF, breaks the line.
QString BoxText(const std::string& text);

}  // namespace gui
