#include "common/browse_for_folder.h"

#include "platform/files.h"

namespace common {

bool BrowseForFolder(gui::Dialogs& dialogs, const std::string& title, const std::string& root,
                     std::string& folder, QWidget* owner) {
    // One blank is the mark for "nothing preselected".
    if (!platform::DirectoryExists(folder)) folder = " ";
    return dialogs.BrowseForFolder(owner, title, root, folder);
}

}  // namespace common
