#pragma once
// While a web request waits, the window repaints and runs its timers but
// takes no input: keys and clicks that come meanwhile are handled once the
// request has ended, as if they had queued up behind it.
#include <memory>

#include "platform/http_client.h"

namespace gui {

class RequestWait {
  public:
    // Gives the client its wait hook until this ends.
    explicit RequestWait(platform::HttpClient& http);
    // Takes the hook back and hands the held input on.
    ~RequestWait();
    RequestWait(const RequestWait&) = delete;
    RequestWait& operator=(const RequestWait&) = delete;

  private:
    void Pump();

    class InputHold;
    platform::HttpClient& http_;
    std::unique_ptr<InputHold> hold_;
};

}  // namespace gui
