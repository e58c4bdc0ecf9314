#pragma once
// A label that reports clicks (site links, the panel's close mark).
#include <QLabel>

namespace gui {

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace gui
