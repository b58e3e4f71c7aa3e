#pragma once

#include <QSize>

class QWidget;

// Window sizes that fit the screen a window shows on.
namespace WindowFit {

// `size` no larger than the available area of the screen `window` shows on (the primary screen's before
// it has one), and no smaller than the window's minimum size.
QSize withinScreen(const QWidget &window, const QSize &size);
// Resizes `window` to withinScreen(window, size).
void resizeWithinScreen(QWidget &window, const QSize &size);

} // namespace WindowFit
