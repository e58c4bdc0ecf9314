/*
 * Builds one sunken, fixed-width label per given width, left to right in that order, and keeps
 * them in panels_, so panel indexes run from 0. Text goes in and out as UTF-8; an index out of
 * range throws std::out_of_range from at().
 */
#include "platform/gui/status_bar.h"

#include <QLabel>
#include <QMouseEvent>

namespace gui {

StatusBar::StatusBar(const std::vector<int>& panelWidths, QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    for (int width : panelWidths) {
        auto* panel = new QLabel(this);
        panel->setFixedWidth(width);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        addWidget(panel);
        panels_.push_back(panel);
    }
}

void StatusBar::SetPanelText(int panel, const std::string& text) {
    panels_.at(panel)->setText(QString::fromStdString(text));
}

std::string StatusBar::PanelText(int panel) const {
    return panels_.at(panel)->text().toStdString();
}

void StatusBar::mousePressEvent(QMouseEvent* event) {
    QStatusBar::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) emit clicked();
}

}  // namespace gui
