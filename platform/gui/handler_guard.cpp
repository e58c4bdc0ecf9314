/*
 * Runs a handler's body, shows any exception leaving it in the error box, and returns false then,
 * so the window keeps running.
 */
#include "platform/gui/handler_guard.h"

#include <exception>

namespace gui {

bool RunGuarded(QWidget* owner, Dialogs& dialogs, const std::string& title,
                const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        dialogs.ShowError(owner, title, e.what());
    } catch (...) {
        dialogs.ShowError(owner, title, "Unknown error");
    }
    return false;
}

}  // namespace gui
