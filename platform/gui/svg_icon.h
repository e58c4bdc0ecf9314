#pragma once
// Button pictures and program icons drawn from SVG resources.
#include <QIcon>
#include <QString>

namespace gui {

// The picture rendered at these square pixel sizes (the first is the size
// the button shows).
QIcon SvgIcon(const QString& resource, std::initializer_list<int> sizes);

}  // namespace gui
