#pragma once
// While a run, an undo or a listing lets the window process events, the
// commands that must not start are disabled and closing is refused; they come
// back on every way out.
#include <QPointer>
#include <QWidget>
#include <vector>

namespace gui {

class BusyGuard {
public:
    BusyGuard(bool& busy, const std::vector<QWidget*>& disable);
    ~BusyGuard();
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& busy_;
    bool wasBusy_;
    std::vector<std::pair<QPointer<QWidget>, bool>> widgets_;
};

}  // namespace gui
