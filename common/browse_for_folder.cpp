/*
 * Opens the folder dialog, first replacing a preselected folder that does not exist on disk with
 * the dialog's no-preselection value.
 */
#include "common/browse_for_folder.h"

#include "platform/files.h"

namespace common {

bool BrowseForFolder(gui::Dialogs& dialogs, const std::string& title, const std::string& root,
                     std::string& folder, QWidget* owner) {
    if (!platform::DirectoryExists(folder)) folder = gui::kNoPreselection;
    return dialogs.BrowseForFolder(owner, title, root, folder);
}

}  // namespace common
