#include "platform/gui/event_pump.h"

#include <QCoreApplication>

namespace gui {

// Processes pending events when called, but skips any call within 20 ms of the last processing;
// the first call always processes.
void EventPump::operator()() {
    const auto now = std::chrono::steady_clock::now();
    if (last_ != std::chrono::steady_clock::time_point{} &&
        now - last_ < std::chrono::milliseconds(20))
        return;
    last_ = now;
    QCoreApplication::processEvents();
}

}  // namespace gui
