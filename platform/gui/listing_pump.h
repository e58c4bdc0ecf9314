#pragma once
// Lets the window process events during a long sort of its song file list.
// From the first time it does, the commands that must not start are disabled
// and closing is refused (until it is destroyed), so a short listing leaves
// the window as it is.
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "platform/gui/busy_guard.h"
#include "platform/gui/event_pump.h"

namespace gui {

class ListingPump {
  public:
    ListingPump(bool& busy, std::vector<QWidget*> disable)
        : busy_(busy), disable_(std::move(disable)) {}
    ListingPump(const ListingPump&) = delete;
    ListingPump& operator=(const ListingPump&) = delete;

    // The function to hand to the list box; valid while this lives.
    std::function<void()> Function() {
        return [this] {
            if (!guard_) guard_.emplace(busy_, disable_);
            pump_();
        };
    }

  private:
    bool& busy_;
    std::vector<QWidget*> disable_;
    EventPump pump_;  // its own, so a run's pump right after is not held back
    std::optional<BusyGuard> guard_;
};

}  // namespace gui
