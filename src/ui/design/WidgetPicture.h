#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

// Pictures of widgets as the user sees them, for the control socket's `grab` and the screens tour.
namespace WidgetPicture {

// `window` as it shows now, with the open menus and the visible sheets and dialogs that belong to it
// drawn over it at their places (clipped to the window).
QImage ofWindow(QWidget &window);
// The visible top-level widgets drawn over `window` in ofWindow(), bottom first: its sheets and dialogs
// (a sheet before those opened over it), then the open menus.
QList<QWidget *> windowsOver(const QWidget &window);
// Writes `image` as a PNG at `path` through the atomic writer; an error text when it cannot.
std::optional<QString> save(const QImage &image, const QString &path);

} // namespace WidgetPicture
