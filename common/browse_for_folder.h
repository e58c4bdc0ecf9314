#pragma once
// The folder dialog as both programs open it.
#include <string>

#include "platform/gui/dialogs.h"

namespace common {

// folder: in, the folder to preselect (a text naming no existing folder
// becomes one blank, meaning none); out, the chosen folder when true.
bool BrowseForFolder(gui::Dialogs& dialogs, const std::string& title, const std::string& root,
                     std::string& folder, QWidget* owner);

}  // namespace common
