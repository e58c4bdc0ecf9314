#pragma once
// Services for window tests: scripted dialogs, a fixed clock, a scripted
// network state, recorded shell opens, a temporary program folder.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "gui_support/scripted_dialogs.h"
#include "platform/gui/services.h"

namespace testing_support {

struct TestWorld {
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<bool> online = std::make_shared<bool>(false);
    std::shared_ptr<std::chrono::system_clock::time_point> now =
        std::make_shared<std::chrono::system_clock::time_point>();
    std::shared_ptr<std::vector<std::string>> opened = std::make_shared<std::vector<std::string>>();

    // programFolder with a trailing separator.
    gui::Services Make(const std::string& programFolder) const;
};

}  // namespace testing_support
