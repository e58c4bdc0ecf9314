#include "platform/gui/click_label.h"

#include <QMouseEvent>

namespace gui {

// Emits clicked when a left-button release lands inside the label, after the base label has
// handled the release.
void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

}  // namespace gui
