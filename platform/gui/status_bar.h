/*
 * A status bar whose panels are fixed at construction and addressed by index, and which emits
 * clicked on a left mouse press on the bar.
 */
#pragma once
// A status bar of fixed-width text panels.
#include <QStatusBar>
#include <string>
#include <vector>

class QLabel;

namespace gui {

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    StatusBar(const std::vector<int>& panelWidths, QWidget* parent = nullptr);
    void SetPanelText(int panel, const std::string& text);
    std::string PanelText(int panel) const;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<QLabel*> panels_;
};

}  // namespace gui
