#pragma once
// Lets the window process pending events from a long loop, at most every 20 ms.
#include <chrono>

namespace gui {

class EventPump {
public:
    void operator()();

private:
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace gui
