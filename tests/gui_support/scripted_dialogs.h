#pragma once
// Dialogs answered in advance; every box shown is recorded.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/dialogs.h"

namespace testing_support {

class ScriptedDialogs : public gui::Dialogs {
public:
    struct Shown {
        std::string kind;   // "message", "plain", "error", "folder", "open"
        std::string title;  // as the real box would title it
        std::string text;
        gui::MsgIcon icon = gui::MsgIcon::None;
        gui::MsgButtons buttons = gui::MsgButtons::Ok;
    };

    // Answers, taken front first. An empty queue answers Ok to a message box
    // and Cancel to a folder or open dialog.
    std::deque<gui::MsgResult> messageAnswers;
    std::deque<std::optional<std::string>> folderAnswers;  // nullopt: Cancel
    std::deque<std::optional<std::string>> fileAnswers;    // nullopt: Cancel

    std::vector<Shown> shown;
    // What the open dialog was offered each time it opened.
    std::vector<std::string> offeredFiles;
    // The folder text each folder dialog was given.
    std::vector<std::string> offeredFolders;
    // Called as a plain message box is shown, before it is recorded.
    std::function<void()> onShowMessage;

    gui::MsgResult MessageBox(QWidget* owner, const std::string& text, gui::MsgIcon icon,
                              gui::MsgButtons buttons) override;
    void ShowMessage(QWidget* owner, const std::string& title, const std::string& text) override;
    void ShowError(QWidget* owner, const std::string& title, const std::string& text) override;
    bool BrowseForFolder(QWidget* owner, const std::string& title, const std::string& root,
                         std::string& folder) override;
    bool OpenFile(QWidget* owner, const std::string& filter, std::string& fileName) override;

    // Texts of the boxes shown (message, plain and error kinds), in order.
    std::vector<std::string> texts() const;
};

}  // namespace testing_support
