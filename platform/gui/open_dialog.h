#pragma once
// The open dialog component: a filter, and the file chosen last, which it
// offers when it opens again.
#include <string>

#include "platform/gui/dialogs.h"

namespace gui {

class OpenDialog {
public:
    explicit OpenDialog(std::string filter) : filter_(std::move(filter)) {}
    bool Execute(Dialogs& dialogs, QWidget* owner) {
        std::string name = fileName_;
        if (!dialogs.OpenFile(owner, filter_, name)) return false;
        fileName_ = name;
        return true;
    }
    const std::string& FileName() const { return fileName_; }
    const std::string& Filter() const { return filter_; }

private:
    std::string filter_;
    std::string fileName_;
};

}  // namespace gui
