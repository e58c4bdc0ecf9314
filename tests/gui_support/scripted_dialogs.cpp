/*
 * Implements the scripted dialogs. Each of the five dialog calls appends one record to shown and
 * then answers from its own queue, so a test fills the queues before driving the window and
 * inspects shown, offeredFiles and offeredFolders afterwards. Message boxes fall back to Ok when
 * their queue is empty. Folder and file dialogs fall back to Cancel and leave the caller's text
 * unchanged. texts() picks out the text of the message-like records in the order they were shown.
 */
#include "gui_support/scripted_dialogs.h"

namespace testing_support {
namespace {

// Gives a message box the title the real box would show for its icon; None, or any value not
// listed, yields an empty title.
std::string TitleFor(gui::MsgIcon icon) {
    switch (icon) {
        case gui::MsgIcon::Error: return "Error";
        case gui::MsgIcon::Question: return "Confirm";
        case gui::MsgIcon::Information: return "Information";
        case gui::MsgIcon::None: break;
    }
    return "";
}

// Pops the front answer; an empty queue and a queued nullopt both come back as nullopt, which the
// callers treat as Cancel.
template <typename T>
std::optional<T> Take(std::deque<std::optional<T>>& q) {
    if (q.empty()) return std::nullopt;
    auto v = q.front();
    q.pop_front();
    return v;
}

}  // namespace

gui::MsgResult ScriptedDialogs::MessageBox(QWidget*, const std::string& text, gui::MsgIcon icon,
                                           gui::MsgButtons buttons) {
    // The box is recorded before the answer is taken, so it appears in shown even when the queue
    // is empty.
    shown.push_back({"message", TitleFor(icon), text, icon, buttons});
    if (messageAnswers.empty()) return gui::MsgResult::Ok;
    auto r = messageAnswers.front();
    messageAnswers.pop_front();
    return r;
}

void ScriptedDialogs::ShowMessage(QWidget*, const std::string& title, const std::string& text) {
    // The hook runs before the push, so a hook that reads shown does not yet see this box.
    if (onShowMessage) onShowMessage();
    shown.push_back({"plain", title, text, gui::MsgIcon::None, gui::MsgButtons::Ok});
}

void ScriptedDialogs::ShowError(QWidget*, const std::string& title, const std::string& text) {
    shown.push_back({"error", title, text, gui::MsgIcon::Error, gui::MsgButtons::Ok});
}

bool ScriptedDialogs::BrowseForFolder(QWidget*, const std::string& title, const std::string&,
                                      std::string& folder) {
    // Records the folder text as it arrived, before an accepted answer overwrites it.
    offeredFolders.push_back(folder);
    shown.push_back({"folder", title, "", gui::MsgIcon::None, gui::MsgButtons::OkCancel});
    auto answer = Take(folderAnswers);
    // Only an accepted answer changes folder; Cancel leaves the caller's text as it was.
    if (!answer) return false;
    folder = *answer;
    return true;
}

bool ScriptedDialogs::OpenFile(QWidget*, const std::string&, std::string& fileName) {
    offeredFiles.push_back(fileName);
    shown.push_back({"open", "", "", gui::MsgIcon::None, gui::MsgButtons::OkCancel});
    auto answer = Take(fileAnswers);
    if (!answer) return false;
    fileName = *answer;
    return true;
}

// Folder and open records carry empty text and are skipped, so the result holds only what the
// boxes said.
std::vector<std::string> ScriptedDialogs::texts() const {
    std::vector<std::string> out;
    for (const auto& s : shown)
        if (s.kind == "message" || s.kind == "plain" || s.kind == "error") out.push_back(s.text);
    return out;
}

}  // namespace testing_support
