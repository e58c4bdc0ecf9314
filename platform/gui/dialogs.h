#pragma once
// Modal dialogs behind one small interface, so tests answer them in advance
// and no test ever blocks on a modal box.
#include <string>

class QWidget;

namespace gui {

// The folder dialog's mark for "nothing preselected": one blank.
inline const std::string kNoPreselection(1, ' ');

enum class MsgIcon { None, Error, Question, Information };
enum class MsgButtons { Ok, OkCancel };
enum class MsgResult { Ok, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Message box titled after its icon: "Error" for the error
    // icon, "Confirm" for the question, "Information" for the information icon.
    virtual MsgResult MessageBox(QWidget* owner, const std::string& text, MsgIcon icon,
                                 MsgButtons buttons) = 0;

    // Plain box: given title, no icon, one OK button. A CR in the text breaks the line.
    virtual void ShowMessage(QWidget* owner, const std::string& title, const std::string& text) = 0;

    // The box for a failure that leaves a handler: error icon, OK, the failure's text.
    virtual void ShowError(QWidget* owner, const std::string& title, const std::string& text) = 0;

    // Folder dialog. folder is in and out: in, the folder to preselect (a text
    // naming no existing folder means none, and becomes one blank); out, the chosen
    // folder without a trailing separator (the root as "/"). True when chosen.
    virtual bool BrowseForFolder(QWidget* owner, const std::string& title, const std::string& root,
                                 std::string& folder) = 0;

    // Open-file dialog with a "desc|pattern|desc|pattern" filter; fileName is in
    // (offered when the dialog opens) and out (the chosen file's full path).
    virtual bool OpenFile(QWidget* owner, const std::string& filter, std::string& fileName) = 0;
};

}  // namespace gui
