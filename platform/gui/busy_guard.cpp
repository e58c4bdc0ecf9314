/*
 * Sets the caller's busy flag and disables the given widgets for the guard's lifetime. The
 * destructor restores each widget's earlier enabled state and the flag's previous value.
 */
#include "platform/gui/busy_guard.h"

namespace gui {

BusyGuard::BusyGuard(bool& busy, const std::vector<QWidget*>& disable)
    : busy_(busy), wasBusy_(busy) {
    busy_ = true;
    for (QWidget* w : disable) {
        if (!w) continue;
        widgets_.emplace_back(w, w->isEnabled());
        w->setEnabled(false);
    }
}

BusyGuard::~BusyGuard() {
    for (auto& [widget, enabled] : widgets_)
        if (widget) widget->setEnabled(enabled);
    busy_ = wasBusy_;
}

}  // namespace gui
