#pragma once
// The handler's edge: a failure that leaves a handler is shown in the error
// box (error icon, OK, the failure's text) and the window goes on.
#include <functional>
#include <string>

#include "platform/gui/dialogs.h"

namespace gui {

// Runs body; on a std::exception shows its text titled `title`. Returns false
// when body failed.
bool RunGuarded(QWidget* owner, Dialogs& dialogs, const std::string& title,
                const std::function<void()>& body);

}  // namespace gui
