/*
 * Holds back user input while an HTTP request waits. The constructor makes Pump the client's wait
 * hook; each Pump puts an InputHold filter on the application, processes the pending events other
 * than user input, and takes the filter off again. The filter swallows user-input events, keeping
 * a clone of each with its target; the destructor removes the hook and posts the held events again
 * in the order they came.
 */
#include "platform/gui/request_wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <utility>
#include <vector>

namespace gui {
namespace {

// The kinds of event held back; every other kind, such as paints and timers, passes.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Input from the window system stays queued while events are processed
// without user input; input that was posted would still come through, so it
// is held here and posted again after the request.
class RequestWait::InputHold : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsUserInput(event->type())) return false;
        held_.emplace_back(watched, event->clone());
        // Returning true stops delivery; the clone is what gets posted later.
        return true;
    }

    void HandOn() {
        // A target destroyed meanwhile reads as null through QPointer, and its event is deleted
        // with the list.
        for (auto& [target, event] : held_)
            if (target) QCoreApplication::postEvent(target, event.release());
        held_.clear();
    }

  private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

RequestWait::RequestWait(platform::HttpClient& http)
    : http_(http), hold_(std::make_unique<InputHold>()) {
    http_.SetWaitHook([this] { Pump(); });
}

RequestWait::~RequestWait() {
    http_.SetWaitHook({});
    // After the hook is gone, so no later Pump can add to the list.
    hold_->HandOn();
}

void RequestWait::Pump() {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application there are no events to process.
    if (!app) return;
    app->installEventFilter(hold_.get());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    app->removeEventFilter(hold_.get());
}

}  // namespace gui
